#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "dsp/DiffusionReverb.h"
#include "dsp/Random15.h"
#include "dsp/Space.h"
#include "dsp/TptOnePole.h"
#include "modulation/Basic_LFO.h"
#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/EffectsFixture.h"
#include "support/LfoSweep.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::EffectsFixture;
using yev::test::StereoSignal;

/** Space alone in the effects stage. Every render builds a fresh stage, so
    the grain regions (drawn at prepare) are the same in every render. */
class SpaceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<EffectsFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override
    {
        fixture->restoreDefaults();
        fixture->set (IDs::spaceOffOn, 1.0f);
        fixture->set (IDs::spaceGrainCount, 64.0f);
        fixture->set (IDs::spaceGrainSize, 0.0f);
        fixture->set (IDs::spaceLevel, 1.0f);
    }

    /** A half-second noise burst followed by silence, rendered through a
        fresh stage; returns the wet part (output minus input). */
    static StereoSignal wetOfBurst (int numSamples)
    {
        fixture->buildStage();

        StereoSignal input (numSamples);
        const auto burst = yev::test::whiteNoise (24000, 0.5f, 5);
        std::copy (burst.begin(), burst.end(), input.left.begin());
        std::copy (burst.begin(), burst.end(), input.right.begin());

        auto output = input;
        fixture->render (output);

        for (int c = 0; c < 2; ++c)
            for (size_t i = 0; i < (size_t) numSamples; ++i)
                output.channel (c)[i] -= input.channel (c)[i];

        return output;
    }

    static float rmsOf (const std::vector<float>& x, double fromSeconds, double toSeconds)
    {
        const auto from = (int) (fromSeconds * 48000.0);
        return yev::test::rms (x.data() + from, (int) ((toSeconds - fromSeconds) * 48000.0));
    }

    static inline std::unique_ptr<EffectsFixture> fixture;
};

TEST_F (SpaceTest, ABurstLeavesATailThatDecays)
{
    fixture->set (IDs::spaceFeedback, 0.5f);
    const auto wet = wetOfBurst (48000 * 5);

    const auto early = rmsOf (wet.left, 0.1, 1.0);
    const auto late = rmsOf (wet.left, 4.0, 5.0);

    EXPECT_GT (early, 0.01f);
    EXPECT_GT (rmsOf (wet.left, 1.0, 2.0), 0.001f) << "the tail outlasts the burst";
    EXPECT_LT (late, early * 0.1f);
    EXPECT_GT (rmsOf (wet.right, 0.1, 1.0), 0.01f);
}

TEST_F (SpaceTest, LevelFollowsACubeLaw)
{
    fixture->set (IDs::spaceLevel, 1.0f);
    const auto full = wetOfBurst (48000);

    fixture->set (IDs::spaceLevel, 0.5f);
    const auto half = wetOfBurst (48000);

    EXPECT_NEAR (rmsOf (half.left, 0.0, 1.0) / rmsOf (full.left, 0.0, 1.0), 0.125f, 1.0e-3f);

    fixture->set (IDs::spaceLevel, 0.0f);
    const auto none = wetOfBurst (48000);
    EXPECT_EQ (yev::test::peak (none.left.data(), none.size()), 0.0f);
}

TEST_F (SpaceTest, FullFeedbackKeepsEightyFivePercentPerSecond)
{
    // Noise fills the one-second recording; afterwards, with silence in,
    // each pass of the write head keeps 85% of it. (Not a constant: the wet
    // sound carries no offset. Not a tone: grains of a tone cancel unevenly.)
    fixture->set (IDs::spaceFeedback, 1.0f);
    fixture->buildStage();

    StereoSignal signal (48000 * 5);
    const auto noise = yev::test::whiteNoise (48000, 0.25f, 3);
    std::copy (noise.begin(), noise.end(), signal.left.begin());
    fixture->render (signal);

    const auto second = rmsOf (signal.left, 2.0, 3.0);
    const auto third = rmsOf (signal.left, 3.0, 4.0);
    const auto fourth = rmsOf (signal.left, 4.0, 5.0);

    EXPECT_NEAR (third / second, 0.85f, 0.03f);
    EXPECT_NEAR (fourth / third, 0.85f, 0.03f);
}

