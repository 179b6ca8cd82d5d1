#include "HeapTrim.h"

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

HeapTrim::OffThreadTrim::OffThreadTrim (HeapTrim& owner)
    : juce::Thread ("Heap trim"),
      trim (owner)
{
}

HeapTrim::OffThreadTrim::~OffThreadTrim()
{
    // A trim under way ends by itself; a wait is cut short.
    stopThread (-1);
}

void HeapTrim::OffThreadTrim::tableChanged()
{
    lastChangeMs.store (juce::Time::getMillisecondCounter());
    changes.fetch_add (1);

    // Starting a thread that runs already does nothing.
    startThread (juce::Thread::Priority::low);
    notify();
}

void HeapTrim::OffThreadTrim::run()
{
    juce::uint32 trimmedAt = 0;

    while (! threadShouldExit())
    {
        // A change counted since the last trim is waited out, however it
        // woke this thread; a wake-up with nothing new goes back to sleep.
        if (changes.load() == trimmedAt)
        {
            wait (-1);
            continue;
        }

        const auto idleMs = (int) (juce::Time::getMillisecondCounter() - lastChangeMs.load());

        if (idleMs < trim.delay)
        {
            wait (trim.delay - idleMs);
            continue;
        }

        trimmedAt = changes.load();
        trim.trimNow();
    }
}

HeapTrim::~HeapTrim()
{
    offThread.reset();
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
        const std::lock_guard<std::mutex> hold (offThreadLock);

        if (offThread == nullptr)
            offThread = std::make_unique<OffThreadTrim> (*this);

        offThread->tableChanged();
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
