// The global effects skip work that would change nothing: Time works a
// tap's read out once per chunk while its delay stands still and reads its
// own delay lines and filters inline ("One Tap" with its four taps side by
// side in vector lanes), each effect works its settings out
// only when a control changed, and Space's two swirl sweeps skip side by
// side. Each shortcut is held here against the way it replaces, sample by
// sample and to the bit.
#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/TimeDelayLine.h"
#include "dsp/TimeTapLanes.h"
#include "dsp/TptOnePole.h"
#include "modulation/Basic_LFO.h"
#include "modulation/Wavetables.h"
#include "parameters/ParameterIDs.h"
#include "support/BitCompare.h"
#include "support/EffectsFixture.h"
#include "support/LfoSweep.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::EffectsFixture;
using yev::test::firstBitDifference;
using yev::test::StereoSignal;

//==============================================================================
/** Time's delay line against the framework's Lagrange delay line it
    replaced: the same echoes to the bit, whether the delay stands, glides
    by fractions, sits below a sample, runs into its maximum or jumps. */
TEST (TimeDelayLine, EchoesAsTheFrameworksLagrangeLine)
{
    constexpr int maximumDelay = 2000;
    constexpr int length = 12000;

    struct Case
    {
        const char* name;
        float (*delayAt) (int sample);
    };

    const Case cases[] {
        { "standing on a whole sample", [] (int) { return 480.0f; } },
        { "standing between samples", [] (int) { return 123.37f; } },
        { "gliding by fractions", [] (int i) { return 1.0f + (float) i * 0.1531f; } },
        { "below one sample", [] (int i) { return 0.25f + 0.7f * (float) (i % 5) / 5.0f; } },
        { "into and past the maximum", [] (int i) { return (float) maximumDelay - 300.0f + (float) i * 0.07f; } },
        { "jumping every 37 samples", [] (int i) { return (float) ((i / 37) * 7919 % 1900) + 0.5f; } },
    };

    const auto noise = yev::test::whiteNoise (length * 2, 0.8f, 11);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> framework;
        framework.prepare ({ 48000.0, 32, 2 });
        framework.setMaximumDelayInSamples (maximumDelay);

        TimeDelayLine ours;
        ours.prepare (maximumDelay);

        for (int i = 0; i < length; ++i)
        {
            const auto delay = c.delayAt (i);
            framework.setDelay (juce::jlimit (0.0f, (float) maximumDelay, delay));
            const auto read = ours.readFor (delay);

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto x = noise[(size_t) (2 * i + channel)];
                framework.pushSample (channel, x);
                const float expected = framework.popSample (channel);
                const float echo = ours.writeAndRead (channel, x, read);
                ASSERT_EQ (firstBitDifference (&expected, &echo, 1), -1) << "sample " << i << ", channel " << channel;
            }
        }
    }
}

/** A cleared line echoes nothing of what it held, at any delay, however far
    its positions had gone round it (a moment, up to its end, once round,
    several times), whether it was written sample by sample or in runs, and
    whether the clear before had been wiped by then (a swap for the clean
    spare) or not (a clear in place). */
TEST (TimeDelayLine, AClearedLineEchoesNothingOfWhatItHeld)
{
    constexpr int maximumDelay = 300;
    const auto noise = yev::test::whiteNoise (4000, 0.8f, 5);

    for (const int written : { 1, 17, maximumDelay, maximumDelay + 1, maximumDelay + 2, 3 * maximumDelay + 7 })
    {
        for (const auto& [inRuns, spareWiped] : { std::pair { false, false }, std::pair { true, false }, std::pair { false, true } })
        {
            SCOPED_TRACE (testing::Message() << written << " samples written" << (inRuns ? " in runs" : " one by one")
                                             << (spareWiped ? ", spare wiped" : ""));

            TimeDelayLine line;
            line.prepare (maximumDelay);

            // A first clear after a little echo leaves the positions elsewhere.
            for (int i = 0; i < 40; ++i)
                for (int c = 0; c < 2; ++c)
                    line.writeAndRead (c, 1.0f, line.readFor (10.0f));

            line.reset();

            if (spareWiped)
                while (line.clearSpare (1000) > 0) {}

            for (int i = 0; i < written; ++i)
            {
                for (int c = 0; c < 2; ++c)
                {
                    if (! inRuns)
                    {
                        line.writeAndRead (c, noise[(size_t) i], line.readFor (5.0f));
                        continue;
                    }

                    line.channelData (c)[line.getPosition (c)] = noise[(size_t) i];
                    line.skipWritten (c, 1);
                }
            }

            line.reset();

            // Reading at the maximum delay sweeps the whole memory once round.
            for (int i = 0; i <= line.getLength(); ++i)
                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ (line.writeAndRead (c, 0.0f, line.readFor ((float) (maximumDelay - i % 4))), 0.0f)
                        << "sample " << i << ", channel " << c;
        }
    }
}