TEST_F (SpaceTest, NoFeedbackForgetsTheRecordingAfterOneSecond)
{
    // Only the diffusion reverb's own short tail remains once the write
    // head has passed over the burst.
    fixture->set (IDs::spaceFeedback, 0.0f);
    fixture->set (IDs::spaceDiffusion, 0.0f);
    const auto forgetting = wetOfBurst (48000 * 4);

    fixture->set (IDs::spaceFeedback, 1.0f);
    const auto keeping = wetOfBurst (48000 * 4);

    EXPECT_GT (rmsOf (forgetting.left, 0.5, 1.0), 0.01f);
    EXPECT_LT (rmsOf (forgetting.left, 3.0, 4.0), 0.1f * rmsOf (forgetting.left, 0.5, 1.0));
    EXPECT_LT (rmsOf (forgetting.left, 3.0, 4.0), 0.1f * rmsOf (keeping.left, 3.0, 4.0));
}

TEST_F (SpaceTest, GrainRegionsStayInsideTheirRangesAtEveryRate)
{
    for (const auto rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        Random15 random;
        Space::GrainEngine engine;
        engine.prepare (rate, random);

        for (int g = 0; g < Space::maxGrains; ++g)
        {
            EXPECT_GE (engine.getShortLength (g), 0.02f * rate - 1.0f);
            EXPECT_LE (engine.getShortLength (g), 0.10f * rate + 1.0f);
            EXPECT_GE (engine.getLongLength (g), 0.10f * rate - 1.0f);
            EXPECT_LE (engine.getLongLength (g), 0.50f * rate + 1.0f);
            EXPECT_GE (engine.getOffset (g), 0.0f);
            EXPECT_LE (engine.getOffset (g), rate);
        }
    }
}

TEST_F (SpaceTest, ReverseReadsEachGrainBackwards)
{
    // A rising sawtooth (period 100 samples) fills the recording. Read
    // forwards, a grain keeps its sharp falls; read backwards they become
    // sharp rises. The window scales the jumps but never turns them over.
    const auto sharpRises = [] (bool reverse)
    {
        Random15 random;
        Space::GrainEngine engine;
        engine.prepare (48000.0f, random);

        std::vector<float> input (48000 * 2);
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = (float) (i % 100) / 100.0f - 0.5f;

        std::vector<float> output (input.size());
        engine.process (input.data(), 1, 1.0f, reverse, 0.0f, output.data(), 0, (int) input.size());

        int rises = 0, falls = 0;
        for (size_t i = 48001; i < input.size(); ++i)
        {
            const auto jump = output[i] - output[i - 1];
            rises += jump > 0.1f ? 1 : 0;
            falls += jump < -0.1f ? 1 : 0;
        }
        return std::make_pair (rises, falls);
    };

    const auto forwards = sharpRises (false);
    const auto backwards = sharpRises (true);

    EXPECT_GT (forwards.second, 50);
    EXPECT_EQ (forwards.first, 0);
    EXPECT_GT (backwards.first, 50);
    EXPECT_EQ (backwards.second, 0);
}

// A grain engine at rest only counts the samples it skips and later
// catches its write position and phases up in exact jumps. Against an
// engine that processes the same silence, the burst that follows must come
// out identical to the bit: forwards and backwards, with the grain count,
// size and direction changed while resting, rests longer than the count's
// bound, pieces of every length, and with the jumps off (stepping).
TEST (SpaceGrainRest, ABurstAfterARestSoundsAsAfterProcessedSilence)
{
    struct Settings
    {
        int grains;
        float size;
        bool reverse;
    };

    struct Case
    {
        const char* name;
        Settings first, second;
        bool jumps;
    };

    const Case cases[] = {
        { "forward, 64 grains, shortened", { 64, 1.0f, false }, { 64, 0.0f, false }, true },
        { "reversed, 8 grains, lengthened and turned", { 8, 0.1f, true }, { 8, 0.9f, false }, true },
        { "forward, 5 grains, more grains and turned", { 5, 0.5f, false }, { 40, 0.5f, true }, true },
        { "forward, 20 grains, only turned", { 20, 0.4f, false }, { 20, 0.4f, true }, true },
        { "reversed, 16 grains, only more of them", { 16, 0.3f, true }, { 24, 0.3f, true }, true },
        { "stepping, 33 grains", { 33, 0.7f, true }, { 12, 0.2f, false }, false },
    };

    constexpr float rate = 48000.0f;
    // Longer than the recording, so that every grain reads it.
    const auto burst = yev::test::whiteNoise (60000, 0.5f, 9);
    const std::vector<float> silence (20000, 0.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        Random15 randomA, randomB;
        Space::GrainEngine rested, processed;
        rested.prepare (rate, randomA);
        processed.prepare (rate, randomB);
        rested.setPhasesJump (c.jumps);

        std::vector<float> restedOut (burst.size()), processedOut (burst.size()), scratch (silence.size());

        const auto play = [&] (Space::GrainEngine& engine, const Settings& with, std::vector<float>& into)
        {
            for (int at = 0; at < (int) burst.size(); at += 64)
                engine.process (burst.data(), with.grains, with.size, with.reverse, 0.3f, into.data(), at,
                                std::min (64, (int) burst.size() - at));
        };

        play (rested, c.first, restedOut);
        play (processed, c.first, processedOut);

        // As Space does once its tail has ended.
        rested.clearRecording();
        processed.clearRecording();

        const std::pair<int, const Settings*> pieces[] = {
            { 32, &c.first },    { 1, &c.first },   { 7, &c.first },    { 64, &c.second }, { 33, &c.second },
            { 16384, &c.second }, { 20000, &c.first }, { 32, &c.first }, { 5003, &c.first }, { 2, &c.first },
        };

        for (const auto& [length, with] : pieces)
        {
            rested.skipSilence (with->grains, with->size, with->reverse, length);
            processed.process (silence.data(), with->grains, with->size, with->reverse, 0.3f, scratch.data(), 0,
                               length);
        }

        play (rested, c.first, restedOut);
        play (processed, c.first, processedOut);

        for (size_t i = 0; i < burst.size(); ++i)
            ASSERT_EQ (restedOut[i], processedOut[i]) << "sample " << i;

        EXPECT_GT (yev::test::rms (restedOut.data(), (int) restedOut.size()), 0.01f);
    }
}

