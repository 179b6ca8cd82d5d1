#include "utilities/bv_MessageThreadHold.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace brenvo
{
MessageThreadHold::MessageThreadHold()
{
    acquire();
}

MessageThreadHold::~MessageThreadHold()
{
    release();
}

bool MessageThreadHold::isMessageThreadOrHolder()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->currentThreadHasLockedMessageManager();
}

void MessageThreadHold::acquire()
{
    if (lock != nullptr)
        return;

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->currentThreadHasLockedMessageManager())
        return;

    // The framework's lock waits until the message thread answers, or until
    // someone aborts the wait: a watchdog does that when the answer is late.
    auto attempt = std::make_unique<juce::MessageManager::Lock>();
    std::mutex watchLock;
    std::condition_variable answered;
    bool done = false;

    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> guard (watchLock);

        if (! answered.wait_for (guard, std::chrono::milliseconds (answerTimeoutMs), [&] { return done; }))
            attempt->abort();
    });

    const bool gained = attempt->tryEnter();

    {
        const std::lock_guard<std::mutex> guard (watchLock);
        done = true;
    }

    answered.notify_one();
    watchdog.join();

    if (gained)
        lock = std::move (attempt);
}

void MessageThreadHold::release()
{
    if (lock == nullptr)
        return;

    lock->exit();
    lock.reset();
}
} // namespace brenvo
