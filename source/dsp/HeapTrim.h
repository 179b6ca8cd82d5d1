#pragma once

#include "TableMemoryPool.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>

/*  Gives the heap's free memory back to the system once a burst of table
    changes is over. A waveform the oscillators let go frees tens of
    megabytes into the heap, which keeps freed blocks for itself; trimming
    hands them back, so that a host that moves the waveforms about does not
    see the plug-in grow. A trim walks the whole heap (about a millisecond
    and a half) and hands pages back, which makes every core that runs the
    process (the host's audio thread among them) drop its address
    translations. So it waits until no table has changed for trimDelayMs: a
    patch load sounds and shows first, and a run of loads (the Down arrow
    held in the browser, a host that restores a state every 100 ms) trims
    once. On the message thread a timer waits; elsewhere (a host's thread,
    an offline render), where no timer may be running, a thread of the
    trim's own waits and trims, so the host's restore never trims in the
    middle of its patch.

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

    /** A table changed: trims once no table changed for the delay (and,
        on the message thread, gives the spare table memory back once none
        changed for the release delay). Any thread but the audio thread of
        a real-time render. */
    void afterTableChange();

    /** Trims this object has done (tests). */
    int getNumTrims() const noexcept { return trims.load(); }

private:
    /** Waits out the delay after changes made off the message thread, then
        trims; a change while it waits starts the wait again. */
    class OffThreadTrim : private juce::Thread
    {
    public:
        explicit OffThreadTrim (HeapTrim& owner);
        ~OffThreadTrim() override;

        /** Any thread: a table changed. */
        void tableChanged();

    private:
        void run() override;

        HeapTrim& trim;
        std::atomic<juce::uint32> lastChangeMs { 0 };
        std::atomic<juce::uint32> changes { 0 };
    };

    void timerCallback() override;
    void trimNow();

    const int delay, releaseDelay;
    TableMemoryPool& pool;
    juce::uint32 lastChangeMs = 0;   // message thread
    bool trimmedSinceChange = false; // message thread
    std::atomic<int> trims { 0 };

    // Made at the first change off the message thread; it goes (its wait
    // dropped, a trim under way finished) before the rest of this object.
    std::mutex offThreadLock;
    std::unique_ptr<OffThreadTrim> offThread;

    JUCE_DECLARE_NON_COPYABLE (HeapTrim)
};
