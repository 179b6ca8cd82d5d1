#pragma once

#include "RealtimeHandoff.h"
#include "ReferenceCountedMipMapTable.h"

#include <memory>

/*  What an oscillator hands to its bank when it asks for a waveform, and
    through which it receives its table (see RealtimeHandoff.h for the rules
    of reading it on the audio thread). The request also remembers what the
    table in hand was made for, so that asking again for the same waveform
    at the same rate costs nothing. */
class TableRequest : public RealtimeHandoff<ReferenceCountedMipMapTable>
{
public:
    /** No waveform: the Waveform parameters reach 0 to 6. */
    static constexpr int noIndex = 7;

    /** The waveform asked for; written and read under the lock. */
    int index = noIndex;

    /** The waveform and rate the request's table was made for (the table
        may be null: that waveform has no file); noIndex before the bank
        answered. Written by the bank under the lock. */
    int heldIndex = noIndex;
    float heldRate = 0.0f;

    void setTable (ReferenceCountedMipMapTable::Ptr newTable) { set (std::move (newTable)); }

    /** The bank's answer for a waveform at a rate: the table (null when the
        waveform has no file), kept alive together with what it was built
        from. */
    void setTable (ReferenceCountedMipMapTable::Ptr newTable, std::shared_ptr<const void> source, int forIndex, float forRate)
    {
        set (std::move (newTable), std::move (source));
        const juce::SpinLock::ScopedLockType hold (lock);
        heldIndex = forIndex;
        heldRate = forRate;
    }

    /** Whether the table in hand was made for that waveform at that rate. */
    bool holds (int wantedIndex, float rate) const noexcept
    {
        const juce::SpinLock::ScopedLockType hold (lock);
        return heldIndex == wantedIndex && heldRate == rate;
    }

    ReferenceCountedMipMapTable::Ptr getTable() const noexcept { return get(); }

    /** The table to read, or null when the waveform could not be loaded (the
        oscillator is then silent). Audio thread, under the lock. */
    const ReferenceCountedMipMapTable* getTableWhileLocked() const noexcept { return getWhileLocked(); }
    bool takeTableChanged() noexcept { return takeChanged(); }
};
