// A table that dies leaves its memory for the next one, within a budget,
// until the tables have stopped changing for a while; a table built into
// such memory is the table built into fresh memory.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dsp/HeapTrim.h"
#include "dsp/ReferenceCountedMipMapTable.h"
#include "dsp/TableMemoryPool.h"
#include "dsp/Wavetable.h"
#include "dsp/WavetableFFT.h"
#include "support/Waiting.h"

namespace
{
constexpr int numFrames = ReferenceCountedMipMapTable::numFrames;
constexpr int tableSize = ReferenceCountedMipMapTable::tableSize;
constexpr int stride = Wavetable::frameBlockSize;

/** The frame blocks (spectra) of random frames: every bin carries energy. */
std::vector<float> randomFrameBlocks (unsigned seed)
{
    std::vector<float> blocks ((size_t) numFrames * stride, 0.0f);
    std::vector<float> transform ((size_t) tableSize * 2);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    for (int f = 0; f < numFrames; ++f)
    {
        std::fill (transform.begin(), transform.end(), 0.0f);
        std::generate (transform.begin(), transform.begin() + tableSize, [&] { return uniform (random); });
        getSharedWavetableFFT().performRealOnlyForwardTransform (transform.data(), true);
        std::copy (transform.begin(), transform.begin() + Wavetable::frameSpectrumSize, blocks.begin() + (std::ptrdiff_t) f * stride);
    }

    return blocks;
}

ReferenceCountedMipMapTable::Ptr build (const std::vector<float>& blocks)
{
    return ReferenceCountedMipMapTable::createBuilt (blocks.data(), (size_t) stride, 48000.0f);
}

/** Every sample of every level and frame. */
std::vector<float> samplesOf (const ReferenceCountedMipMapTable& table)
{
    std::vector<float> all;
    all.reserve (ReferenceCountedMipMapTable::numTableSamples);

    for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
        for (int frame = 0; frame < numFrames; ++frame)
            all.insert (all.end(), table.getTable (level, frame), table.getTable (level, frame) + tableSize);

    return all;
}
} // namespace

TEST (TableMemoryPool, ADyingTableLeavesItsMemoryToTheNextWithinTheBudgetAndTheNextIsTheSameAsInFreshMemory)
{
    auto& pool = TableMemoryPool::get();
    const auto saw = randomFrameBlocks (1), other = randomFrameBlocks (2);

    pool.releaseSpare();
    const auto fresh = samplesOf (*build (saw)); // its memory is left spare when it dies
    ASSERT_GT (pool.getSpareBytes(), (size_t) 0) << "a dying table's memory is kept";
    pool.releaseSpare();

    // Another waveform's table dies; the next table is built into its memory.
    auto first = build (other);
    const auto bytes = first->getSizeInBytes();
    first = nullptr;
    EXPECT_EQ (pool.getSpareBytes(), bytes);

    const auto reused = build (saw);
    EXPECT_EQ (pool.getSpareBytes(), (size_t) 0) << "the next table takes the spare memory";
    EXPECT_TRUE (samplesOf (*reused) == fresh) << "nothing of the other waveform is left in it";

    // Three tables die at once: two are kept, the third goes back to the system.
    {
        std::vector<ReferenceCountedMipMapTable::Ptr> tables { build (other), build (other), build (other) };
    }

    EXPECT_LE (pool.getSpareBytes(), TableMemoryPool::spareBudgetBytes);
    EXPECT_EQ (pool.getSpareBytes(), 2 * bytes);
    pool.releaseSpare();
}

TEST (TableMemoryPool, SpareMemoryOutlivesTheHeapTrimAndIsGivenBackOnceTheTablesStopChanging)
{
    TableMemoryPool pool;
    pool.give (pool.take ((size_t) 1 << 20));
    const auto spare = pool.getSpareBytes();
    ASSERT_EQ (spare, ((size_t) 1 << 20) * sizeof (float));

    // The second change comes 600 ms after the first, 400 ms before its
    // release; the second check 600 ms after the second change, past the
    // first one's release time and 400 ms before the second's: slack for a
    // loaded machine on both sides.
    constexpr int releaseDelayMs = 1000;
    constexpr int betweenMs = 600;
    HeapTrim trim (50, releaseDelayMs, pool);
    trim.afterTableChange();

    ASSERT_TRUE (yev::test::runMessagesUntil ([&trim] { return trim.getNumTrims() > 0; }));
    EXPECT_EQ (pool.getSpareBytes(), spare) << "the heap trim leaves the spare memory";

    // Another change puts the release off again.
    yev::test::flushMessages (betweenMs);
    trim.afterTableChange();
    yev::test::flushMessages (betweenMs);
    EXPECT_EQ (pool.getSpareBytes(), spare) << "tables changed less than the release delay ago";

    EXPECT_TRUE (yev::test::runMessagesUntil ([&pool] { return pool.getSpareBytes() == 0; }, 4 * releaseDelayMs)) << "given back when idle";
}
