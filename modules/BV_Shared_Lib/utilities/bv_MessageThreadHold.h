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
    where there is no message manager. A message thread that does not answer
    within answerTimeoutMs (one that has stopped dispatching, or one that
    waits for this very thread) is not waited for: nothing of ours runs
    there then, and the call goes on without the hold. */
class MessageThreadHold
{
public:
    /** Holds the message thread from now on, when it is needed. */
    MessageThreadHold();
    /** Ends the hold, if one is held. */
    ~MessageThreadHold();

    /** Takes the hold (when needed and not held yet). */
    void acquire();
    /** Ends the hold; the message thread dispatches again. */
    void release();

    bool isHeld() const noexcept { return lock != nullptr; }

    /** True on the message thread and on a thread that holds it. */
    static bool isMessageThreadOrHolder();

    static constexpr int answerTimeoutMs = 3000;

private:
    std::unique_ptr<juce::MessageManager::Lock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
} // namespace brenvo