//==============================================================================
TEST (Random15Test, CoversZeroTo32767AndNothingElse)
{
    Random15 random;
    int lowest = 1 << 30, highest = -1;
    double sum = 0.0;
    constexpr int n = 1000000;

    for (int i = 0; i < n; ++i)
    {
        const auto r = random.next();
        lowest = std::min (lowest, r);
        highest = std::max (highest, r);
        sum += r;
    }

    EXPECT_EQ (lowest, 0);
    EXPECT_EQ (highest, 32767);
    EXPECT_NEAR (sum / n, 16383.5, 100.0);
}

//==============================================================================
struct StepCase
{
    float sampleRate;
    int stepEvery;
};

/** The sample at which the reverb's first echo of an impulse arrives. */
int firstArrival (float sampleRate)
{
    plugin::dsp::DiffusionReverb reverb;
    reverb.setSampleRate (sampleRate);
    reverb.setDiffusion (1.0f); // fully wet

    const int n = (int) (sampleRate * 0.5f);
    juce::AudioBuffer<float> buffer (1, n);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);

    for (int pos = 0; pos < n; pos += 64)
        reverb.process (buffer, 0, pos, std::min (64, n - pos));

    for (int i = 0; i < n; ++i)
        if (std::abs (buffer.getSample (0, i)) > 1.0e-3f)
            return i;

    return -1;
}

class DiffusionReverbStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P (DiffusionReverbStepTest, NetworkStepsEveryFewSamplesAtHighRates)
{
    const auto& c = GetParam();
    const auto base = firstArrival (48000.0f);
    ASSERT_GT (base, 1000);

    // The network counts steps, so its delays stretch with the interval.
    const auto arrival = firstArrival (c.sampleRate);
    EXPECT_NEAR (arrival, base * c.stepEvery, c.stepEvery + 3) << c.sampleRate;
}

// The network's moving state is carried from one call to the next: however
// the samples are split into calls, they come out the same to the bit, a
// network stepping every few samples included; and its steps straight
// between the lines' wraps give what checking every line at every step gives.
TEST_P (DiffusionReverbStepTest, AnyCallLengthsAndStraightStepsGiveTheSameSamples)
{
    const auto& c = GetParam();
    const int n = 12000 * c.stepEvery; // echoes come back within the second half

    juce::Random random (3);
    std::vector<float> input ((size_t) n, 0.0f);

    for (int i = 0; i < n / 2; ++i)
        input[(size_t) i] = (random.nextFloat() - 0.5f) * (i < n / 4 ? 1.0f : 0.01f);

    const auto render = [&] (std::initializer_list<int> pieces, bool checked)
    {
        plugin::dsp::DiffusionReverb reverb;
        reverb.setSampleRate (c.sampleRate);
        reverb.setDiffusion (0.7f);
        reverb.setStepsChecked (checked);

        juce::AudioBuffer<float> buffer (1, n);
        buffer.copyFrom (0, 0, input.data(), n);

        const std::vector<int> lengths (pieces);
        int position = 0;

        for (size_t k = 0; position < n; ++k)
        {
            const auto length = std::min (lengths[k % lengths.size()], n - position);
            reverb.process (buffer, 0, position, length);
            position += length;
        }

        return std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    };

    const auto whole = render ({ n }, true);
    EXPECT_GT (yev::test::rms (whole.data() + n / 2, n / 2), 1.0e-4f);

    for (const auto checked : { true, false })
    {
        for (const auto& pieces : { std::initializer_list<int> { n }, { 1 }, { 2 }, { 7, 1, 64 }, { 64, 33, 2 } })
        {
            const auto split = render (pieces, checked);

            for (int i = 0; i < n; ++i)
                ASSERT_EQ (split[(size_t) i], whole[(size_t) i])
                    << "sample " << i << ", first piece " << *pieces.begin() << (checked ? ", checked" : ", straight");
        }
    }
}