/** The inlined one-pole against the framework's first-order TPT filter, in
    each type, with a cutoff that holds, steps and sweeps every sample. */
TEST (TptOnePole, FiltersAsTheFrameworksFirstOrderTpt)
{
    using FrameworkType = juce::dsp::FirstOrderTPTFilterType;

    const std::pair<TptOnePole::Type, FrameworkType> types[] { { TptOnePole::Type::lowpass, FrameworkType::lowpass },
                                                               { TptOnePole::Type::highpass, FrameworkType::highpass },
                                                               { TptOnePole::Type::allpass, FrameworkType::allpass } };
    constexpr int length = 9600;
    const auto noise = yev::test::whiteNoise (length * 2, 0.5f, 3);

    for (const auto rate : { 44100.0, 96000.0 })
    {
        for (const auto& [ourType, frameworkType] : types)
        {
            SCOPED_TRACE (testing::Message() << "type " << (int) ourType << " at " << rate);

            juce::dsp::FirstOrderTPTFilter<float> framework;
            framework.setType (frameworkType);
            framework.prepare ({ rate, 32, 2 });

            TptOnePole ours;
            ours.setType (ourType);
            ours.prepare (rate);

            for (int i = 0; i < length; ++i)
            {
                // Held for a while, then steps, then a sweep every sample.
                const auto cutoff = i < 2000 ? 1000.0f
                                  : i < 5000 ? 40.0f + (float) (i / 500) * 1500.0f
                                             : 20.0f * std::pow (1000.0f, (float) (i - 5000) / 4600.0f);
                framework.setCutoffFrequency (cutoff);
                ours.setCutoffFrequency (cutoff);

                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto x = noise[(size_t) (2 * i + channel)];
                    const float expected = framework.processSample (channel, x);
                    const float y = ours.processSample (channel, x);
                    ASSERT_EQ (firstBitDifference (&expected, &y, 1), -1) << "sample " << i << ", channel " << channel;
                }

                if (i % 32 == 31)
                {
                    framework.snapToZero();
                    ours.snapToZero();
                }
            }
        }
    }
}

//==============================================================================
/** Time's four "One Tap" taps run one by one with the delay line's own
    read, as Time runs them without lanes: what the lanes are held to. It
    prepares the lanes' taps and lines alike. */
struct TapsOneByOne
{
    static constexpr int numTaps = plugin::dsp::timeTapLanes::numTaps;

    TapsOneByOne (int maximumDelay, const float (&feedbackIn)[numTaps], const float (&gainsIn)[2][numTaps],
                  plugin::dsp::timeTapLanes::Taps& taps, std::array<TimeDelayLine, numTaps>& laneLines)
    {
        taps.lines = laneLines.data();

        for (int k = 0; k < numTaps; ++k)
        {
            const auto tap = (size_t) k;
            laneLines[tap].prepare (maximumDelay);
            lines[tap].prepare (maximumDelay);
            highPasses[tap].setType (TptOnePole::Type::highpass);
            highPasses[tap].prepare (48000.0);
            highPasses[tap].setCutoffFrequency (200.0f + 100.0f * (float) k);
            lowPasses[tap].prepare (48000.0);
            lowPasses[tap].setCutoffFrequency (9000.0f - 1000.0f * (float) k);
            feedback[k] = feedbackIn[k];
            taps.feedback[k] = feedback[k];
            taps.highPassCoefficient[k] = highPasses[tap].getCoefficient();
            taps.lowPassCoefficient[k] = lowPasses[tap].getCoefficient();

            for (int c = 0; c < 2; ++c)
            {
                gains[c][k] = gainsIn[c][k];
                taps.gains[c][k] = gains[c][k];
            }
        }
    }

