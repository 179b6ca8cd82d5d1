#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/EffectsFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::EffectsFixture;
using yev::test::StereoSignal;

juce::String tapId (int tap, const juce::String& suffix) { return IDs::tapPrefixes[(size_t) tap] + suffix; }

/** Index of the largest magnitude in [from, to). */
int peakIndex (const std::vector<float>& x, int from, int to)
{
    to = std::min (to, (int) x.size());
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
            best = i;
    return best;
}

/** An impulse of 0.5 through a centre-panned tap (-3 dB) and the tap's
    20 kHz low-pass, whose first output sample is 0.789 of its input. */
const float firstEchoPeak = 0.5f * std::sqrt (0.5f) * 0.789f;

/** Time alone in the effects stage: tap 1 only, flat filters, no feedback. */
class TimeEffectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<EffectsFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override
    {
        fixture->restoreDefaults();
        fixture->set (IDs::timeOffOn, 1.0f);
        fixture->set (IDs::timeHighpassCutoff, 20.0f);
        fixture->set (IDs::timeLowpassCutoff, 20000.0f);
        fixture->set (IDs::timeLevel, 1.0f);

        for (int tap = 0; tap < 4; ++tap)
        {
            fixture->set (tapId (tap, IDs::Tap::feedback), 0.0f);
            fixture->set (tapId (tap, IDs::Tap::tapLevel), tap == 0 ? 1.0f : 0.0f);
            fixture->set (tapId (tap, IDs::Tap::pan), 0.5f);
        }
    }

    /** Builds the stage, lets the delay glide to its time over a second of
        silence, then renders an impulse on the left channel. */
    static StereoSignal impulseResponse (int numSamples, float bpm = 120.0f)
    {
        fixture->buildStage();
        fixture->timeInfo().setBpm (bpm, juce::sendNotificationSync);
        fixture->renderSilence (48000);

        StereoSignal signal (numSamples);
        signal.left[0] = 0.5f;
        fixture->render (signal);
        return signal;
    }

    static inline std::unique_ptr<EffectsFixture> fixture;
};

struct DelayCase
{
    bool synced;
    float value;
    float bpm;
    int expectedSamples;
};

class TimeDelayLengthTest : public TimeEffectTest, public ::testing::WithParamInterface<DelayCase>
{
};

TEST_P (TimeDelayLengthTest, EchoArrivesAfterTheDelayTime)
{
    const auto& c = GetParam();
    fixture->set (IDs::timeSync, c.synced ? 1.0f : 0.0f);
    fixture->set (tapId (0, IDs::Tap::delayTime), c.synced ? yev::test::syncedDelayValue (c.value) : c.value);

    const auto out = impulseResponse (c.expectedSamples + 2000, c.bpm);
    const auto at = peakIndex (out.left, 1, out.size());

    EXPECT_EQ (at, c.expectedSamples);
    EXPECT_NEAR (std::abs (out.left[(size_t) at]), firstEchoPeak, 0.005f);
}

INSTANTIATE_TEST_SUITE_P (Times, TimeDelayLengthTest,
                          ::testing::Values (DelayCase { true, 1.0f, 120.0f, 24000 },   // 1 beat at 120 bpm
                                             DelayCase { true, 64.0f, 60.0f, 240000 },  // 64 s, held at 5 s
                                             DelayCase { false, 0.0f, 120.0f, 240 },    // 5 ms
                                             DelayCase { false, 0.5f, 120.0f, 24210 },  // 504.375 ms
                                             DelayCase { false, 1.0f, 120.0f, 192000 })); // 4 s

TEST_F (TimeEffectTest, RecirculatingEchoesAlternateBetweenTheChannels)
{
    fixture->set (IDs::timeSync, 1.0f);
    fixture->set (tapId (0, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.25f)); // 6000 samples
    fixture->set (tapId (0, IDs::Tap::feedback), 1.0f);

    const auto out = impulseResponse (26000);
    constexpr int d = 6000;

    const auto energyNear = [] (const std::vector<float>& x, int centre)
    { return yev::test::peak (x.data() + centre - 5, 10); };

    // Left at d and 3d (+1), right at 2d and 4d (+1).
    for (const auto k : { 1, 2, 3, 4 })
    {
        const auto centre = k * d + (k > 2 ? 1 : 0);
        const auto& loud = (k % 2 == 1) ? out.left : out.right;
        const auto& quiet = (k % 2 == 1) ? out.right : out.left;

        EXPECT_GT (energyNear (loud, centre), 0.1f) << "echo " << k;
        EXPECT_LT (energyNear (quiet, centre), 1.0e-3f) << "echo " << k;
    }
}

