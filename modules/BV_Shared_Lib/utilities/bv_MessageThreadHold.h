#pragma once

#include <memory>

#include <juce_events/juce_events.h>

namespace brenvo
{
/** Keeps the message thread parked while another thread does message-thread
    work.

    A plug-in host builds, restores, saves and destroys an instance on a
    thread of its own, while the plug-in's message thread (the framework
    runs one inside a plug-in when the host attaches no run loop of its own)
    runs the instance's timers, asynchronous updates and parameter
    deliveries. What those touch (value trees, the undo manager, the
    parameter state's own flushing timer, half-built or half-destroyed
    members) is not made for two threads at once. For the length of such a
    call the host's thread takes the framework's message manager lock: the
    message thread then waits between two messages, so none of the
    instance's callbacks runs until the hold ends, and what they find
    afterwards is whole. The holder counts as the message thread
    (isMessageThreadOrHolder), so work that belongs there runs in place.

    Nothing is taken on the message thread itself, on a thread that holds
    it already (a wrapper that destroys the instance under its own lock), or
    where there is no message manager.

    The hold waits as long as the message thread is at work: a callback
    that runs long (a table built on a loaded machine) is what the hold
    must not run beside, so it is waited for as long as it takes (up to
    half a minute, far beyond any callback of ours), as is another thread
    that holds the message thread now. Only when neither has been at work
    (used a twentieth of a processor or more) for stillTimeoutMs while the
    hold waits does the call go on without it, because then the message
    thread cannot answer at all:
    - it waits for the calling thread (a host's user-interface thread,
      which is the message thread once the host runs the plug-in's loop,
      waiting for the thread that calls the plug-in, or under a lock that
      thread holds; a test's main thread joining it);
    - nobody dispatches its messages (a host that stopped running the
      plug-in's loop, a framework shutting down).
    Waiting then would hang the host, and a message thread that stands
    still starts no callback while the call goes on. */
class MessageThreadHold
{
public:
    /** How long the message thread (and the thread that holds it) must
        stand still before the hold gives up, and how often it looks. */
    static constexpr int stillTimeoutMs = 3000;
    static constexpr int lookIntervalMs = 50;

    /** Holds the message thread from now on, when it is needed. */
    explicit MessageThreadHold (int stillTimeout = stillTimeoutMs);
    /** Ends the hold, if one is held. */
    ~MessageThreadHold();

    /** Takes the hold (when needed and not held yet). */
    void acquire();
    /** Ends the hold; the message thread dispatches again. */
    void release();

    bool isHeld() const noexcept { return lock != nullptr; }

    /** True on the message thread and on a thread that holds it. */
    static bool isMessageThreadOrHolder();

private:
    const int stillTimeout;
    std::unique_ptr<juce::MessageManager::Lock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
} // namespace brenvo
