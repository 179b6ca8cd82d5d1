#include "HeapTrim.h"

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

HeapTrim::~HeapTrim()
{
    stopTimer();

    // Nothing plays a table any more: no next table to keep memory for.
    pool.releaseSpare();
}

void HeapTrim::afterTableChange()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        lastChangeMs = juce::Time::getMillisecondCounter();
        trimmedSinceChange = false;
        startTimer (delay);
    }
    else
    {
        trimNow();
    }
}

void HeapTrim::timerCallback()
{
    // The timer may come early (its thread catches up after the message
    // thread was busy): each step waits for its own time since the change.
    const auto idleMs = (int) (juce::Time::getMillisecondCounter() - lastChangeMs);

    if (! trimmedSinceChange)
    {
        if (idleMs < delay)
        {
            startTimer (delay - idleMs);
            return;
        }

        trimmedSinceChange = true;
        trimNow();
    }

    if (idleMs < releaseDelay)
    {
        startTimer (releaseDelay - idleMs);
        return;
    }

    stopTimer();
    pool.releaseSpare();
}

void HeapTrim::trimNow()
{
   #if defined(__GLIBC__)
    malloc_trim (0);
   #endif
    trims.fetch_add (1);
}
