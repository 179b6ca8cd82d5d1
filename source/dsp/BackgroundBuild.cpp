#include "BackgroundBuild.h"

#include <memory>
#include <system_error>

BackgroundBuild::~BackgroundBuild()
{
    join();
    cancelPendingUpdate();
}

bool BackgroundBuild::start (std::function<void()> work, std::function<void()> done)
{
    if (busy.load())
        return false;

    join();
    whenDone = std::move (done);
    busy.store (true);

    const auto job = std::make_shared<std::function<void()>> (std::move (work));

    try
    {
        worker = std::thread ([this, job]
        {
            juce::Thread::setCurrentThreadName ("Table build");
            (*job)();
            triggerAsyncUpdate();
        });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the work runs here, its result as usual.
        (*job)();
        triggerAsyncUpdate();
    }

    return true;
}

void BackgroundBuild::finishNow()
{
    // Once the worker has returned, its update is pending: it is taken here
    // instead. Its `done` may ask for a newer job, which is finished too.
    while (busy.load())
    {
        join();
        cancelPendingUpdate();
        handleAsyncUpdate();
    }
}

void BackgroundBuild::handleAsyncUpdate()
{
    join();
    auto done = std::move (whenDone);
    whenDone = nullptr;

    // Free before `done`, which may start the next job.
    busy.store (false);

    if (done != nullptr)
        done();
}

void BackgroundBuild::join()
{
    if (worker.joinable())
        worker.join();
}
