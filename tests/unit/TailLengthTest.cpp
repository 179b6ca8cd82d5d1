#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "dsp/TailLength.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "parameters/TimeRanges.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

/*  The tail a host is told: what the current release, echo and reverb
    settings can ring, and an echo tail measured against it. */

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr double infinite = std::numeric_limits<double>::infinity();

float delayPosition (float milliseconds)
{
    return TimeRanges::Time::Range().convertTo0to1 (milliseconds);
}

float releasePosition (float milliseconds)
{
    return TimeRanges::Modulation::ADSR::Range().convertTo0to1 (milliseconds, true);
}

class TailLengthTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (rate, 512);
        harness->useSineWavetables();
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        harness->resetToPlainVoice();
        set (IDs::vcaMode, 0.0f);
        set (IDs::Env::prefixA + IDs::Env::release, releasePosition (100.0f));

        for (const auto& tap : IDs::tapPrefixes)
        {
            set (tap + IDs::Tap::delayTime, delayPosition (100.0f));
            set (tap + IDs::Tap::feedback, 0.5f);
        }
    }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (harness->processor().getParameters().getValueTreeState(), id, value)) << id;
    }

    static double tail() { return harness->processor().getTailLengthSeconds(); }

    static std::unique_ptr<ProcessorHarness> harness;
};

std::unique_ptr<ProcessorHarness> TailLengthTest::harness;
} // namespace

TEST (TailLength, ALoopRingsUntilNinetyDecibelsBelowWhatEnteredIt)
{
    // 0.5 per pass needs 15 passes to fall 90 dB; the first pass counts too.
    EXPECT_DOUBLE_EQ (TailLength::ringSeconds (0.1, 0.5), 0.1 * 16);
    // Heard 12 dB louder than it entered: two passes more.
    EXPECT_DOUBLE_EQ (TailLength::ringSeconds (0.1, 0.5, 4.0), 0.1 * 18);
    EXPECT_DOUBLE_EQ (TailLength::ringSeconds (0.1, 0.0), 0.1);
    EXPECT_DOUBLE_EQ (TailLength::ringSeconds (0.0, 0.9), 0.0);
    EXPECT_DOUBLE_EQ (TailLength::ringSeconds (0.1, 0.9, 0.0), 0.0);
    EXPECT_EQ (TailLength::ringSeconds (0.1, 1.0), infinite);
    EXPECT_EQ (TailLength::ringSeconds (0.1, 1.1), infinite);
}

TEST_F (TailLengthTest, FollowsTheReleaseTheEchoesAndTheReverbAsTheyChange)
{
    // Between 15 and 20 passes of a loop: 90 dB down at 0.5 per pass, with
    // the taps' summed level on top.
    const auto expectPasses = [] (double release, double loopSeconds)
    {
        EXPECT_GT (tail(), release + 15 * loopSeconds);
        EXPECT_LT (tail(), release + 20 * loopSeconds);
    };

    // Effects off: the amplitude envelope's release alone, or the gate's.
    EXPECT_NEAR (tail(), 0.1, 1.0e-3);
    set (IDs::vcaMode, 1.0f);
    EXPECT_NEAR (tail(), 0.003, 1.0e-6);
    set (IDs::vcaMode, 0.0f);

    // Four taps of 100 ms at 0.5 feedback.
    set (IDs::timeOffOn, 1.0f);
    expectPasses (0.1, 0.1);

    // One long tap rings longest; a silent tap does not count.
    set (IDs::tapPrefixes[2] + IDs::Tap::delayTime, delayPosition (1000.0f));
    expectPasses (0.1, 1.0);
    set (IDs::tapPrefixes[2] + IDs::Tap::tapLevel, 0.0f);
    expectPasses (0.1, 0.1);

    // One Loop: the chain of all four delays, repeated by the loop feedback.
    set (IDs::timeMode, 1.0f);
    set (IDs::timeLoopFeedback, 0.5f);
    expectPasses (0.1, 1.3);
    set (IDs::timeMode, 0.0f);

    // Synced to the tempo: a quarter at 120 bpm is 0.5 s.
    set (IDs::timeSync, 1.0f);
    const auto divisions = TimeRanges::makeTimeDivisions();
    const auto quarter = (float) divisions.values.indexOf (1.0f) / (float) (divisions.values.size() - 1);
    for (const auto& tap : IDs::tapPrefixes)
        set (tap + IDs::Tap::delayTime, quarter);
    expectPasses (0.1, 0.5);
    set (IDs::timeSync, 0.0f);

    // A feedback at unity holds the echoes up for ever.
    set (IDs::tapPrefixes[0] + IDs::Tap::feedback, 1.0f);
    EXPECT_EQ (tail(), infinite);
    set (IDs::tapPrefixes[0] + IDs::Tap::feedback, 0.5f);
    set (IDs::timeOffOn, 0.0f);

    // Space: its one-second memory, recirculating with the feedback, then
    // the reverb's regeneration: tens of seconds, but an end.
    set (IDs::spaceOffOn, 1.0f);
    set (IDs::spaceFeedback, 0.0f);
    EXPECT_NEAR (tail(), 0.1 + 1.0, 1.0e-3);
    set (IDs::spaceFeedback, 1.0f);
    set (IDs::spaceDiffusion, 1.0f);
    EXPECT_GT (tail(), 0.1 + 40.0);
    EXPECT_LT (tail(), 0.1 + 100.0);
    set (IDs::spaceLevel, 0.0f);
    EXPECT_NEAR (tail(), 0.1, 1.0e-3);
}

TEST_F (TailLengthTest, AnEchoTailEndsWithinTheReportedTail)
{
    set (IDs::timeOffOn, 1.0f);
    set (IDs::timeLevel, 1.0f);
    const auto reported = tail();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 69), 4800);
    const auto out = harness->render ((int) (4.0 * rate), midi);

    // The last sample above -90 dB of the note's peak, counted from the
    // note-off.
    const auto* x = out.getReadPointer (0);
    const auto peak = yev::test::peak (x, 4800);
    ASSERT_GT (peak, 0.05f);

    int last = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
        if (std::abs (x[i]) > peak * 3.16e-5f)
            last = i;

    const auto measured = (double) (last - 4800) / rate;
    EXPECT_GT (measured, 1.0) << "the echoes ring on";
    EXPECT_LE (measured, reported);
    EXPECT_GT (measured, reported * 0.6) << "reported " << reported << " s";

    set (IDs::timeOffOn, 0.0f);
    harness->render ((int) (0.1 * rate));
}