// The two channels are separate reverbs, with their own input, diffusion and
// dither. Run side by side, each gives what it gives rendered alone, sample
// for sample: from the start, after the left one ran on alone for a sample
// (its network then steps on other samples than the right one's) and for
// some steps (its lines then wrap at other steps).
TEST_P (DiffusionReverbStepTest, ChannelsSideBySideGiveWhatEachGivesAlone)
{
    const auto& c = GetParam();
    const int n = 12000 * c.stepEvery;

    juce::Random random (5);
    juce::AudioBuffer<float> input (2, n);
    input.clear();

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < n / 2; ++i)
            input.setSample (channel, i, (random.nextFloat() - 0.5f) * (i < n / 4 ? 1.0f : 0.01f));

    const std::array<float, 2> diffusions { 0.7f, 0.3f };

    const auto prepare = [&] (plugin::dsp::DiffusionReverb& reverb, int channel)
    {
        reverb.setRandomSeed ((std::uint32_t) channel + 1);
        reverb.setSampleRate (c.sampleRate);
        reverb.setDiffusion (diffusions[(size_t) channel]);
    };

    for (const auto lead : { 0, 1, 37 * c.stepEvery })
    {
        // Each alone; the right one plays only once both do.
        juce::AudioBuffer<float> alone (input);

        for (int channel = 0; channel < 2; ++channel)
        {
            plugin::dsp::DiffusionReverb reverb;
            prepare (reverb, channel);
            const auto from = channel == 0 ? 0 : lead;
            reverb.process (alone, channel, from, n - from);
        }

        juce::AudioBuffer<float> paired (input);
        plugin::dsp::DiffusionReverb left, right;
        prepare (left, 0);
        prepare (right, 1);
        left.process (paired, 0, 0, lead);

        const std::array<int, 3> pieces { 64, 33, 2 };

        for (int position = lead, k = 0; position < n; ++k)
        {
            const auto length = std::min (pieces[(size_t) k % pieces.size()], n - position);
            plugin::dsp::DiffusionReverb::processPair (left, right, paired, position, length);
            position += length;
        }

        EXPECT_GT (yev::test::rms (alone.getReadPointer (1, n / 2), n / 2), 1.0e-4f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (paired.getSample (channel, i), alone.getSample (channel, i))
                    << "channel " << channel << ", sample " << i << ", lead " << lead;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, DiffusionReverbStepTest,
                          ::testing::Values (StepCase { 44100.0f, 1 }, StepCase { 96000.0f, 2 },
                                             StepCase { 132300.0f, 3 }, StepCase { 192000.0f, 4 }));

TEST (DiffusionReverbTest, DiffusionZeroIsMostlyDryAndSilenceNeverGivesExactZeros)
{
    plugin::dsp::DiffusionReverb reverb;
    reverb.setSampleRate (48000.0f);
    reverb.setDiffusion (0.0f);

    const auto tone = yev::test::sineWave (1000.0, 48000.0, 0.5f, 4800);
    juce::AudioBuffer<float> buffer (1, 4800);
    buffer.copyFrom (0, 0, tone.data(), 4800);

    for (int pos = 0; pos < 4800; pos += 64)
        reverb.process (buffer, 0, pos, std::min (64, 4800 - pos));

    // Before the first echo (over 3000 steps away) the output is 80% dry
    // plus 20% of the low-passed input.
    const auto amplitude = yev::test::toneAmplitude (buffer.getReadPointer (0) + 1000, 2000, 1000.0, 48000.0);
    EXPECT_GT (amplitude, 0.5 * 0.8);
    EXPECT_LT (amplitude, 0.5 * 1.0 + 1.0e-3);

    buffer.clear();
    reverb.reset();
    reverb.process (buffer, 0, 0, 4800);

    int zeros = 0;
    for (int i = 0; i < 4800; ++i)
        zeros += buffer.getSample (0, i) == 0.0f ? 1 : 0;

    EXPECT_EQ (zeros, 0);
    EXPECT_LT (yev::test::peak (buffer.getReadPointer (0), 4800), 1.0e-6f);
}

//==============================================================================
/** The swirl as a plain loop, one sample at a time through both channels:
    the sweep, the cutoff, the all-pass and the saturation of a sample before
    the next, then the mix. */
struct PlainSwirl
{
    PlainSwirl (float rate, bool reversed, float depthIn)
        : depth (depthIn)
    {
        for (auto* lfo : { &lfo1, &lfo2 })
        {
            lfo->setMode (brenvo::Basic_LFO::sine);
            lfo->prepare (sampleRate);
        }

        const auto base = (1.0f - rate) * (10.0f - 0.05f) + 0.05f;
        lfo1.setPeriod (reversed ? base + 0.65f : base);
        lfo2.setPeriod (reversed ? base : base + 0.65f);

        for (auto* filter : { &allpass1, &allpass2 })
        {
            filter->setType (TptOnePole::Type::allpass);
            filter->prepare ((double) sampleRate);
        }
    }

    void process (juce::AudioBuffer<float>& wet, int numChannels, int start, int length)
    {
        juce::AudioBuffer<float> swirled (2, length);
        swirled.clear();

        for (int c = 0; c < numChannels; ++c)
            swirled.copyFrom (c, 0, wet, c, start, length);

        const auto hi = std::log10 (juce::jmin (sampleRate * 0.49f, 20000.0f));
        const auto lo = std::log10 (20.0f);

        for (int i = 0; i < length; ++i)
        {
            const auto a1 = juce::jlimit (0.0f, 1.0f, lfo1.getNextSample() + 0.5f);
            const auto a2 = juce::jlimit (0.0f, 1.0f, lfo2.getNextSample() + 0.5f);
            allpass1.setCutoffFrequency (std::pow (10.0f, (hi - lo) * a1 + lo));
            allpass2.setCutoffFrequency (std::pow (10.0f, (hi - lo) * a2 + lo));

            auto* left = swirled.getWritePointer (0);
            left[i] = juce::dsp::FastMathApproximations::tanh (allpass1.processSample (0, left[i]));

            if (numChannels == 2)
            {
                auto* right = swirled.getWritePointer (1);
                right[i] = juce::dsp::FastMathApproximations::tanh (allpass2.processSample (1, right[i]));
            }
        }

        allpass1.snapToZero();
        allpass2.snapToZero();

        const auto swirlGain = std::sqrt (juce::jlimit (0.0f, 1.0f, depth));
        const auto keepGain = std::sqrt (juce::jlimit (0.0f, 1.0f, 1.0f - depth));

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < length; ++i)
                wet.setSample (c, start + i, swirlGain * swirled.getSample (c, i) + keepGain * wet.getSample (c, start + i));
    }

    static constexpr float sampleRate = 48000.0f;
    std::shared_ptr<const brenvo::Wavetables> tables = brenvo::Wavetables::getShared();
    brenvo::Basic_LFO lfo1 { tables.get() }, lfo2 { tables.get() };
    TptOnePole allpass1, allpass2;
    float depth;
};