    /** Channel c's sample x through the four taps, each reading at
        delayOf (tap); returns their weighted sum. */
    template <typename DelayOf>
    float process (int c, float x, DelayOf&& delayOf)
    {
        float sum = 0.0f;

        for (int k = 0; k < numTaps; ++k)
        {
            const auto tap = (size_t) k;
            const auto v = lowPasses[tap].processSample (
                c, highPasses[tap].processSample (c, x + feedback[k] * lastOutput[k]));
            const auto read = lines[tap].readFor (delayOf (k));
            const auto y = juce::jlimit (-1.0f, 1.0f, lines[tap].writeAndRead (c, v, read));
            peak = std::max (peak, std::abs (y));
            lastOutput[k] = y;
            sum += gains[c][k] * y;
        }

        return sum;
    }

    std::array<TimeDelayLine, numTaps> lines;
    std::array<TptOnePole, numTaps> highPasses, lowPasses;
    float feedback[numTaps] {};
    float gains[2][numTaps] {};
    float lastOutput[numTaps] {};
    float peak = 0.0f;
};

//==============================================================================
/** Time's four "One Tap" taps side by side in vector lanes against the same
    taps run one by one with the delay line's own read, on every vector
    target: short lines so that every kind of read comes round often (below
    a sample, which takes the sample just written; at the maximum, which
    takes the write's neighbours; straddling the line's end; gliding every
    sample), a feedback held by the limit, stereo and mono, and calls of 1,
    2, an odd number and 32 samples. */
TEST (TimeTapLanes, PlayAsTheTapsOneByOneOnEveryVectorTarget)
{
    namespace tapLanes = plugin::dsp::timeTapLanes;
    constexpr int numTaps = tapLanes::numTaps;
    constexpr int maximumDelay = 61;
    constexpr int length = 3000;

    const auto delayAt = [] (int tap, int i)
    {
        switch (tap)
        {
            case 0: return 0.37f;
            case 1: return (float) maximumDelay + 5.0f;
            case 2: return 2.5f + 0.0131f * (float) i;
            default: return 7.25f;
        }
    };

    const float feedback[numTaps] { 0.6f, 1.05f, 0.3f, 0.9f };
    const float gains[2][numTaps] { { 0.9f, 0.2f, 0.55f, 0.0f }, { 0.1f, 0.7f, 0.35f, 0.8f } };
    const auto noise = yev::test::whiteNoise (length * 2, 0.9f, 17);

    for (const auto target : hwy::SupportedAndGeneratedTargets())
    {
        hwy::SetSupportedTargetsForTest (target);

        if (! tapLanes::available())
            continue;

        for (const auto numChannels : { 2, 1 })
        {
            SCOPED_TRACE (std::string ("target ") + hwy::TargetName (target) + ", " + std::to_string (numChannels)
                          + " channel(s)");

            std::array<TimeDelayLine, numTaps> lines;
            tapLanes::Taps taps;
            TapsOneByOne plain (maximumDelay, feedback, gains, taps, lines);

            std::vector<float> input[2] { std::vector<float> (length), std::vector<float> (length) };
            std::vector<float> wet[2] { std::vector<float> (length), std::vector<float> (length) };

            for (int i = 0; i < length; ++i)
                for (int c = 0; c < 2; ++c)
                    input[c][(size_t) i] = noise[(size_t) (2 * i + c)];

            std::vector<tapLanes::Reads> reads ((size_t) length);

            for (int i = 0; i < length; ++i)
            {
                for (int k = 0; k < numTaps; ++k)
                    tapLanes::setLane (reads[(size_t) i], (size_t) k, lines[(size_t) k].readFor (delayAt (k, i)));
            }

            // The calls: 1, 2, an odd run and 32, over and over.
            float peak = 0.0f;
            const int calls[] { 1, 2, 13, 32 };

            for (int i = 0, call = 0; i < length; ++call)
            {
                const auto n = std::min (calls[call % 4], length - i);
                const float* in[2] { input[0].data() + i, input[numChannels - 1].data() + i };
                float* out[2] { wet[0].data() + i, wet[numChannels - 1].data() + i };
                peak = std::max (peak, tapLanes::run (taps, reads.data() + i, true, in, out, numChannels, n));
                i += n;
            }

            for (int i = 0; i < length; ++i)
            {
                for (int c = 0; c < numChannels; ++c)
                {
                    const auto expected = plain.process (c, input[c][(size_t) i], [&] (int k) { return delayAt (k, i); });

                    ASSERT_EQ (firstBitDifference (&expected, &wet[c][(size_t) i], 1), -1)
                        << "sample " << i << ", channel " << c;
                }
            }

            EXPECT_EQ (peak, plain.peak);
            EXPECT_EQ (plain.peak, 1.0f) << "the limit never held";

            for (int k = 0; k < numTaps; ++k)
            {
                EXPECT_EQ (taps.lastOutput[k], plain.lastOutput[k]) << "tap " << k;

                for (int c = 0; c < numChannels; ++c)
                {
                    EXPECT_EQ (taps.highPassState[c][k], plain.highPasses[(size_t) k].getState (c)) << "tap " << k;
                    EXPECT_EQ (taps.lowPassState[c][k], plain.lowPasses[(size_t) k].getState (c)) << "tap " << k;
                }
            }
        }
    }

    hwy::SetSupportedTargetsForTest (0);
}

