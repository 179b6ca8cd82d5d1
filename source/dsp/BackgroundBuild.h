#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <thread>

/*  One job at a time on a thread of its own, with its result taken on the
    message thread: a bank builds a waveform's table here while its
    oscillators keep playing the one they have, and hands the new one over
    when it is done.

    start (message thread) runs the work on a new thread unless a job is
    still to be finished, in which case it does nothing: the owner asks
    again, in `done`, for whatever it wants by then. `done` runs on the
    message thread after the work returned, or at once when the owner
    cannot go on without it (finishNow). The destructor waits for a
    running job and drops a `done` that has not run, so nothing runs for an
    owner that is going. */
class BackgroundBuild : private juce::AsyncUpdater
{
public:
    BackgroundBuild() = default;
    ~BackgroundBuild() override;

    /** Message thread: false when a job is still to be finished. */
    bool start (std::function<void()> work, std::function<void()> done);

    /** Message thread: waits for the running job and calls its `done` now
        rather than when the message loop comes to it; again for each job
        that `done` starts, until none runs. */
    void finishNow();

    /** From start until `done` is called (any thread). */
    bool isBusy() const noexcept { return busy.load(); }

private:
    void handleAsyncUpdate() override;
    void join();

    std::thread worker;
    std::function<void()> whenDone;
    std::atomic<bool> busy { false };

    JUCE_DECLARE_NON_COPYABLE (BackgroundBuild)
};
