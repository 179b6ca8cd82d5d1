#pragma once

#include "TableMemoryPool.h"

#include <juce_events/juce_events.h>

#include <atomic>

/*  Gives the heap's free memory back to the system once a burst of table
    changes is over. A waveform the oscillators let go frees tens of
    megabytes into the heap, which keeps freed blocks for itself; trimming
    hands them back, so that a host that moves the waveforms about does not
    see the plug-in grow. A trim walks the whole heap (about a millisecond
    and a half), so on the message thread it waits until no table has
    changed for trimDelayMs: a patch load sounds and shows first, and a run
    of loads (the Down arrow held in the browser) trims once. Elsewhere (a
    host's thread, an offline render) it trims at once, as no timer may be
    running there.

    The memory of tables that died is kept for the next table
    (TableMemoryPool): on the message thread it is given back once no table
    has changed for spareReleaseDelayMs, long enough for a user going
    through patches one by one to find it at each load, and when the last
    oscillator goes. Changes off the message thread leave it within the
    pool's budget until then.

    The oscillators' registry holds one while any oscillator lives.
*/
class HeapTrim : private juce::Timer
{
public:
    static constexpr int trimDelayMs = 1000;
    static constexpr int spareReleaseDelayMs = 30000;

    explicit HeapTrim (int delayMs = trimDelayMs, int releaseDelayMs = spareReleaseDelayMs,
                       TableMemoryPool& poolToRelease = TableMemoryPool::get())
        : delay (delayMs), releaseDelay (juce::jmax (delayMs, releaseDelayMs)), pool (poolToRelease)
    {
    }
    ~HeapTrim() override;

    /** A table changed: trims now, or once no table changed for the delay
        on the message thread (and gives the spare table memory back once
        none changed for the release delay). */
    void afterTableChange();

    /** Trims this object has done (tests). */
    int getNumTrims() const noexcept { return trims.load(); }

private:
    void timerCallback() override;
    void trimNow();

    const int delay, releaseDelay;
    TableMemoryPool& pool;
    juce::uint32 lastChangeMs = 0;   // message thread
    bool trimmedSinceChange = false; // message thread
    std::atomic<int> trims { 0 };

    JUCE_DECLARE_NON_COPYABLE (HeapTrim)
};
