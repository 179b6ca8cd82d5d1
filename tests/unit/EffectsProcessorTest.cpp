#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "parameters/TimeRanges.h"
#include "processor/StateIDs.h"
#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"
#include "support/ProcessorFixture.h"
#include "support/ParameterSetting.h"
#include "support/TestPlayHead.h"

/*  The global effects heard through the whole processor: a note from the
    voices passes the master gain and the effects stage, and the processor's
    own controls over the stage (all-sound-off at the end of a block, the
    patch manager's notification) act on what comes out. Each voice plays a
    plain sine on Osc A through the fixed gate envelope, so a short note makes
    a clean burst whose echo can be timed to the sample. */

namespace
{
namespace IDs = ParameterIDs;
using juce::MidiMessage;
using yev::test::ProcessorHarness;
using yev::test::TestPlayHead;

constexpr int hostBlock = 256;

juce::String tap (int k, const juce::String& suffix) { return IDs::tapPrefixes[(size_t) k] + suffix; }

class EffectsProcessorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (48000.0, hostBlock);
        harness->useSineWavetables();
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        harness->processor().setPlayHead (nullptr);
        prepare (48000.0);
        harness->resetToPlainVoice();

        set (IDs::colourOffOn, 0.0f);
        set (IDs::spaceOffOn, 0.0f);
        set (IDs::timeOffOn, 0.0f);
    }

    void TearDown() override
    {
        harness->processor().setPlayHead (nullptr);
        userSettings().setProperty (StateIDs::mpe, false, nullptr);
    }

    static void prepare (double sampleRate)
    {
        if (! juce::approximatelyEqual (harness->sampleRate(), sampleRate))
            harness->prepare (sampleRate, hostBlock);

        // Every voice and every tail silent, the ramps settled.
        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::allSoundOff (1), 0);
        harness->render (seconds (0.5), midi);
    }

    static int seconds (double s) { return (int) std::lround (s * harness->sampleRate()) / 64 * 64; }

    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }
    static juce::ValueTree& userSettings() { return harness->processor().getUserSettings().getTree(); }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (parameters().getValueTreeState(), id, value)) << id;
    }

    /** Time with only tap 1 sounding, once, straight through its filters. */
    static void singleEcho (float delayValue, bool synced)
    {
        set (IDs::timeOffOn, 1.0f);
        set (IDs::timeMode, 0.0f);
        set (IDs::timeSync, synced ? 1.0f : 0.0f);
        set (IDs::timeHighpassCutoff, 20.0f);
        set (IDs::timeLowpassCutoff, 20000.0f);
        set (IDs::timeLevel, 1.0f);

        for (int k = 0; k < 4; ++k)
        {
            set (tap (k, IDs::Tap::delayTime), delayValue);
            set (tap (k, IDs::Tap::pan), 0.5f);
            set (tap (k, IDs::Tap::feedback), 0.0f);
            set (tap (k, IDs::Tap::tapLevel), k == 0 ? 1.0f : 0.0f);
        }

        // The tap's delay glides to its new length over 0.4 s.
        harness->render (seconds (0.6));
    }

    /** Echoes that keep ringing: Time feeding back and, when asked, Space. */
    static void ringingTails (bool withSpace)
    {
        set (IDs::timeOffOn, 1.0f);
        set (IDs::timeLevel, 1.0f);

        for (int k = 0; k < 4; ++k)
        {
            set (tap (k, IDs::Tap::delayTime), 0.2f + 0.1f * (float) k);
            set (tap (k, IDs::Tap::feedback), 0.9f);
            set (tap (k, IDs::Tap::tapLevel), 1.0f);
        }

        if (withSpace)
        {
            set (IDs::spaceOffOn, 1.0f);
            set (IDs::spaceFeedback, 0.9f);
            set (IDs::spaceLevel, 1.0f);
        }

        harness->render (seconds (0.6));

        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        midi.addEvent (MidiMessage::noteOff (1, 69), seconds (0.1));
        harness->render (seconds (0.5), midi);
    }

    /** A 50 ms note at the start of the render; returns L + R. */
    static std::vector<float> burst (int n, int note = 69)
    {
        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        midi.addEvent (MidiMessage::noteOff (1, note), seconds (0.05));
        return mix (harness->render (n, midi));
    }

    static std::vector<float> mix (const juce::AudioBuffer<float>& b)
    {
        std::vector<float> m ((size_t) b.getNumSamples());

        for (int i = 0; i < b.getNumSamples(); ++i)
            m[(size_t) i] = b.getSample (0, i) + (b.getNumChannels() > 1 ? b.getSample (1, i) : 0.0f);

        return m;
    }

    /** Whether a block's peak stays below the level of the dither and
        rounding left in Space's reverbs. */
    static bool quiet (const juce::AudioBuffer<float>& b, int start = 0)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            if (! yev::test::isSilent (b.getReadPointer (c, start), b.getNumSamples() - start, 1.0e-4f))
                return false;

        return true;
    }

    static float peakOf (const juce::AudioBuffer<float>& b)
    {
        return std::max (b.getMagnitude (0, 0, b.getNumSamples()), b.getMagnitude (1, 0, b.getNumSamples()));
    }

    /** The lag, within `range` samples of `around`, at which the signal
        best matches its own first `length` samples. */
    static int bestLag (const std::vector<float>& x, int length, int around, int range)
    {
        int best = around;
        double bestScore = -1.0e30;

        for (int lag = around - range; lag <= around + range; ++lag)
        {
            double score = 0.0;

            for (int i = 0; i < length; ++i)
                score += (double) x[(size_t) i] * x[(size_t) (i + lag)];

            if (score > bestScore)
            {
                bestScore = score;
                best = lag;
            }
        }

        return best;
    }

    /** Times the echo of a 50 ms burst against the burst itself. */
    static void expectEchoAt (double expectedSamples)
    {
        const auto rate = harness->sampleRate();
        const auto n = (int) expectedSamples + seconds (0.2);
        const auto x = burst (n);

        const auto dry = yev::test::peak (x.data(), seconds (0.05));
        ASSERT_GT (dry, 0.05f);

        // The dry burst ends 3 ms after its note-off; until the echo nothing sounds.
        const auto dryEnd = seconds (0.05) + (int) (0.01 * rate);
        ASSERT_LT (dryEnd, (int) expectedSamples - 64);
        EXPECT_TRUE (yev::test::isSilent (x.data() + dryEnd, (int) expectedSamples - 64 - dryEnd, 1.0e-4f));

        const auto echo = yev::test::peak (x.data() + (int) expectedSamples, seconds (0.05));
        EXPECT_GT (echo, 0.5f * dry);

        const auto lag = bestLag (x, dryEnd, (int) std::lround (expectedSamples), 200);
        EXPECT_NEAR (lag, expectedSamples, 1.0);
        // The echo plays the note at its own pitch: the same 1024 samples of
        // the burst and of its echo measure alike. (The default sound's mix
        // of oscillators over so short a window does not measure as a plain
        // A4 to within a cent, so the burst is the reference.)
        EXPECT_TRUE (yev::test::isPitch (yev::test::frequencyByFFT (x.data() + (int) expectedSamples + 256, 1024, rate),
                                         yev::test::frequencyByFFT (x.data() + 256, 1024, rate)));
    }

    inline static std::unique_ptr<ProcessorHarness> harness;
};