//==============================================================================
/** The taps' runs whose echoes are read ahead (every read lies behind the
    run) against the taps one by one, on every vector target: delays that
    stand (one read for a whole call, as Time hands them over) and that
    glide, a tap at the maximum whose zero-weight points land on the run's
    own writes, with -0 among the memory's old values there (the run must
    then go sample by sample), taps too near for a run and one just below
    the maximum (sample by sample), calls of 1, 2, 13, 64 and 100 samples,
    stereo and mono. Echoes, tap outputs, filter states and the memory are
    compared to the bit; the counted runs show the road each case took. */
TEST (TimeTapLanes, RunsReadAheadPlayAsTheTapsOneByOne)
{
    namespace tapLanes = plugin::dsp::timeTapLanes;
    constexpr int numTaps = tapLanes::numTaps;
    constexpr int maximumDelay = 700;
    constexpr int length = 2400;
    constexpr float atMaximum = (float) maximumDelay + 40.0f;

    struct Case
    {
        const char* name;
        std::array<float, numTaps> delays;
        /** Samples per sample of glide, for the taps that glide. */
        std::array<float, numTaps> glide;
        bool readsMove;
        /** Negative zeros among the memory's old values. */
        bool negativeZeros;
        bool aheadExpected, samplesExpected;
    };

    const Case cases[] {
        { "standing behind the run", { 100.25f, 333.0f, 650.7f, 70.0f }, {}, false, false, true, false },
        { "at the maximum, as the default patch's silent taps", { 180.5f, atMaximum, atMaximum, atMaximum }, {},
          false, false, true, false },
        { "at the maximum over -0", { 180.5f, atMaximum, 300.0f, atMaximum }, {}, false, true, true, true },
        { "just below the maximum", { 180.5f, (float) maximumDelay - 0.5f, 300.0f, 420.0f }, {}, false, false,
          false, true },
        { "too near for a long run", { 120.0f, 40.0f, 300.0f, 500.0f }, {}, false, false, true, true },
        { "gliding behind the run", { 400.0f, 250.0f, 600.0f, 80.0f }, { 0.0131f, -0.07f, 0.0f, 0.002f }, true,
          false, true, false },
        { "gliding onto the maximum", { 690.0f, 200.0f, 300.0f, 100.0f }, { 0.013f, 0.0f, 0.0f, 0.0f }, true,
          false, true, true },
    };

    const float feedback[numTaps] { 0.6f, 1.05f, 0.3f, 0.5f };
    const float gains[2][numTaps] { { 0.9f, 0.0f, 0.55f, 0.0f }, { 0.1f, 0.7f, 0.0f, 0.8f } };
    const auto noise = yev::test::whiteNoise (length * 2, 0.9f, 23);
    const auto history = yev::test::whiteNoise ((maximumDelay + 1) * 2, 0.5f, 29);

    for (const auto target : hwy::SupportedAndGeneratedTargets())
    {
        hwy::SetSupportedTargetsForTest (target);

        if (! tapLanes::available())
            continue;

        for (const auto& aCase : cases)
        {
            for (const auto numChannels : { 2, 1 })
            {
                SCOPED_TRACE (std::string ("target ") + hwy::TargetName (target) + ", " + aCase.name + ", "
                              + std::to_string (numChannels) + " channel(s)");

                const auto delayAt = [&aCase] (int tap, int i)
                { return aCase.delays[(size_t) tap] + aCase.glide[(size_t) tap] * (float) i; };

                std::array<TimeDelayLine, numTaps> lines;
                tapLanes::Taps taps;
                TapsOneByOne plain (maximumDelay, feedback, gains, taps, lines);
                auto& plainLines = plain.lines;

                // Old echoes already in the memory; every fifth one -0 where
                // asked for.
                for (size_t tap = 0; tap < (size_t) numTaps; ++tap)
                {
                    for (int c = 0; c < 2; ++c)
                    {
                        for (int j = 0; j < maximumDelay + 1; ++j)
                        {
                            const auto old = aCase.negativeZeros && j % 5 == 0 ? -0.0f : history[(size_t) (2 * j + c)];
                            lines[tap].channelData (c)[j] = old;
                            plainLines[tap].channelData (c)[j] = old;
                        }
                    }
                }

                // Noise with a stretch of exact zeros in it.
                std::vector<float> input[2] { std::vector<float> (length), std::vector<float> (length) };
                std::vector<float> wet[2] { std::vector<float> (length), std::vector<float> (length) };

                for (int i = 0; i < length; ++i)
                    for (int c = 0; c < 2; ++c)
                        input[c][(size_t) i] = i > 900 && i < 1300 ? 0.0f : noise[(size_t) (2 * i + c)];

                std::vector<tapLanes::Reads> reads ((size_t) length);

                for (int i = 0; i < length; ++i)
                    for (int k = 0; k < numTaps; ++k)
                        tapLanes::setLane (reads[(size_t) i], (size_t) k,
                                           lines[(size_t) k].readFor (delayAt (k, aCase.readsMove ? i : 0)));

                float peak = 0.0f;
                const int calls[] { 1, 2, 13, 64, 100 };
                int runs = 0;

                for (int i = 0, call = 0; i < length; ++call)
                {
                    const auto n = std::min (calls[call % 5], length - i);
                    const float* in[2] { input[0].data() + i, input[numChannels - 1].data() + i };
                    float* out[2] { wet[0].data() + i, wet[numChannels - 1].data() + i };
                    const auto* callReads = aCase.readsMove ? reads.data() + i : reads.data();
                    peak = std::max (peak, tapLanes::run (taps, callReads, aCase.readsMove, in, out, numChannels, n));
                    runs += (n + 63) / 64;
                    i += n;
                }

                EXPECT_EQ (taps.runsReadAhead > 0, aCase.aheadExpected) << taps.runsReadAhead << " of " << runs;
                EXPECT_EQ (taps.runsReadAhead < runs, aCase.samplesExpected) << taps.runsReadAhead << " of " << runs;

                for (int i = 0; i < length; ++i)
                {
                    for (int c = 0; c < numChannels; ++c)
                    {
                        const auto expected = plain.process (c, input[c][(size_t) i],
                                                             [&] (int k) { return delayAt (k, aCase.readsMove ? i : 0); });

                        ASSERT_EQ (firstBitDifference (&expected, &wet[c][(size_t) i], 1), -1)
                            << "sample " << i << ", channel " << c;
                    }
                }

                EXPECT_EQ (peak, plain.peak);

                for (int k = 0; k < numTaps; ++k)
                {
                    const auto tap = (size_t) k;
                    EXPECT_EQ (firstBitDifference (&taps.lastOutput[k], &plain.lastOutput[k], 1), -1) << "tap " << k;

                    for (int c = 0; c < numChannels; ++c)
                    {
                        const auto highState = plain.highPasses[tap].getState (c);
                        const auto lowState = plain.lowPasses[tap].getState (c);
                        EXPECT_EQ (firstBitDifference (&taps.highPassState[c][k], &highState, 1), -1) << "tap " << k;
                        EXPECT_EQ (firstBitDifference (&taps.lowPassState[c][k], &lowState, 1), -1) << "tap " << k;
                    }

                    for (int c = 0; c < 2; ++c)
                    {
                        EXPECT_EQ (lines[tap].getPosition (c), plainLines[tap].getPosition (c)) << "tap " << k;
                        EXPECT_EQ (firstBitDifference (lines[tap].channelData (c), plainLines[tap].channelData (c),
                                                       maximumDelay + 1),
                                   -1)
                            << "tap " << k << ", channel " << c;
                    }
                }
            }
        }
    }

    hwy::SetSupportedTargetsForTest (0);
}

