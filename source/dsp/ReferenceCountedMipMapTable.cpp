#include "ReferenceCountedMipMapTable.h"

#include "BuildThreads.h"
#include "WavetableFFT.h"
#include "parameters/FastApproximations.h"

#include <atomic>
#include <cstring>

ReferenceCountedMipMapTable::ReferenceCountedMipMapTable()
    : ReferenceCountedMipMapTable (numLevels)
{
    for (int level = 0; level < numLevels; ++level)
        storedLevel[(size_t) level] = level;

    std::memset (samples, 0, getSizeInBytes());
}

ReferenceCountedMipMapTable::ReferenceCountedMipMapTable (int numStoredLevels)
    : numStoredSamples ((size_t) numStoredLevels * numFrames * tableSize),
      memory (TableMemoryPool::takeForTable (numStoredSamples)),
      samples (memory.samples.get())
{
}

ReferenceCountedMipMapTable::~ReferenceCountedMipMapTable()
{
    TableMemoryPool::giveFromTable (std::move (memory));
}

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

void ReferenceCountedMipMapTable::build (const float* spectra, size_t stride, const int* firstCleared)
{
    // The levels are independent: the build's threads take them one at a
    // time, each with its own transform, and each writes (and so faults in)
    // the memory of its own levels.
    std::atomic<int> nextLevel { 0 };

    BuildThreads::runTogether ([this, spectra, stride, firstCleared, &nextLevel]
    {
        WavetableInverseFFT inverse;

        for (int level = nextLevel++; level < numLevels; level = nextLevel++)
            if (level == 0 || storedLevel[(size_t) level] != storedLevel[(size_t) level - 1])
                inverse.performFrames (spectra, stride, numFrames, firstCleared[level],
                                       samples + slotOffset (storedLevel[(size_t) level], 0));
    });
}

ReferenceCountedMipMapTable::Ptr ReferenceCountedMipMapTable::createBuilt (const float* spectra, size_t stride, float sampleRate)
{
    // The top levels can keep the same bins as the level below them (at
    // 48 kHz levels 18 and 19 keep the fundamental alone, 20 and 21 only
    // the constant): such a level is the same transform of the same bins,
    // so it shares the slots of the level below.
    int firstCleared[numLevels];
    std::array<int, numLevels> stored {};
    int numStored = 0;

    for (int level = 0; level < numLevels; ++level)
    {
        firstCleared[level] = juce::jmin (numBins, getFirstClearedBin (sampleRate, getLevelFundamental (level)));

        if (level > 0 && firstCleared[level] == firstCleared[level - 1])
            stored[(size_t) level] = stored[(size_t) level - 1];
        else
            stored[(size_t) level] = numStored++;
    }

    Ptr table (new ReferenceCountedMipMapTable (numStored));
    table->storedLevel = stored;
    table->build (spectra, stride, firstCleared);
    return table;
}