// The swirl skips working out a cutoff its sweep has not moved from: sample
// for sample what the plain loop gives, in mono and stereo, both directions,
// a fast and a slow sweep, and calls of every length (one sample, two, odd,
// a sub-block, longer).
TEST (SwirlTest, GivesWhatThePlainLoopGives)
{
    struct Case
    {
        float rate;
        bool reversed;
        int channels;
        float depth;
    };

    constexpr int n = 24000;
    juce::Random random (7);
    juce::AudioBuffer<float> input (2, n);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            input.setSample (c, i, (random.nextFloat() - 0.5f) * (i < n / 2 ? 1.0f : 1.0e-3f));

    for (const auto& c : { Case { 1.0f, false, 2, 1.0f }, Case { 0.5f, true, 2, 0.6f }, Case { 0.97f, true, 1, 1.0f },
                           Case { 0.0f, false, 1, 0.3f } })
    {
        for (const auto& pieces : { std::initializer_list<int> { 1 }, { 2 }, { 7, 64, 33 }, { 64 }, { 200, 5 } })
        {
            SCOPED_TRACE (testing::Message() << "rate " << c.rate << (c.reversed ? ", reversed, " : ", ")
                                             << c.channels << " channels, first piece " << *pieces.begin());

            Space::Swirl swirl;
            swirl.prepare (PlainSwirl::sampleRate);
            swirl.setMaximumBlockSize (256);
            swirl.setDirection (c.reversed);
            swirl.setRate (c.rate);
            swirl.depth = c.depth;

            PlainSwirl plain (c.rate, c.reversed, c.depth);

            // Each piece goes through a sub-block buffer, at an offset as
            // the effects stage's chunks come.
            juce::AudioBuffer<float> ours (input), theirs (input), block (2, 256);
            const std::vector<int> lengths (pieces);
            int position = 0;

            for (size_t k = 0; position < n; ++k)
            {
                const auto length = std::min (lengths[k % lengths.size()], n - position);
                const auto offset = (int) (k * 13) % (256 - length + 1);

                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, offset, input, ch, position, length);

                swirl.process (block, c.channels, offset, length);

                for (int ch = 0; ch < 2; ++ch)
                    ours.copyFrom (ch, position, block, ch, offset, length);

                plain.process (theirs, c.channels, position, length);
                position += length;
            }

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (ours.getSample (ch, i), theirs.getSample (ch, i)) << "channel " << ch << ", sample " << i;

            EXPECT_GT (yev::test::rms (ours.getReadPointer (0), n / 2), 0.05f);
        }
    }
}