//==============================================================================
class EffectsProcessorFreeTimeTest : public EffectsProcessorTest, public ::testing::WithParamInterface<double>
{
};

TEST_P (EffectsProcessorFreeTimeTest, AFreeDelayTimeOfHalfEchoesAfter504Milliseconds)
{
    const auto rate = GetParam();
    prepare (rate);
    singleEcho (0.5f, false);

    // 0.5^3 x (4000 - 5) + 5 = 504.375 ms.
    expectEchoAt (0.504375 * rate);
}

INSTANTIATE_TEST_SUITE_P (Rates, EffectsProcessorFreeTimeTest, ::testing::Values (48000.0, 44100.0));

//==============================================================================
struct SyncCase
{
    double bpm;
    int samples; // one beat at 48 kHz
};

class EffectsProcessorSyncedTimeTest : public EffectsProcessorTest, public ::testing::WithParamInterface<SyncCase>
{
};

TEST_P (EffectsProcessorSyncedTimeTest, ASyncedBeatEchoesAfterOneBeatOfTheHostTempo)
{
    const auto c = GetParam();
    TestPlayHead playHead { c.bpm };
    playHead.playing = true;
    harness->processor().setPlayHead (&playHead);

    const auto divisions = TimeRanges::makeTimeDivisions();
    const auto quarter = divisions.values.indexOf (1.0f);
    ASSERT_GE (quarter, 0);
    singleEcho ((float) quarter / (float) (divisions.values.size() - 1), true);

    expectEchoAt ((double) c.samples);
    harness->processor().setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Tempos, EffectsProcessorSyncedTimeTest,
                          ::testing::Values (SyncCase { 120.0, 24000 }, SyncCase { 90.0, 32000 }));

