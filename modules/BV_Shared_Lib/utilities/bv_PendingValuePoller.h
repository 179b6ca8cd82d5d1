#pragma once

#include <atomic>

#include <juce_events/juce_events.h>

#include "utilities/bv_SharedTick.h"

namespace brenvo
{
class AsyncAudioParameterListener;

/** Delivers, on the message thread, the parameter changes that arrived on
    other threads.

    A change made on the audio thread (host automation, a learned
    controller) must not post a message: posting takes the message queue's
    lock and may grow the queue. The listener only marks itself pending and
    raises one process-wide atomic flag; this poller, shared by every
    listener of the process, looks at the flag at every tick of the shared
    tick (every 20 ms, every 50 ms once nothing has moved for a while) and
    delivers the pending listeners' latest values on the message thread.
    Listeners register and leave from any thread but the audio thread. */
class PendingValuePoller : private SharedTick::Client
{
public:
    PendingValuePoller();
    ~PendingValuePoller() override;

    void add (AsyncAudioParameterListener& listener);
    void remove (AsyncAudioParameterListener& listener);

    /** Wait-free; any thread, the audio thread included. */
    void markPending() noexcept { anyPending.store (true, std::memory_order_release); }

    /** The longest time between two looks. */
    static constexpr int intervalMs = SharedTick::restIntervalMs;

private:
    /** Delivers what is pending now (message thread); true when it did. */
    bool tick() override;

    juce::SharedResourcePointer<SharedTick> sharedTick;
    juce::CriticalSection lock;
    juce::Array<AsyncAudioParameterListener*> listeners;
    std::atomic<bool> anyPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PendingValuePoller)
};
} // namespace brenvo
