#include "HeapTrim.h"

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

HeapTrim::~HeapTrim()
{
    stopTimer();
}

void HeapTrim::afterTableChange()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        startTimer (delay);
    else
        trimNow();
}

void HeapTrim::timerCallback()
{
    stopTimer();
    trimNow();
}

void HeapTrim::trimNow()
{
   #if defined(__GLIBC__)
    malloc_trim (0);
   #endif
    trims.fetch_add (1);
}
