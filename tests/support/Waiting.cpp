#include "Waiting.h"

#include <thread>

#include <juce_events/juce_events.h>

namespace juce
{
// The Linux message loop's own step: runs whatever is pending and returns
// false when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace yev::test
{
namespace
{
    /** Modal loops are off in this build, so the loop is stepped by hand;
        timers post their callbacks as messages. */
    void stepMessageLoop()
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
} // namespace

bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        stepMessageLoop();
    }

    return true;
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    for (int spins = 0; ! condition(); ++spins)
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        // Spin briefly for a fast answer, then give a 2-core machine's other
        // thread the processor.
        if (spins < 1000)
            std::this_thread::yield();
        else
            juce::Thread::sleep (1);
    }

    return true;
}

void flushMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        stepMessageLoop();
}
} // namespace yev::test
