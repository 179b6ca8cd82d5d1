#pragma once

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

    The oscillators' registry holds one while any oscillator lives.
*/
class HeapTrim : private juce::Timer
{
public:
    static constexpr int trimDelayMs = 1000;

    explicit HeapTrim (int delayMs = trimDelayMs) : delay (delayMs) {}
    ~HeapTrim() override;

    /** A table changed: trims now, or once no table changed for the delay
        on the message thread. */
    void afterTableChange();

    /** Trims this object has done (tests). */
    int getNumTrims() const noexcept { return trims.load(); }

private:
    void timerCallback() override;
    void trimNow();

    const int delay;
    std::atomic<int> trims { 0 };

    JUCE_DECLARE_NON_COPYABLE (HeapTrim)
};