/** Calls of a rest or a skip, cycling through these lengths up to a total. */
template <class Step>
void inCalls (const std::vector<int>& lengths, int total, Step&& step)
{
    for (size_t k = 0; total > 0; ++k)
    {
        const auto n = std::min (lengths[k % lengths.size()], total);
        step (n);
        total -= n;
    }
}

// An idle swirl moves its sweeps' phases at once and their smoothers when it
// sounds again. Against a swirl that steps its sweeps in full through the
// silence, what it then plays is the same to the bit after a rest shorter
// than the replay, and as good as the same after rests of a few replays or
// many seconds, in calls of one sample to 4096, with its rate or direction
// changed half-way or not.
TEST (SwirlTest, AfterARestPlaysWhatSteppingThroughItPlays)
{
    struct Case
    {
        float rate, rateWhileResting;
        bool reversed, reversedWhileResting;
    };

    const Case cases[] { { 0.5f, 0.5f, false, false },
                         { 1.0f, 1.0f, true, true },
                         { 0.5f, 0.8f, false, false },
                         { 0.2f, 0.2f, false, true } };
    const std::vector<int> callLengths[] { { 1 }, { 64 }, { 4096 }, { 7, 64, 33, 200, 1000 } };
    constexpr int restLengths[] { 100, brenvo::Basic_LFO::restReplay - 1, 1000, 10 * 48000 };

    constexpr int piece = 64, before = 2048, after = 8192;
    juce::Random random (11);
    juce::AudioBuffer<float> noise (2, before + after);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, random.nextFloat() - 0.5f);

    float largest = 0.0f;

    for (const auto& c : cases)
    {
        for (const auto& calls : callLengths)
        {
            for (const auto restLength : restLengths)
            {
                SCOPED_TRACE (testing::Message() << "rate " << c.rate << " then " << c.rateWhileResting << ", a rest of "
                                                 << restLength << " in calls of " << calls[0] << " first");

                juce::AudioBuffer<float> outputs[2] { { 2, after }, { 2, after } };

                for (const bool catchesUp : { true, false })
                {
                    Space::Swirl swirl;
                    swirl.prepare (PlainSwirl::sampleRate);
                    swirl.setMaximumBlockSize (piece);
                    swirl.setSweepCatchesUp (catchesUp);
                    swirl.setDirection (c.reversed);
                    swirl.setRate (c.rate);
                    swirl.depth = 1.0f;

                    juce::AudioBuffer<float> block (2, piece);
                    const auto play = [&] (int from, int length, juce::AudioBuffer<float>* into)
                    {
                        for (int first = 0; first < length; first += piece)
                        {
                            for (int ch = 0; ch < 2; ++ch)
                                block.copyFrom (ch, 0, noise, ch, from + first, piece);

                            swirl.process (block, 2, 0, piece);

                            if (into != nullptr)
                                for (int ch = 0; ch < 2; ++ch)
                                    into->copyFrom (ch, first, block, ch, 0, piece);
                        }
                    };

                    play (0, before, nullptr);
                    swirl.clearFilters();

                    const auto half = restLength / 2;
                    inCalls (calls, half, [&] (int n) { swirl.skipSilence (n); });

                    if (c.reversedWhileResting != c.reversed)
                        swirl.setDirection (c.reversedWhileResting);

                    swirl.setRate (c.rateWhileResting);
                    inCalls (calls, restLength - half, [&] (int n) { swirl.skipSilence (n); });

                    play (before, after, &outputs[catchesUp ? 0 : 1]);
                }

                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i < after; ++i)
                    {
                        const auto got = outputs[0].getSample (ch, i), expected = outputs[1].getSample (ch, i);
                        largest = std::max (largest, std::abs (got - expected));

                        if (restLength < brenvo::Basic_LFO::restReplay)
                            ASSERT_EQ (got, expected) << "channel " << ch << ", sample " << i;
                        else
                            ASSERT_NEAR (got, expected, 1.0e-6f) << "channel " << ch << ", sample " << i;
                    }
                }

                EXPECT_GT (yev::test::rms (outputs[0].getReadPointer (0), after), 0.05f);
            }
        }
    }

    std::cout << "largest difference of a swirl after a rest: " << largest << std::endl;
}