TEST_F (TimeEffectTest, FeedbackAboveUnityGrowsButStaysBounded)
{
    fixture->set (IDs::timeSync, 1.0f);
    fixture->set (tapId (0, IDs::Tap::delayTime), yev::test::syncedDelayValue (1.0f / 16.0f)); // 1500 samples
    fixture->set (tapId (0, IDs::Tap::feedback), 1.1f);

    fixture->buildStage();
    fixture->renderSilence (48000);

    // A 400 Hz burst shorter than the delay; on the left it returns every
    // second pass (the echoes alternate), 1.1^2 louder each time.
    StereoSignal out (48000 * 3);
    const auto burst = yev::test::sineWave (400.0, 48000.0, 0.3f, 1000);
    std::copy (burst.begin(), burst.end(), out.left.begin());
    fixture->render (out);

    const auto first = yev::test::toneAmplitude (out.left.data() + 1700, 600, 400.0, 48000.0);
    const auto second = yev::test::toneAmplitude (out.left.data() + 4701, 600, 400.0, 48000.0);
    EXPECT_NEAR (second / first, 1.21, 0.02);

    EXPECT_TRUE (yev::test::allFinite (out.left.data(), out.size()));
    EXPECT_TRUE (yev::test::allFinite (out.right.data(), out.size()));
    // The tap output is held to -1..1; centre pan gives at most 0.7071.
    EXPECT_LE (yev::test::peak (out.left.data() + 1000, out.size() - 1000), std::sqrt (0.5f) + 1.0e-4f);
    EXPECT_GT (yev::test::peak (out.left.data() + out.size() - 4000, 4000), 0.6f) << "held at the limit, not decayed";
}

TEST_F (TimeEffectTest, OneLoopChainsTheTapsOneAfterAnother)
{
    fixture->set (IDs::timeMode, 1.0f);
    fixture->set (IDs::timeLoopFeedback, 0.0f);

    const std::array<float, 4> levels { 1.0f, 0.5f, 0.25f, 0.125f };

    for (int tap = 0; tap < 4; ++tap)
    {
        fixture->set (tapId (tap, IDs::Tap::delayTime), 0.0f); // 5 ms = 240 samples each
        fixture->set (tapId (tap, IDs::Tap::tapLevel), levels[(size_t) tap]);
    }

    const auto out = impulseResponse (2000);

    for (int tap = 0; tap < 4; ++tap)
    {
        const auto at = 240 * (tap + 1);
        EXPECT_EQ (peakIndex (out.left, at - 100, at + 100), at) << "tap " << tap + 1;
        // Taps 2 to 4 take the filtered echo of tap 1 unfiltered.
        EXPECT_NEAR (std::abs (out.left[(size_t) at]), firstEchoPeak * levels[(size_t) tap], 1.0e-3f) << "tap " << tap + 1;
    }

    // No loop feedback, no fifth echo: only the high-pass's slow return to zero.
    EXPECT_LT (yev::test::peak (out.left.data() + 1100, 900), 1.0e-3f);
}

struct FilterCase
{
    double toneHz;
    float highPass;
    float lowPass;
    double maximumGain; // echo level relative to the flat setting
};

class TimeFilterTest : public TimeEffectTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P (TimeFilterTest, FiltersShapeTheEchoSpectrum)
{
    const auto& c = GetParam();
    fixture->set (tapId (0, IDs::Tap::delayTime), 0.5f); // 24210 samples

    const auto echoLevel = [&c]
    {
        fixture->buildStage();
        fixture->renderSilence (48000);

        StereoSignal signal (24210 + 9600);
        const auto burst = yev::test::sineWave (c.toneHz, 48000.0, 0.5f, 9600);
        std::copy (burst.begin(), burst.end(), signal.left.begin());
        fixture->render (signal);
        return yev::test::toneAmplitude (signal.left.data() + 24210 + 2400, 4800, c.toneHz, 48000.0);
    };

    const auto flat = echoLevel();
    fixture->set (IDs::timeHighpassCutoff, c.highPass);
    fixture->set (IDs::timeLowpassCutoff, c.lowPass);
    const auto filtered = echoLevel();

    EXPECT_GT (flat, 0.3);
    EXPECT_LT (filtered / flat, c.maximumGain);
}

INSTANTIATE_TEST_SUITE_P (Filters, TimeFilterTest,
                          ::testing::Values (FilterCase { 8000.0, 20.0f, 500.0f, 0.1 },
                                             FilterCase { 100.0, 5000.0f, 20000.0f, 0.1 }));
} // namespace
