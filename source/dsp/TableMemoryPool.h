#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <mutex>
#include <vector>

/*  The memory of the band-limited tables, kept for the next table instead
    of being given back to the system.

    A table is 40 to 44 MiB written once. Freed, it goes straight back to the
    system (a block that size is mapped for itself, not kept by the heap),
    and the next table faults in as many fresh pages, each cleared by the
    system first: clearing them costs about as much as the table's
    transforms. So a table that dies (the cache letting it go, the last
    oscillator taking a new one) leaves its memory here, within
    spareBudgetBytes, and the next table built, on whatever thread, writes
    into it. A patch load that changes two banks' waveforms finds a table's
    memory for each.

    Spare memory is given back when the tables have stopped changing for a
    while (HeapTrim calls releaseSpare); the heap trim cannot take it, as it
    is memory in use as far as the heap is concerned.

    Any thread but the real-time audio thread (which never frees a table);
    a lock held for a few list operations.
*/
class TableMemoryPool
{
public:
    /** A table's memory: capacity floats, not cleared. */
    struct Block
    {
        juce::HeapBlock<float> samples;
        size_t capacity = 0;
    };

    /** At most two tables of the largest size (22 levels) are kept spare. */
    static constexpr size_t spareBudgetBytes = 2 * (size_t) 22 * 256 * 2048 * sizeof (float);

    /** The pool every table of the process draws from. */
    static TableMemoryPool& get();

    /** A table's memory from the process's pool; once that pool has been
        destroyed (static destruction at exit or unload, where kept tables
        may die after it) fresh memory, freed with its table. */
    static Block takeForTable (size_t numSamples);

    /** A dying table's memory back to the process's pool, or freed when
        that pool has been destroyed. */
    static void giveFromTable (Block block);

    explicit TableMemoryPool (size_t budgetBytes = spareBudgetBytes) : budget (budgetBytes) {}

    /** Memory for at least numSamples floats: the smallest spare block that
        holds them, or a new one (advised to use huge pages on Linux). */
    Block take (size_t numSamples);

    /** A dying table's memory: kept spare while the budget allows, freed
        otherwise. */
    void give (Block block);

    /** Frees every spare block. */
    void releaseSpare();

    /** The bytes kept spare now. */
    size_t getSpareBytes() const;

private:
    static size_t bytesOf (const Block& block) noexcept { return block.capacity * sizeof (float); }
    size_t spareBytesWhileLocked() const noexcept;

    const size_t budget;
    mutable std::mutex lock;
    std::vector<Block> spare;

    JUCE_DECLARE_NON_COPYABLE (TableMemoryPool)
};