//==============================================================================
/** The whole effects stage with every shortcut against one that takes none,
    while the controls move between sub-blocks: delay times that glide and
    stand, synced taps under a tempo change, cutoffs, pans and levels,
    Colour's amounts and Space's swirl. */
class EffectShortcuts : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<EffectsFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override { fixture->restoreDefaults(); }

    struct Change
    {
        juce::String id;
        float value;
    };

    /** Renders noise in pieces, applying one list of changes after each
        piece; shortcuts on or off. */
    static StereoSignal play (bool shortcuts, const std::vector<std::vector<Change>>& changesAfterPieces,
                              float bpmAfterFirst, int blockSize = EffectsFixture::subBlock, int numChannels = 2,
                              int piece = 9000)
    {
        fixture->restoreDefaults();

        for (const auto& change : changesAfterPieces.front())
            fixture->set (change.id, change.value);

        fixture->buildStage (48000.0);
        auto& stage = fixture->stage();
        stage.getColour().setShortcutsTaken (shortcuts);
        stage.getTime().setShortcutsTaken (shortcuts);
        stage.getSpace().setShortcutsTaken (shortcuts);

        const auto pieces = (int) changesAfterPieces.size();
        StereoSignal all (piece * pieces);
        const auto noise = yev::test::whiteNoise (piece * pieces, 0.4f, 5);

        for (int p = 0; p < pieces; ++p)
        {
            StereoSignal signal (piece);
            std::copy_n (noise.begin() + p * piece, piece, signal.left.begin());
            std::copy_n (noise.rbegin() + p * piece, piece, signal.right.begin());

            // Some pieces silent after the first sound, so tails run alone.
            if (p % 3 == 2)
                signal = StereoSignal (piece);

            fixture->render (signal, blockSize, numChannels);
            std::copy (signal.left.begin(), signal.left.end(), all.left.begin() + p * piece);
            std::copy (signal.right.begin(), signal.right.end(), all.right.begin() + p * piece);

            if (p + 1 < pieces)
            {
                for (const auto& change : changesAfterPieces[(size_t) p + 1])
                    fixture->set (change.id, change.value);

                if (p == 0)
                {
                    fixture->timeInfo().setBpm (bpmAfterFirst, juce::dontSendNotification);
                    fixture->timeInfo().notifyListeners();
                }

                fixture->settle();
            }
        }

        return all;
    }

    static void expectSameWithAndWithout (const std::vector<std::vector<Change>>& changes, float bpmAfterFirst = 120.0f,
                                          int blockSize = EffectsFixture::subBlock, int numChannels = 2,
                                          int piece = 9000)
    {
        const auto reference = play (false, changes, bpmAfterFirst, blockSize, numChannels, piece);
        const auto shortcut = play (true, changes, bpmAfterFirst, blockSize, numChannels, piece);

        for (int c = 0; c < numChannels; ++c)
            EXPECT_EQ (firstBitDifference (shortcut.channel (c).data(), reference.channel (c).data(), reference.size()), -1)
                << "channel " << c << ", blocks of " << blockSize << ", " << numChannels << " channel(s)";
    }

    static inline std::unique_ptr<EffectsFixture> fixture;
};