//==============================================================================
struct AllSoundOffCase
{
    const char* name;
    bool mpe;
    int channel;
    bool withSpace;
    bool clearsTails;
};

class EffectsProcessorAllSoundOffTest : public EffectsProcessorTest,
                                        public ::testing::WithParamInterface<AllSoundOffCase>
{
};

TEST_P (EffectsProcessorAllSoundOffTest, AllSoundOffClearsTheTailsAfterItsBlock)
{
    const auto c = GetParam();
    userSettings().setProperty (StateIDs::mpe, c.mpe, nullptr);
    ringingTails (c.withSpace);

    const auto before = harness->render (hostBlock);
    ASSERT_FALSE (quiet (before));

    juce::MidiBuffer midi;
    midi.addEvent (MidiMessage::allSoundOff (c.channel), 0);
    harness->render (hostBlock, midi);

    const auto after = harness->render (seconds (0.5));

    // The tails fade out over 4 ms from the next block on.
    if (c.clearsTails)
        EXPECT_TRUE (quiet (after, seconds (0.01)));
    else
        EXPECT_FALSE (quiet (after, seconds (0.4)));
}

INSTANTIATE_TEST_SUITE_P (Channels, EffectsProcessorAllSoundOffTest,
                          ::testing::Values (AllSoundOffCase { "AnyChannel", false, 5, false, true },
                                             AllSoundOffCase { "AnyChannelWithSpace", false, 5, true, true },
                                             AllSoundOffCase { "MpeMemberChannel", true, 2, true, false },
                                             AllSoundOffCase { "MpeMasterChannel", true, 1, true, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (EffectsProcessorTest, APatchChangeClearsTheTails)
{
    ringingTails (true);
    ASSERT_FALSE (quiet (harness->render (hostBlock)));

    // The current parameters again: nothing changes but the notification.
    auto& patchManager = harness->processor().getPatchManager();
    juce::ValueTree patch ("patch");
    patch.appendChild (patchManager.getParameterData(), nullptr);
    patchManager.applyPatch (patch, {});

    EXPECT_TRUE (quiet (harness->render (seconds (0.5)), seconds (0.01)));
}

TEST_F (EffectsProcessorTest, SixteenVoicesThroughEveryEffectAtItsExtremesStayFiniteAndBounded)
{
    for (auto* parameter : parameters().getParameterList())
    {
        const auto id = parameter->getHostParameter().getParameterID();

        if (id.startsWith ("Colour") || id.startsWith ("Tap ") || id.startsWith ("Time") || id.startsWith ("Space"))
            parameter->getHostParameter().setValueNotifyingHost (1.0f);
    }

    juce::MidiBuffer chord;

    for (int k = 0; k < 16; ++k)
        chord.addEvent (MidiMessage::noteOn (1, 36 + 3 * k, (juce::uint8) 127), 0);

    float loudest = 0.0f;

    for (int second = 0; second < 10; ++second)
    {
        const auto b = harness->render (seconds (1.0), second == 0 ? chord : juce::MidiBuffer());

        for (int c = 0; c < b.getNumChannels(); ++c)
            ASSERT_TRUE (yev::test::allFinite (b.getReadPointer (c), b.getNumSamples())) << "second " << second;

        loudest = std::max (loudest, peakOf (b));
    }

    // Each tap's output is limited to -1..1; the sum of four taps, the
    // grains and Colour's gain stay a few times full scale at most.
    EXPECT_GT (loudest, 0.01f);
    EXPECT_LT (loudest, 16.0f);
}
} // namespace