//==============================================================================
TEST (BasicLfoTest, OneSecondPeriodWrapsAfter48000Samples)
{
    brenvo::Wavetables tables;
    tables.buildSine();
    brenvo::Basic_LFO lfo (&tables);
    lfo.prepare (48000.0f);
    lfo.setPeriod (1.0f);

    // The output is a sine that crosses zero upwards once per period.
    std::vector<float> out (48000 * 3);
    for (auto& v : out)
        v = lfo.getNextSample();

    EXPECT_NEAR (yev::test::frequencyByZeroCrossings (out.data() + 48000, 96000, 48000.0), 1.0, 0.01);
    EXPECT_NEAR (yev::test::peak (out.data() + 48000, 48000), 1.0f, 0.01f);
}

TEST (BasicLfoTest, SyncedPeriodOfOneBeatAt120BpmIsHalfASecond)
{
    brenvo::Wavetables tables;
    tables.buildSine();
    brenvo::Basic_LFO lfo (&tables);
    lfo.setSync (true);
    lfo.setBpm (120.0f);
    lfo.prepare (48000.0f);
    lfo.setPeriod (1.0f);

    std::vector<float> out (48000 * 3);
    for (auto& v : out)
        v = lfo.getNextSample();

    EXPECT_NEAR (yev::test::frequencyByZeroCrossings (out.data() + 48000, 96000, 48000.0), 2.0, 0.02);
}

TEST (BasicLfoTest, SmootherApproachesAStepByAnEighthPerSample)
{
    brenvo::Wavetables tables;
    tables.buildSquare();
    brenvo::Basic_LFO lfo (&tables);
    lfo.setMode (brenvo::Basic_LFO::square);
    lfo.prepare (48000.0f);
    lfo.setPeriod (2.0f); // +1 for a second, then -1

    std::vector<float> out (48000 * 2);
    for (auto& v : out)
        v = lfo.getNextSample();

    int step = -1;
    for (int i = 24000; i < (int) out.size() && step < 0; ++i)
        if (out[(size_t) i] < 0.99f)
            step = i;

    // The phase is a float sum, so the half period drifts by a few dozen samples.
    ASSERT_NEAR (step, 48000, 100);
    EXPECT_NEAR (out[(size_t) step - 1], 1.0f, 1.0e-6f);
    // 21 samples into the step: 1 - 0.875^21 = 94% of the way to -1.
    EXPECT_NEAR (out[(size_t) step + 20], -1.0f + 2.0f * std::pow (0.875f, 21.0f), 1.0e-4f);
}