TEST_F (EffectShortcuts, FourTapsWhoseTimesGlideAndStandPlayAsWorkedOutEverySample)
{
    const auto tap = [] (int k, const juce::String& suffix) { return IDs::tapPrefixes[k] + suffix; };

    expectSameWithAndWithout ({
        { { IDs::timeOffOn, 1.0f }, { tap (0, IDs::Tap::delayTime), 0.2f }, { tap (1, IDs::Tap::delayTime), 0.35f },
          { tap (2, IDs::Tap::delayTime), 0.05f }, { tap (3, IDs::Tap::delayTime), 0.5f },
          { tap (0, IDs::Tap::feedback), 0.6f }, { tap (3, IDs::Tap::feedback), 0.4f }, { IDs::timeLevel, 0.7f } },
        // One tap glides while the others stand; pans and a cutoff move.
        { { tap (1, IDs::Tap::delayTime), 0.3f }, { tap (2, IDs::Tap::pan), 0.9f }, { IDs::timeLowpassCutoff, 3000.0f } },
        {},
        // Every tap glides at once, a level and the high-pass change.
        { { tap (0, IDs::Tap::delayTime), 0.25f }, { tap (1, IDs::Tap::delayTime), 0.1f },
          { tap (2, IDs::Tap::delayTime), 0.15f }, { tap (3, IDs::Tap::delayTime), 0.45f },
          { tap (3, IDs::Tap::tapLevel), 0.2f }, { IDs::timeHighpassCutoff, 400.0f } },
        {},
        {},
    });
}

/** "One Tap" runs its four taps side by side in vector lanes; "One Loop"
    and the plain path run them one by one. Both modes, on every vector
    target the processor runs, in calls of 1, 2, an odd number and a whole
    sub-block of samples, stereo and mono: taps gliding from the start,
    then standing, one gliding again with a feedback above unity held by
    the limit, the line's end wrapping under the reads, and silence after. */
