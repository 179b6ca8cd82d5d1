#include "ReferenceCountedMipMapTable.h"

#include "WavetableFFT.h"
#include "parameters/FastApproximations.h"

#include <algorithm>
#include <vector>

ReferenceCountedMipMapTable::ReferenceCountedMipMapTable()
    : samples (numTableSamples, true)
{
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
    const auto& fft = getSharedWavetableFFT();

    // The real-only inverse transform works in place on twice the table size.
    std::vector<float> work ((size_t) tableSize * 2);

    for (int level = 0; level < numLevels; ++level)
    {
        const auto firstCleared = juce::jmin (numBins, getFirstClearedBin (sampleRate, getLevelFundamental (level)));
        const auto keptFloats = (size_t) firstCleared * 2;

        for (int frame = 0; frame < numFrames; ++frame)
        {
            const float* spectrum = spectra + (size_t) frame * stride;
            std::copy (spectrum, spectrum + keptFloats, work.begin());
            std::fill (work.begin() + (std::ptrdiff_t) keptFloats, work.end(), 0.0f);

            fft.performRealOnlyInverseTransform (work.data());

            std::copy (work.begin(), work.begin() + tableSize, samples.get() + slotOffset (level, frame));
        }
    }
}
