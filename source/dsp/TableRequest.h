#pragma once

#include "RealtimeHandoff.h"
#include "ReferenceCountedMipMapTable.h"

/*  What an oscillator hands to its bank when it asks for a waveform, and
    through which it receives its table (see RealtimeHandoff.h for the rules
    of reading it on the audio thread). */
class TableRequest : public RealtimeHandoff<ReferenceCountedMipMapTable>
{
public:
    /** No waveform: the Waveform parameters reach 0 to 6. */
    static constexpr int noIndex = 7;

    /** The waveform asked for; written and read under the lock. */
    int index = noIndex;

    void setTable (ReferenceCountedMipMapTable::Ptr newTable) { set (std::move (newTable)); }
    ReferenceCountedMipMapTable::Ptr getTable() const noexcept { return get(); }

    /** The table to read, or null when the waveform could not be loaded (the
        oscillator is then silent). Audio thread, under the lock. */
    const ReferenceCountedMipMapTable* getTableWhileLocked() const noexcept { return getWhileLocked(); }
    bool takeTableChanged() noexcept { return takeChanged(); }
};