TEST_F (EffectShortcuts, TapsSideBySidePlayAsOneByOneInEachModeCallLengthAndVectorTarget)
{
    const auto tap = [] (int k, const juce::String& suffix) { return IDs::tapPrefixes[k] + suffix; };
    for (const auto mode : { 0.0f, 1.0f })
    {
        const std::vector<std::vector<Change>> changes {
            { { IDs::timeOffOn, 1.0f }, { IDs::timeMode, mode }, { tap (0, IDs::Tap::delayTime), 0.1f },
              { tap (1, IDs::Tap::delayTime), 0.02f }, { tap (2, IDs::Tap::delayTime), 0.0f },
              { tap (3, IDs::Tap::delayTime), 0.3f }, { tap (0, IDs::Tap::feedback), 0.8f },
              { tap (1, IDs::Tap::feedback), 1.1f }, { tap (2, IDs::Tap::pan), 0.0f }, { tap (3, IDs::Tap::pan), 1.0f },
              { tap (0, IDs::Tap::tapLevel), 0.9f }, { tap (1, IDs::Tap::tapLevel), 0.3f },
              { tap (2, IDs::Tap::tapLevel), 0.6f }, { IDs::timeLoopFeedback, 0.9f }, { IDs::timeLevel, 0.8f } },
            {},
            {},
            { { tap (2, IDs::Tap::delayTime), 0.07f }, { IDs::timeHighpassCutoff, 300.0f } },
            {},
            {},
        };

        for (const auto target : hwy::SupportedAndGeneratedTargets())
        {
            SCOPED_TRACE (std::string ("target ") + hwy::TargetName (target) + (mode == 0.0f ? ", One Tap" : ", One Loop"));
            hwy::SetSupportedTargetsForTest (target);
            for (const auto blockSize : { 1, 2, 23, EffectsFixture::subBlock })
                for (const auto numChannels : { 2, 1 })
                    expectSameWithAndWithout (changes, 120.0f, blockSize, numChannels, 5000);
        }

        hwy::SetSupportedTargetsForTest (0);
    }
}

TEST_F (EffectShortcuts, TheLoopAndSyncedTapsUnderATempoChangePlayAsWorkedOutEverySample)
{
    const auto tap = [] (int k, const juce::String& suffix) { return IDs::tapPrefixes[k] + suffix; };

    expectSameWithAndWithout (
        {
            { { IDs::timeOffOn, 1.0f }, { IDs::timeMode, 1.0f }, { IDs::timeSync, 1.0f },
              { tap (0, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.25f) },
              { tap (1, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.5f) },
              { tap (2, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.125f) },
              { tap (3, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.75f) }, { IDs::timeLoopFeedback, 0.7f },
              { IDs::timeLevel, 0.6f } },
            // The tempo changes after this piece with no control moving.
            {},
            {},
            { { IDs::timeMode, 0.0f }, { tap (1, IDs::Tap::feedback), 0.5f } },
            {},
            {},
        },
        97.0f);
}

TEST_F (EffectShortcuts, ColourAndSpaceWithMovingControlsPlayAsWorkedOutEveryChunk)
{
    expectSameWithAndWithout ({
        { { IDs::colourOffOn, 1.0f }, { IDs::colourMix, 0.8f }, { IDs::colourCrispLowFrequencyMix, 0.4f },
          { IDs::colourDustHighFrequencyMix, 0.3f }, { IDs::colourPressLowFrequencyMix, 0.5f },
          { IDs::spaceOffOn, 1.0f }, { IDs::spaceGrainCount, 12.0f }, { IDs::spaceSwirlDepth, 0.8f },
          { IDs::spaceSwirlRate, 0.9f }, { IDs::spaceDiffusion, 0.6f }, { IDs::spaceLevel, 0.6f } },
        { { IDs::colourCrossoverFrequency, 0.7f }, { IDs::colourCrispHighFrequencyMix, 0.6f },
          { IDs::spaceSwirlDirection, 1.0f }, { IDs::spaceGrainSize, 0.9f } },
        {},
        { { IDs::colourPressHighFrequencyMix, 0.7f }, { IDs::spaceSwirlRate, 0.2f }, { IDs::spaceReverse, 1.0f },
          { IDs::spaceFeedback, 0.6f } },
        {},
        {},
    });
}

//==============================================================================
/** Pairs of sweeps to run side by side against each run on its own: every
    mode, free and synced, through their fade-ins, the two sweeps of a pair
    in different modes and periods. */
