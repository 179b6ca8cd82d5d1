#pragma once

#include "ReferenceCountedMipMapTable.h"

/*  What an oscillator hands to its bank when it asks for a waveform, and
    through which it receives its table.

    The message thread writes (index, setTable) and waits for the lock; the
    audio thread only ever tries the lock and, while it holds it, reads the
    table through a plain pointer. It never copies or drops a handle, so a
    table's reference count never changes on the audio thread and the last
    release, which frees 44 MiB, always happens on the message thread.

    A pointer into the table stays valid only while the audio thread holds
    the lock and has not seen takeTableChanged() return true: setTable swaps
    the table under the same lock and raises that flag, and the old table may
    be freed as soon as the lock is let go. The oscillator therefore reads its
    samples under the lock and looks its table address up again whenever the
    flag was raised:

        const juce::SpinLock::ScopedTryLockType hold (request.lock);
        if (! hold.isLocked()) return 0.0f;
        if (request.takeTableChanged() || ...) tableData = lookUp (request.getTableWhileLocked());
        ... read tableData ...
*/
class TableRequest
{
public:
    /** No waveform: the Waveform parameters reach 0 to 6. */
    static constexpr int noIndex = 7;

    TableRequest() = default;
    ~TableRequest() = default;

    /** Guards index and the table; the audio thread only tries it. */
    juce::SpinLock lock;

    /** The waveform asked for; written and read under the lock. */
    int index = noIndex;

    /** Message thread: under the lock, replaces the table and raises the
        changed flag; the previous table is released after the lock is let go. */
    void setTable (ReferenceCountedMipMapTable::Ptr newTable)
    {
        ReferenceCountedMipMapTable::Ptr previous;

        {
            const juce::SpinLock::ScopedLockType hold (lock);
            previous = std::move (table);
            table = std::move (newTable);
            tableChanged = true;
        }
    }

    /** Message thread: a handle to the current table (the audio thread never
        writes it, so the owner's thread reads it without the lock). */
    ReferenceCountedMipMapTable::Ptr getTable() const noexcept { return table; }

    /** Audio thread, only while holding the lock: the table to read, or null
        when the waveform could not be loaded (the oscillator is then silent). */
    const ReferenceCountedMipMapTable* getTableWhileLocked() const noexcept { return table.get(); }

    /** Audio thread, only while holding the lock: whether setTable ran since
        the last call, clearing the flag. */
    bool takeTableChanged() noexcept { return std::exchange (tableChanged, false); }

private:
    ReferenceCountedMipMapTable::Ptr table;
    bool tableChanged = false;

    JUCE_DECLARE_NON_COPYABLE (TableRequest)
};
