// A table build transforms the frames of a level side by side in vector lanes
// (compiled for several vector widths, the widest the processor runs picked at
// run time). Every width must give the very samples KISS FFT's inverse gives
// one frame at a time, to the bit: the reference renders were made with those.
// Cases: every band limit a level has at the usual rates, a batch shorter than
// the lanes, spectra with tiny, huge, negative-zero and silent bins, and the
// spectra of a real saw-to-square morph.
#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <cstring>
#include <random>
#include <set>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/ReferenceCountedMipMapTable.h"
#include "dsp/WavetableFFT.h"

namespace
{
constexpr int tableSize = WavetableInverseFFT::size;
constexpr int numBins = WavetableInverseFFT::numBins;
constexpr size_t stride = 4096 + 5; // not a multiple of any vector width

/** numFrames spectra in the bank's layout: random bins with some exact
    zeros, negative zeros, tiny and huge values. */
std::vector<float> randomSpectra (int numFrames, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::uniform_int_distribution<int> kind (0, 19);
    std::vector<float> spectra ((size_t) numFrames * stride, 0.0f);

    for (int f = 0; f < numFrames; ++f)
    {
        for (int b = 0; b < 2 * numBins; ++b)
        {
            auto& bin = spectra[(size_t) f * stride + (size_t) b];

            switch (kind (random))
            {
                case 0: bin = 0.0f; break;
                case 1: bin = -0.0f; break;
                case 2: bin = value (random) * 1.0e-30f; break;
                case 3: bin = value (random) * 1.0e20f; break;
                default: bin = value (random) * 300.0f; break;
            }
        }
    }

    return spectra;
}

/** A saw morphing into a square, forward-transformed as the bank does. */
std::vector<float> morphSpectra (int numFrames)
{
    std::vector<float> spectra ((size_t) numFrames * stride, 0.0f);
    std::vector<float> work (2 * tableSize);
    const juce::dsp::FFT fft (11);

    for (int f = 0; f < numFrames; ++f)
    {
        const auto morph = (double) f / (numFrames - 1);

        for (int n = 0; n < tableSize; ++n)
        {
            const auto x = (double) n / tableSize;
            work[(size_t) n] = (float) ((1.0 - morph) * (2.0 * x - 1.0) + morph * (x < 0.5 ? 1.0 : -1.0));
        }

        std::fill (work.begin() + tableSize, work.end(), 0.0f);
        fft.performRealOnlyForwardTransform (work.data(), true);
        std::copy (work.begin(), work.begin() + 2 * numBins, spectra.begin() + (std::ptrdiff_t) ((size_t) f * stride));
    }

    return spectra;
}

/** Every band limit a table's levels have at the usual rates, nothing kept and all kept. */
std::set<int> keptBinCounts()
{
    std::set<int> counts { 0, 1, 2, numBins - 1, numBins };

    for (const auto rate : { 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f })
        for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
            counts.insert (juce::jmin (numBins, ReferenceCountedMipMapTable::getFirstClearedBin (
                                                    rate, ReferenceCountedMipMapTable::getLevelFundamental (level))));

    return counts;
}

/** The number of samples whose bits differ between the lanes and KISS FFT frame by frame. */
int countDifferences (const std::vector<float>& spectra, int numFrames, int kept)
{
    WavetableInverseFFT inverse;
    std::vector<float> expected ((size_t) numFrames * tableSize), actual ((size_t) numFrames * tableSize, 123.0f);

    for (int f = 0; f < numFrames; ++f)
        inverse.perform (spectra.data() + (size_t) f * stride, kept, expected.data() + (size_t) f * tableSize);

    inverse.performFrames (spectra.data(), stride, numFrames, kept, actual.data());

    int differences = 0;

    for (size_t i = 0; i < expected.size(); ++i)
        differences += std::memcmp (&expected[i], &actual[i], sizeof (float)) != 0 ? 1 : 0;

    return differences;
}

TEST (TableTransformLanes, EveryVectorTargetGivesKissFftsSamplesToTheBit)
{
    const auto random = randomSpectra (37, 47u); // a batch shorter than the lanes at the end
    const auto morph = morphSpectra (256);
    const auto counts = keptBinCounts();

    for (const auto target : hwy::SupportedAndGeneratedTargets())
    {
        SCOPED_TRACE (hwy::TargetName (target));
        hwy::SetSupportedTargetsForTest (target);

        for (const auto kept : counts)
        {
            SCOPED_TRACE (testing::Message() << kept << " bins kept");
            EXPECT_EQ (countDifferences (random, 37, kept), 0) << "random spectra";
            EXPECT_EQ (countDifferences (morph, 256, kept), 0) << "saw to square";
        }
    }

    hwy::SetSupportedTargetsForTest (0);
}
} // namespace