struct SweepPair
{
    yev::test::LfoSweep first, second;

    /** Two LFOs set up as the first sweep and two as the second. */
    void setUp (brenvo::Basic_LFO& firstA, brenvo::Basic_LFO& firstB, brenvo::Basic_LFO& secondA,
                brenvo::Basic_LFO& secondB) const
    {
        first.applyTo (firstA);
        first.applyTo (firstB);
        second.applyTo (secondA);
        second.applyTo (secondB);
    }
};

const SweepPair sweepPairs[] {
    { { brenvo::Basic_LFO::sine, false, 10.0f, 0.1f }, { brenvo::Basic_LFO::sine, false, 11.3f, 0.1f } },
    { { brenvo::Basic_LFO::sine, false, 0.05f, 0.5f }, { brenvo::Basic_LFO::square, false, 0.7f, 2.0f } },
    { { brenvo::Basic_LFO::sampleAndHold, false, 0.011f, 0.3f }, { brenvo::Basic_LFO::sine, true, 0.25f, 0.1f } },
    { { brenvo::Basic_LFO::square, true, 1.0f, 1.0f }, { brenvo::Basic_LFO::sampleAndHold, true, 0.5f, 0.2f } },
};

/** Space's two swirl sweeps skipping side by side against each run on its
    own, sample by sample. */
TEST (SwirlSweepPair, SkippedTogetherPlaysOnAsEachRunAlone)
{
    const auto tables = brenvo::Wavetables::getShared();

    for (const auto& pair : sweepPairs)
    {
        SCOPED_TRACE (testing::Message() << "modes " << pair.first.mode << " and " << pair.second.mode);

        brenvo::Basic_LFO ranA { tables.get() }, ranB { tables.get() }, skippedA { tables.get() }, skippedB { tables.get() };
        pair.setUp (ranA, skippedA, ranB, skippedB);

        for (const auto length : { 1, 64, 4096, 100000 })
        {
            for (int i = 0; i < length; ++i)
            {
                ranA.getNextSample();
                ranB.getNextSample();
            }

            brenvo::Basic_LFO::skip (skippedA, skippedB, length);

            for (int i = 0; i < 256; ++i)
            {
                const float expected[2] { ranA.getNextSample(), ranB.getNextSample() };
                const float got[2] { skippedA.getNextSample(), skippedB.getNextSample() };
                ASSERT_EQ (firstBitDifference (got, expected, 2), -1) << "after " << length << ", sample " << i;
            }
        }
    }
}

/** The two sweeps rendered side by side give, sample by sample, what each
    gives alone, through their fade-ins and over calls of one sample, two,
    odd lengths and long runs; and play on alike afterwards. */
TEST (SwirlSweepPair, RenderedTogetherGivesWhatEachGivesAlone)
{
    const auto tables = brenvo::Wavetables::getShared();

    for (const auto& pair : sweepPairs)
    {
        SCOPED_TRACE (testing::Message() << "modes " << pair.first.mode << " and " << pair.second.mode);

        brenvo::Basic_LFO ranA { tables.get() }, ranB { tables.get() }, renderedA { tables.get() },
            renderedB { tables.get() };
        pair.setUp (ranA, renderedA, ranB, renderedB);

        std::vector<float> gotA, gotB, expectedA, expectedB;
        int total = 0;

        for (const auto length : { 1, 2, 7, 64, 33, 4096, 1, 30000 })
        {
            gotA.resize ((size_t) length);
            gotB.resize ((size_t) length);
            expectedA.resize ((size_t) length);
            expectedB.resize ((size_t) length);

            brenvo::Basic_LFO::render (renderedA, renderedB, gotA.data(), gotB.data(), length);

            for (size_t i = 0; i < (size_t) length; ++i)
            {
                expectedA[i] = ranA.getNextSample();
                expectedB[i] = ranB.getNextSample();
            }

            ASSERT_EQ (firstBitDifference (gotA.data(), expectedA.data(), length), -1) << "first, from " << total;
            ASSERT_EQ (firstBitDifference (gotB.data(), expectedB.data(), length), -1) << "second, from " << total;
            total += length;
        }

        for (int i = 0; i < 256; ++i)
        {
            const float expected[2] { ranA.getNextSample(), ranB.getNextSample() };
            const float got[2] { renderedA.getNextSample(), renderedB.getNextSample() };
            ASSERT_EQ (firstBitDifference (got, expected, 2), -1) << "afterwards, sample " << i;
        }
    }
}
} // namespace
