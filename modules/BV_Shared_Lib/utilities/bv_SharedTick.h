#pragma once

#include <juce_events/juce_events.h>

namespace brenvo
{
/** One timer on the message thread for everything that looks at something
    now and then: the editor's meters and scopes, the delivery of parameter
    changes made on other threads.

    Each of those used to run a timer of its own, and every timer wakes the
    framework's timer thread and the message thread on its own schedule, so
    an editor with nothing moving still woke the process hundreds of times
    a second. Here one timer serves them all, and it slows down when nothing
    moves: every client reports after each tick whether it saw anything
    change; after restAfterTicks ticks in which none did, the tick comes
    every restIntervalMs instead of every busyIntervalMs, until a client
    sees a change again or someone on the message thread calls wake().

    Process-wide: clients hold a juce::SharedResourcePointer<SharedTick>.
    Clients register and leave from any thread but the audio thread (they
    take a lock the tick holds while it runs them); a client may register
    or leave others, or itself, during its own tick. The ticks run on the
    message thread. */
class SharedTick : private juce::Timer
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;

        /** One look (message thread). Returns true when something changed
            or still moves, which keeps the tick at its busy rate. */
        virtual bool tick() = 0;
    };

    static constexpr int busyIntervalMs = 20;
    static constexpr int restIntervalMs = 50;
    static constexpr int restAfterTicks = 25;

    SharedTick();
    ~SharedTick() override;

    void add (Client& client);
    void remove (Client& client);

    /** Back to the busy rate at once (message thread; for a change the
        message thread itself has just made). */
    void wake();

    /** The current interval: busyIntervalMs or restIntervalMs. */
    int getIntervalMs() const noexcept { return getTimerInterval(); }

    /** One tick now, as the timer runs it (message thread). */
    void tickNow();

private:
    void timerCallback() override { tickNow(); }

    juce::CriticalSection lock;
    juce::Array<Client*> clients;
    int position = -1; // the client the running tick has reached
    int quietTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedTick)
};
} // namespace brenvo
