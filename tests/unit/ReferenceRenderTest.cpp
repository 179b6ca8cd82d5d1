// The instrument sounds as it did before the voice engine was made faster.
// Every case of the reference renders (the busy benchmark patch, and every
// factory patch playing a chord and a bent, pressed note, at 44.1 and
// 96 kHz) is rendered now on a fresh processor and compared with the
// fingerprint in tests/data/reference-renders: the exact stretch nulls to
// -100 dB below its RMS, every block's level and every frame's band levels
// match, the pitch of every frame is the same to a hundredth of a cent, and
// every note starts on the same sample.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "support/ReferenceRenders.h"

namespace
{
namespace reference = yev::test::reference;

const juce::File buildData { YEV_BUILD_DATA_DIR };
const juce::File referenceFolder { YEV_REFERENCE_RENDERS_DIR };

class ReferenceRenders : public ::testing::TestWithParam<reference::Case>
{
protected:
    static void SetUpTestSuite() { renderer = new reference::Renderer (buildData); }

    static void TearDownTestSuite()
    {
        delete renderer;
        renderer = nullptr;
    }

    static reference::Renderer* renderer;
};

reference::Renderer* ReferenceRenders::renderer = nullptr;

TEST_P (ReferenceRenders, SoundAsBefore)
{
    const auto& c = GetParam();
    juce::MemoryBlock bytes;
    reference::Fingerprint expected;
    ASSERT_TRUE (reference::referenceFile (referenceFolder, c).loadFileAsData (bytes)) << "no reference for " << c.name;
    ASSERT_TRUE (reference::Fingerprint::fromBytes (bytes, expected)) << "the reference of " << c.name << " does not read";

    juce::String error;
    const auto render = renderer->render (c, error);
    ASSERT_TRUE (error.isEmpty()) << error;

    double nullDb = 0.0;
    const auto faults = reference::compare (expected, expected.measureLike (render), nullDb);

    for (const auto& fault : faults)
        ADD_FAILURE() << fault;

    std::cout << "[ null     ] " << c.name << ": " << nullDb << " dB\n";
}

/** A fault the comparison must catch, made in a plain render: a tone that
    starts at full level a quarter second in, on both channels. */
struct Fault
{
    const char* what;
    double frequencyRatio;  // pitch of the changed render
    int delay;              // samples the changed render starts later
    double addedLevel;      // a quiet extra tone, relative to the render
};

juce::AudioBuffer<float> plainRender (double frequencyRatio = 1.0, int delay = 0, double addedLevel = 0.0)
{
    constexpr double rate = 44100.0;
    juce::AudioBuffer<float> render (2, 44100);
    render.clear();

    for (int i = 11025 + delay; i < render.getNumSamples(); ++i)
    {
        const auto t = (double) (i - 11025 - delay) / rate;
        const auto x = 0.3 * std::cos (juce::MathConstants<double>::twoPi * 220.0 * frequencyRatio * t)
                     + 0.3 * addedLevel * std::sin (juce::MathConstants<double>::twoPi * 1234.5 * t);

        for (int c = 0; c < 2; ++c)
            render.setSample (c, i, (float) x);
    }

    return render;
}

class ReferenceComparison : public ::testing::TestWithParam<Fault>
{
};

TEST (ReferenceFingerprint, ReadsBackAndMatchesItsOwnRender)
{
    const auto render = plainRender();
    const auto measured = reference::Fingerprint::measure (render, 44100.0);
    reference::Fingerprint read;
    ASSERT_TRUE (reference::Fingerprint::fromBytes (measured.toBytes(), read));
    ASSERT_EQ (read.onsets.size(), 1u);
    EXPECT_EQ (read.onsets[0].sample, 11025);

    double nullDb = 0.0;
    EXPECT_TRUE (reference::compare (read, read.measureLike (render), nullDb).empty());
    EXPECT_EQ (nullDb, -400.0);

    auto truncated = measured.toBytes();
    truncated.setSize (truncated.getSize() - 3);
    EXPECT_FALSE (reference::Fingerprint::fromBytes (truncated, read));
}

TEST_P (ReferenceComparison, CatchesAChangeInTheSound)
{
    const auto& fault = GetParam();
    const auto expected = reference::Fingerprint::measure (plainRender(), 44100.0);
    double nullDb = 0.0;
    const auto faults = reference::compare (
        expected, expected.measureLike (plainRender (fault.frequencyRatio, fault.delay, fault.addedLevel)), nullDb);
    EXPECT_FALSE (faults.empty()) << fault.what;
}

INSTANTIATE_TEST_SUITE_P (
    Faults, ReferenceComparison,
    ::testing::Values (Fault { "a tone 90 dB down", 1.0, 0, 3.2e-5 },
                       Fault { "a pitch a twentieth of a cent high", std::pow (2.0, 0.05 / 1200.0), 0, 0.0 },
                       Fault { "a note one sample late", 1.0, 1, 0.0 }));

std::string caseName (const ::testing::TestParamInfo<reference::Case>& info)
{
    std::string name;

    for (const auto ch : info.param.name)
        name += std::isalnum ((unsigned char) ch) ? ch : '_';

    return name;
}

INSTANTIATE_TEST_SUITE_P (Engine, ReferenceRenders, ::testing::ValuesIn (reference::allCases (buildData)), caseName);
} // namespace