//==============================================================================
// A rest moves the phases, fades and held values at once and the smoothers
// when the LFO is next read or its step changes. The samples after it are
// those skipping in full gives: to the bit after a rest shorter than the
// replay, below the float resolution of the output after longer ones, in
// every mode, fading in or not, synced or not, in calls of one sample up to
// whole seconds, and with anything that changes the step done half-way.
TEST (BasicLfoTest, ARestThenRenderGivesWhatSkippingGives)
{
    const auto tables = brenvo::Wavetables::getShared();

    const yev::test::LfoSweep sweeps[] { { brenvo::Basic_LFO::sine, false, 0.37f, 0.5f },
                                         { brenvo::Basic_LFO::square, false, 0.05f, 0.1f },
                                         { brenvo::Basic_LFO::sampleAndHold, false, 0.011f, 2.0f },
                                         { brenvo::Basic_LFO::sine, true, 0.25f, 0.1f },
                                         { brenvo::Basic_LFO::sampleAndHold, true, 1.0f, 0.3f },
                                         { brenvo::Basic_LFO::sine, false, 10.0f, 0.1f } };

    struct Change
    {
        const char* what;
        void (*apply) (brenvo::Basic_LFO&);
    };

    const Change changes[] { { "nothing", [] (brenvo::Basic_LFO&) {} },
                             { "a new period", [] (brenvo::Basic_LFO& lfo) { lfo.setPeriod (0.123f); } },
                             { "sync on", [] (brenvo::Basic_LFO& lfo) { lfo.setSync (true); } },
                             { "a new tempo", [] (brenvo::Basic_LFO& lfo) { lfo.setBpm (97.0f); } },
                             { "square mode", [] (brenvo::Basic_LFO& lfo) { lfo.setMode (brenvo::Basic_LFO::square); } },
                             { "a new fade time", [] (brenvo::Basic_LFO& lfo) { lfo.setFadeInTime (0.7f); } },
                             { "the fade restarted", [] (brenvo::Basic_LFO& lfo) { lfo.restartFadeIn(); } },
                             { "the phase reset", [] (brenvo::Basic_LFO& lfo) { lfo.resetPhase(); } },
                             { "a reset", [] (brenvo::Basic_LFO& lfo) { lfo.reset(); } },
                             { "a new sample rate", [] (brenvo::Basic_LFO& lfo) { lfo.prepare (44100.0f); } } };

    const std::vector<int> callLengths[] { { 1 }, { 64 }, { 4096 }, { 7, 64, 33, 200, 1000 } };
    constexpr int restLengths[] { 100, brenvo::Basic_LFO::restReplay - 1, 700, 3000, 5 * 48000 };
    constexpr int heard = 4096;
    float largest = 0.0f;

    for (size_t w = 0; w < std::size (sweeps); ++w)
    {
        // Each sweep rests beside the next, as the swirl's two do.
        const yev::test::LfoSweep* pair[] { &sweeps[w], &sweeps[(w + 1) % std::size (sweeps)] };

        for (const auto& change : changes)
        {
            for (const auto& calls : callLengths)
            {
                for (const auto restLength : restLengths)
                {
                    SCOPED_TRACE (testing::Message() << "sweep " << w << ", " << change.what << " half-way, a rest of "
                                                     << restLength << " in calls of " << calls[0] << " first");

                    std::array<brenvo::Basic_LFO, 2> rested { brenvo::Basic_LFO { tables.get() }, brenvo::Basic_LFO { tables.get() } };
                    std::array<brenvo::Basic_LFO, 2> skipped = rested;

                    for (auto* lfos : { &rested, &skipped })
                    {
                        for (size_t k = 0; k < 2; ++k)
                        {
                            auto& lfo = (*lfos)[k];
                            pair[k]->applyTo (lfo);

                            // Heard for a while first, so the smoother has a value of its own.
                            for (int i = 0; i < 1000; ++i)
                                lfo.getNextSample();
                        }
                    }

                    const auto half = restLength / 2;
                    inCalls (calls, half, [&] (int n) { brenvo::Basic_LFO::rest (rested[0], rested[1], n); });
                    inCalls (calls, half, [&] (int n) { brenvo::Basic_LFO::skip (skipped[0], skipped[1], n); });

                    for (auto* lfo : { &rested[0], &rested[1], &skipped[0], &skipped[1] })
                        change.apply (*lfo);

                    inCalls (calls, restLength - half, [&] (int n) { brenvo::Basic_LFO::rest (rested[0], rested[1], n); });
                    inCalls (calls, restLength - half, [&] (int n) { brenvo::Basic_LFO::skip (skipped[0], skipped[1], n); });

                    // The first LFO read on its own, then both side by side.
                    std::vector<float> got[2], expected[2];

                    for (auto* out : { got, expected })
                        for (size_t k = 0; k < 2; ++k)
                            out[k].resize (heard);

                    for (auto* lfos : { &rested, &skipped })
                    {
                        auto* out = lfos == &rested ? got : expected;
                        out[0][0] = (*lfos)[0].getNextSample();
                        out[1][0] = 0.0f;
                        brenvo::Basic_LFO::render ((*lfos)[0], (*lfos)[1], out[0].data() + 1, out[1].data() + 1, heard - 1);
                    }

                    for (size_t k = 0; k < 2; ++k)
                    {
                        for (size_t i = 0; i < (size_t) heard; ++i)
                        {
                            const auto difference = std::abs (got[k][i] - expected[k][i]);
                            largest = std::max (largest, difference);

                            if (restLength < brenvo::Basic_LFO::restReplay)
                                ASSERT_EQ (got[k][i], expected[k][i]) << "LFO " << k << ", sample " << i;
                            else
                                ASSERT_LE (difference, 1.0e-6f) << "LFO " << k << ", sample " << i;
                        }
                    }
                }
            }
        }
    }

    std::cout << "largest difference after a rest: " << largest << std::endl;
}
} // namespace
