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
    if (! trimmedSinceChange)
    {
        trimmedSinceChange = true;
        trimNow();

        if (releaseDelay > delay)
        {
            startTimer (releaseDelay - delay);
            return;
        }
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
