#include "ReferenceCountedMipMapTable.h"

#include "BuildThreads.h"
#include "WavetableFFT.h"
#include "parameters/FastApproximations.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#if JUCE_LINUX
 #include <sys/mman.h>
 #include <unistd.h>
#endif

namespace
{
/** A new table is 44 MiB written once; faulting it in 4 KiB pages can cost
    more than all of its transforms, so on Linux it asks for huge pages where
    the system allows them (only advice: without them nothing changes but
    the time). */
void adviseHugePages (void* block, size_t bytes) noexcept
{
   #if JUCE_LINUX
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto start = ((std::uintptr_t) block + pageSize - 1) / pageSize * pageSize;
    const auto end = (std::uintptr_t) block + bytes;

    if (end > start)
        madvise ((void*) start, end - start, MADV_HUGEPAGE);
   #else
    juce::ignoreUnused (block, bytes);
   #endif
}
} // namespace

ReferenceCountedMipMapTable::ReferenceCountedMipMapTable()
    : ReferenceCountedMipMapTable (Uncleared {})
{
    std::memset (samples.get(), 0, getSizeInBytes());
}

ReferenceCountedMipMapTable::ReferenceCountedMipMapTable (Uncleared)
    : samples (numTableSamples)
{
    adviseHugePages (samples.get(), getSizeInBytes());
}

ReferenceCountedMipMapTable::~ReferenceCountedMipMapTable() = default;

float ReferenceCountedMipMapTable::getLevelFundamental (int level) noexcept
{
    const float ratio = fastPow (2.0f, 0.5f);
    float fundamental = 27.5f;

    for (int l = 0; l < juce::jlimit (0, numLevels - 1, level); ++l)
        fundamental = fundamental * ratio;

    return fundamental;
}

int ReferenceCountedMipMapTable::getFirstClearedBin (float sampleRate, float fundamental) noexcept
{
    const float limit = sampleRate * 0.5f / fundamental;

    // Also catches NaN: a nonsense rate must not make the conversion undefined.
    if (! (limit < (float) numBins))
        return numBins;

    if (limit < 0.0f)
        return 0;

    return (int) limit + 1;
}

void ReferenceCountedMipMapTable::build (const float* spectra, size_t stride, float sampleRate)
{
    // The levels are independent: the build's threads take them one at a
    // time, each with its own transform, and each writes (and so faults in)
    // the memory of its own levels.
    std::atomic<int> nextLevel { 0 };

    BuildThreads::runTogether ([this, spectra, stride, sampleRate, &nextLevel]
    {
        WavetableInverseFFT inverse;

        for (int level = nextLevel++; level < numLevels; level = nextLevel++)
        {
            const auto firstCleared = juce::jmin (numBins, getFirstClearedBin (sampleRate, getLevelFundamental (level)));

            for (int frame = 0; frame < numFrames; ++frame)
                inverse.perform (spectra + (size_t) frame * stride, firstCleared, samples.get() + slotOffset (level, frame));
        }
    });
}

ReferenceCountedMipMapTable::Ptr ReferenceCountedMipMapTable::createBuilt (const float* spectra, size_t stride, float sampleRate)
{
    // Every slot is written by the build: clearing them first would only
    // fault the whole table in on one thread.
    Ptr table (new ReferenceCountedMipMapTable (Uncleared {}));
    table->build (spectra, stride, sampleRate);
    return table;
}
