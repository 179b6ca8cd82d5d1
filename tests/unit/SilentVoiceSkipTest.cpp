#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "modulation/Basic_LFO.h"
#include "modulation/FloatSteps.h"
#include "modulation/InterpOscillator.h"
#include "modulation/LineGenerator.h"
#include "modulation/ModulationComplex.h"
#include "modulation/ModulationIDs.h"
#include "modulation/ModulationSlot.h"
#include "modulation/Modulators.h"
#include "modulation/TimeInfoProvider.h"
#include "modulation/Wavetables.h"
#include "modulation/SourceFactory.h"
#include "modulation/YEV_NoiseLFO.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/BitCompare.h"
#include "support/LfoSweep.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

/*  What a silent instrument leaves out must not change a bit of what it
    plays next: the runs of float additions taken at once against the same
    additions one by one (LFO phases at every rate, tempo-synced or not, the
    noise LFO's hold counter), a silent voice's skipped LFO and noise LFO
    passes against passes rendered, and a whole processor that idles and then plays against
    one that renders every voice all along. */

namespace
{
namespace IDs = ParameterIDs;

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** The two sources wrote the same bits over the sub-block. */
testing::AssertionResult sameOutputs (const Modulation::Source& a, const Modulation::Source& b, int length, int block)
{
    for (int i = 0; i < length; ++i)
        if (! sameBits (a.getOutputValue (i), b.getOutputValue (i)))
            return testing::AssertionFailure() << "block " << block << " sample " << i << ": " << a.getOutputValue (i) << " against " << b.getOutputValue (i);

    return testing::AssertionSuccess();
}

/** The additions one by one, as the loops they replace took them. */
int stepsOneByOne (float& value, float step, int n, float stopAt)
{
    for (int i = 0; i < n; ++i)
    {
        value += step;

        if (value >= stopAt)
            return i + 1;
    }

    return n;
}

float phaseOneByOne (float phase, float step, int n)
{
    for (int i = 0; i < n; ++i)
    {
        phase += step;

        if (phase > 2048.0f)
            phase -= 2048.0f;
    }

    return phase;
}

/** Binds each source to the streams (one value per stream, filled over a
    sub-block), prepares it at 48 kHz and has the tempo tell it the rate. */
template <typename SourceType, size_t numStreams, size_t length>
void prepareAlike (std::initializer_list<SourceType*> sources, std::array<std::array<float, length>, numStreams>& streams,
                   TimeInfoProvider& timeInfo, float bpm)
{
    for (auto* source : sources)
    {
        for (size_t s = 0; s < numStreams; ++s)
            source->setStream (s, streams[s].data());

        source->prepare (48000.0f, (int) length);
        timeInfo.addListener (source);
    }

    timeInfo.setSampleRate (48000.0f);
    timeInfo.setBpm (bpm, juce::dontSendNotification);
    timeInfo.notifyListeners();
}

/** A noise LFO's streams over a 64-sample sub-block, one value each. */
std::array<std::array<float, 64>, Modulation::YEV_NoiseLFO::numStreams> noiseLfoStreams (float rate, float sync, float slew,
                                                                                         float bitcrush, float retrigger)
{
    using N = Modulation::YEV_NoiseLFO;
    std::array<std::array<float, 64>, N::numStreams> streams {};
    streams[N::rateStream].fill (rate);
    streams[N::syncStream].fill (sync);
    streams[N::slewStream].fill (slew);
    streams[N::bitcrushStream].fill (bitcrush);
    streams[N::retriggerStream].fill (retrigger);
    return streams;
}

/** The LFO increment of the free rate law at a sample rate. */
float lfoIncrement (float rate, float sampleRate)
{
    return std::min (2048.0f / sampleRate * (0.02f * std::pow (3000.0f, rate)), 1024.0f);
}

TEST (SilentVoiceSkip, RunsOfAdditionsEndWhereSingleAdditionsEnd)
{
    struct Case
    {
        const char* name;
        float start, step, stopAt;
        int n;
    };

    // A step that falls exactly half-way between two grid values of a range
    // (0.75 at [4, 8), whose grid is 0.5) rounds by the parity of the value;
    // at 2^24 an added 1 rounds away and the counter stands still; a value
    // below 1 crosses many ranges; a stop can fall inside a range.
    const Case cases[] {
        { "hold counter from 0", 0.0f, 1.0f, 1.0e9f, 300000 },
        { "hold counter with a fraction", 0.3f, 1.0f, 48000.5f, 100000 },
        { "counter stops at the hold", 10.25f, 1.0f, 4000.0f, 100000 },
        { "counter past 2^24 stands still", 16777215.0f, 1.0f, 3.0e7f, 1000 },
        { "half-grid step", 4.0f, 0.75f, 1.0e6f, 20000 },
        { "half-grid step from an odd value", 4.5f, 0.75f, 1.0e6f, 20000 },
        { "step below half the grid", 4096.0f, 0.0001f, 1.0e6f, 20000 },
        { "tiny value, coarse step", 1.0e-7f, 0.3f, 2048.0f, 20000 },
        { "stop inside a range", 0.0f, 0.0123f, 1000.0f, 200000 },
        { "subnormal value and step", 1.0e-40f, 3.0e-42f, 1.0e-30f, 20000 },
        { "subnormal value into the normal ranges", 1.0e-39f, 1.0e-39f, 1.0e-30f, 20000 },
        { "largest range", 3.0e38f, 5.0e31f, 3.4e38f, 100000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (const auto n : { 1, 2, 3, 31, 32, c.n })
        {
            auto jumped = c.start;
            auto stepped = c.start;
            const auto takenJumped = FloatSteps::advanceUntil (jumped, c.step, n, c.stopAt);
            const auto takenStepped = stepsOneByOne (stepped, c.step, n, c.stopAt);

            ASSERT_EQ (takenJumped, takenStepped) << "n " << n;
            ASSERT_TRUE (sameBits (jumped, stepped)) << "n " << n << ": " << jumped << " against " << stepped;
        }
    }
}

TEST (SilentVoiceSkip, LfoPhaseRunsMatchSingleStepsAtEveryRate)
{
    // Free rates over the whole law at the host rates, plus tempo divisions
    // (one cycle in so many samples), from phases in every part of the table.
    std::vector<float> increments;

    for (const auto sampleRate : { 44100.0f, 48000.0f, 96000.0f })
        for (int r = 0; r <= 64; ++r)
            increments.push_back (lfoIncrement ((float) r / 64.0f, sampleRate));

    for (const auto samplesPerCycle : { 1.0f, 3.0f, 750.0f, 24000.0f, 1.5e6f, 9.6e6f })
        increments.push_back (std::min (2048.0f / samplesPerCycle, 1024.0f));

    for (const auto step : increments)
    {
        for (const auto start : { 0.0f, 1.0e-3f, 0.5f, 1023.99f, 2047.9f, 2048.0f })
        {
            for (const auto n : { 1, 32, 4097, 65536, 400000 })
            {
                const auto stepped = phaseOneByOne (start, step, n);
                const auto jumped = InterpOscillator::phaseAfter (start, step, n);
                ASSERT_TRUE (sameBits (stepped, jumped)) << "step " << step << " from " << start << " n " << n
                                                         << ": " << jumped << " against " << stepped;
            }
        }
    }
}

//==============================================================================
/** Two noise LFOs on the same streams and noise tap: one processes sample
    by sample (every addition of its hold counter single), the other in
    control chunks. */
TEST (SilentVoiceSkip, NoiseLfoHoldCounterRunsMatchSampleBySample)
{
    using N = Modulation::YEV_NoiseLFO;
    constexpr int subBlock = 64;

    struct Case
    {
        const char* name;
        float rate, sync, slew, bitcrush;
        double bpm;
    };

    const Case cases[] {
        { "slowest free rate", 0.0f, 0.0f, 0.0f, 16.0f, 120.0 },
        { "middle rate with slew", 0.49f, 0.0f, 1.0f, 16.0f, 120.0 },
        { "fast rate", 0.95f, 0.0f, 0.2f, 4.0f, 120.0 },
        { "synced", 0.3f, 1.0f, 0.0f, 16.0f, 97.0 },
        { "synced slow tempo", 0.9f, 1.0f, 0.5f, 8.0f, 30.0 },
    };

    std::array<float, subBlock> noise {};

    for (int i = 0; i < subBlock; ++i)
        noise[(size_t) i] = std::sin ((float) i * 1.7f) * 0.9f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto streams = noiseLfoStreams (c.rate, c.sync, c.slew, c.bitcrush, 0.0f);

        TimeInfoProvider timeInfo { false };
        N single, chunked;
        single.setNoiseTable (noise.data());
        chunked.setNoiseTable (noise.data());
        prepareAlike ({ &single, &chunked }, streams, timeInfo, (float) c.bpm);

        // Long enough for several holds at the slowest rate (50 s).
        for (int block = 0; block < 48000 * 120 / subBlock; ++block)
        {
            for (int i = 0; i < subBlock; ++i)
                single.process (i, 1);

            chunked.process (0, 32);
            chunked.process (32, 32);

            ASSERT_TRUE (sameOutputs (single, chunked, subBlock, block));
        }

        timeInfo.removeListener (&single);
        timeInfo.removeListener (&chunked);
    }
}

//==============================================================================
/** Two noise LFOs on the same streams and noise tap: one processes every
    pass of a silence, the other, a silent voice's, skips the passes it may;
    then a note starts on both, the tap fills with fresh noise and both play
    on. What the parameters read at each pass and every sample after the
    note must agree. */
TEST (SilentVoiceSkip, SkippedNoiseLfoPassesPlayTheSameAfterTheNextNote)
{
    using N = Modulation::YEV_NoiseLFO;
    constexpr int subBlock = 64;

    enum class Tap
    {
        none,
        zeros,
        oneLevel,
        noise
    };

    struct Case
    {
        const char* name;
        float rate, sync, slew, bitcrush, retrigger;
        Tap tap;
        int silentBlocks;
        bool restExpected;
    };

    // At rest on a tap of zeros or of values that all round to one level the
    // passes are skipped (past the point where the counted steps are taken
    // on the way, and across a tempo change); a tap whose takes differ, or a
    // slew still on its way, keeps every pass.
    const Case cases[] {
        { "no tap", 0.5f, 0.0f, 0.0f, 16.0f, 0.0f, Tap::none, 700, true },
        { "zeros, fast rate, long silence", 0.97f, 0.0f, 0.3f, 16.0f, 0.0f, Tap::zeros, 5000, true },
        { "zeros, retrigger", 0.6f, 0.0f, 0.0f, 8.0f, 1.0f, Tap::zeros, 1500, true },
        { "one level, synced", 0.4f, 1.0f, 1.0f, 4.0f, 0.0f, Tap::oneLevel, 2500, true },
        { "one level, synced slew, retrigger", 0.8f, 1.0f, 0.95f, 4.0f, 1.0f, Tap::oneLevel, 2500, true },
        { "slowest rate", 0.0f, 0.0f, 1.0f, 16.0f, 0.0f, Tap::zeros, 3000, true },
        { "noise on the tap", 0.9f, 0.0f, 0.9f, 16.0f, 0.0f, Tap::noise, 800, false },
        { "slew still on its way", 0.9f, 0.0f, 0.001f, 4.0f, 0.0f, Tap::oneLevel, 300, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        std::array<float, subBlock> tap {};

        for (int i = 0; i < subBlock; ++i)
            tap[(size_t) i] = c.tap == Tap::noise ? std::sin ((float) i * 1.7f) * 0.9f
                              : c.tap == Tap::oneLevel ? 0.26f + 0.001f * (float) (i % 7)
                                                       : 0.0f;

        auto streams = noiseLfoStreams (c.rate, c.sync, c.slew, c.bitcrush, c.retrigger);

        TimeInfoProvider timeInfo { false };
        N rendered, skipped;

        if (c.tap != Tap::none)
        {
            rendered.setNoiseTable (tap.data());
            skipped.setNoiseTable (tap.data());
        }

        prepareAlike ({ &rendered, &skipped }, streams, timeInfo, 120.0f);

        int passesSkipped = 0;

        const auto pass = [&] (int start, int n, bool silent)
        {
            rendered.process (start, n);

            if (silent && skipped.skipRestingPass (start, n))
                ++passesSkipped;
            else
                skipped.process (start, n);

            ASSERT_TRUE (sameBits (rendered.getOutputValue (start), skipped.getOutputValue (start)));
        };

        // A first note sounding, then the silence (with a tempo change in it).
        for (int block = 0; block < 40 + c.silentBlocks; ++block)
        {
            pass (0, 32, block >= 40);
            pass (32, 32, block >= 40);

            if (block == 40 + c.silentBlocks / 2)
            {
                timeInfo.setBpm (131.0f, juce::dontSendNotification);
                timeInfo.notifyListeners();
            }
        }

        EXPECT_EQ (passesSkipped > 0, c.restExpected) << passesSkipped << " passes skipped";

        rendered.noteStarted();
        skipped.noteStarted();

        for (int i = 0; i < subBlock; ++i)
            tap[(size_t) i] = std::sin ((float) i * 2.3f + 0.4f) * 0.8f;

        for (int block = 0; block < 400; ++block)
        {
            rendered.process (0, 32);
            rendered.process (32, 32);
            skipped.process (0, 32);
            skipped.process (32, 32);

            ASSERT_TRUE (sameOutputs (rendered, skipped, subBlock, block));
        }

        timeInfo.removeListener (&rendered);
        timeInfo.removeListener (&skipped);
    }
}

//==============================================================================
/** The swirl sweep of a resting Space: an LFO that skips unread samples
    against one whose every sample is worked out, in each mode, free and
    synced, through its fade-in, then read on sample by sample. */
TEST (SilentVoiceSkip, ASkippedSweepPlaysOnAsOneThatRan)
{
    const auto tables = brenvo::Wavetables::getShared();

    const yev::test::LfoSweep cases[] { { brenvo::Basic_LFO::sine, false, 0.37f, 0.5f },
                                        { brenvo::Basic_LFO::square, false, 0.05f, 0.1f },
                                        { brenvo::Basic_LFO::sampleAndHold, false, 0.011f, 2.0f },
                                        { brenvo::Basic_LFO::sine, true, 0.25f, 0.1f },
                                        { brenvo::Basic_LFO::sampleAndHold, true, 1.0f, 0.3f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << (c.synced ? ", synced" : ""));

        brenvo::Basic_LFO ran { tables.get() }, skipped { tables.get() };

        c.applyTo (ran);
        c.applyTo (skipped);

        for (const auto length : { 1, 64, 4096, 100000 })
        {
            for (int i = 0; i < length; ++i)
                ran.getNextSample();

            skipped.skip (length);

            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (sameBits (ran.getNextSample(), skipped.getNextSample())) << "after " << length << ", sample " << i;
        }
    }
}

//==============================================================================
/** The swirl's two sweeps resting in pairs, as an idle Space rests them, while
    their period moves (a patch changes the swirl rate): against two that
    step every sample, what they play next is the same to the bit after a
    rest shorter than the replay, and the same to a millionth after longer
    ones. The stretch before a new period matters only while the stretch
    after it is shorter than the replay; two new periods in a short time
    catch the first up on the way. */
TEST (SilentVoiceSkip, ARestingSweepWhosePeriodMovesPlaysOnAsOneThatRan)
{
    using LFO = brenvo::Basic_LFO;
    constexpr auto replay = LFO::restReplay;

    struct Stretch
    {
        int samples;
        float period; // of the first sweep; the second's is 0.65 s longer, as in the swirl
    };

    struct Case
    {
        const char* name;
        std::vector<Stretch> stretches;
    };

    const Case cases[] {
        { "one period", { { 1000, 0.05f } } },
        { "a new period in a short rest", { { 100, 0.05f }, { 100, 0.06f } } },
        { "three periods in a short rest", { { 64, 0.05f }, { 64, 0.06f }, { 64, 0.045f } } },
        { "a short stretch after a long one", { { 1000, 0.05f }, { 128, 0.06f } } },
        { "a long stretch after a long one", { { 1000, 0.05f }, { 3000, 0.06f } } },
        { "a long stretch after a short one", { { 100, 0.05f }, { 700, 0.07f } } },
        { "two new periods, the first briefly", { { 600, 0.05f }, { 64, 0.06f }, { 512, 0.045f } } },
        { "two new periods, both briefly", { { 600, 0.05f }, { 20, 0.06f }, { 20, 0.045f } } },
        { "two new periods, the first at length", { { 600, 0.05f }, { 400, 0.06f }, { 20, 0.045f } } },
        { "back to the first period", { { 300, 0.05f }, { 100, 0.06f }, { 50, 0.05f } } },
    };

    const auto tables = brenvo::Wavetables::getShared();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A sweep that has run for a while, its smoother well behind a fast sine.
        LFO ranA { tables.get() }, ranB { tables.get() }, restedA { tables.get() }, restedB { tables.get() };

        for (auto* lfo : { &ranA, &ranB, &restedA, &restedB })
        {
            lfo->prepare (48000.0f);
            lfo->setMode (LFO::sine);
            lfo->setPeriod (lfo == &ranA || lfo == &restedA ? 0.05f : 0.7f);
        }

        LFO::skip (ranA, ranB, 5000);
        LFO::skip (restedA, restedB, 5000);

        int rested = 0;

        for (const auto& stretch : c.stretches)
        {
            ranA.setPeriod (stretch.period);
            ranB.setPeriod (stretch.period + 0.65f);
            restedA.setPeriod (stretch.period);
            restedB.setPeriod (stretch.period + 0.65f);

            // In sub-blocks, as the Space rests them.
            for (int done = 0; done < stretch.samples; done += 64)
            {
                const auto n = std::min (64, stretch.samples - done);
                LFO::skip (ranA, ranB, n);
                LFO::rest (restedA, restedB, n);
            }

            rested += stretch.samples;
        }

        std::array<float, 2 * replay> ranOut {}, ranOutB {}, restedOut {}, restedOutB {};
        LFO::render (ranA, ranB, ranOut.data(), ranOutB.data(), (int) ranOut.size());
        LFO::render (restedA, restedB, restedOut.data(), restedOutB.data(), (int) restedOut.size());

        for (size_t i = 0; i < ranOut.size(); ++i)
        {
            if (rested < replay)
            {
                ASSERT_TRUE (sameBits (ranOut[i], restedOut[i])) << "sample " << i;
                ASSERT_TRUE (sameBits (ranOutB[i], restedOutB[i])) << "sample " << i;
            }
            else
            {
                ASSERT_NEAR (ranOut[i], restedOut[i], 1.0e-6f) << "sample " << i;
                ASSERT_NEAR (ranOutB[i], restedOutB[i], 1.0e-6f) << "sample " << i;
            }
        }
    }
}

//==============================================================================
/** Two LFO voices on one line with the same streams: one renders every pass,
    the other, silent, skips its passes; then a note starts on both. */
TEST (SilentVoiceSkip, SkippedLfoPassesPlayTheSameAfterTheNextNote)
{
    using C = Modulation::Complex;
    constexpr int subBlock = 64;

    struct Case
    {
        const char* name;
        float rate, phase, sync, retrigger;
        int skippedBlocks;
    };

    // Long silences pass the point where the skipped steps are taken on the
    // way; a retrigger drops them; a synced rate follows a tempo change made
    // during the silence.
    const Case cases[] {
        { "slow", 0.1f, 0.0f, 0.0f, 0.0f, 700 },
        { "fast, long silence", 0.97f, 0.35f, 0.0f, 0.0f, 5000 },
        { "middle", 0.49f, 0.0f, 0.0f, 0.0f, 1234 },
        { "retriggered", 0.7f, 0.2f, 0.0f, 1.0f, 3000 },
        { "synced", 0.6f, 0.5f, 1.0f, 0.0f, 2500 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        std::array<std::array<float, subBlock>, C::numStreams> streams {};
        streams[C::rateStream].fill (c.rate);
        streams[C::phaseStream].fill (c.phase);
        streams[C::syncStream].fill (c.sync);
        streams[C::retriggerStream].fill (c.retrigger);
        streams[C::depthStream].fill (0.8f);
        streams[C::polarityStream].fill (1.0f);

        LineGenerator line;
        TimeInfoProvider timeInfo { false };
        C rendered { line }, skipped { line };
        prepareAlike ({ &rendered, &skipped }, streams, timeInfo, 120.0f);

        const auto pass = [&] (int start, int n, bool skip)
        {
            rendered.processBeforePhaseLeavingValueOut (start, n);
            rendered.getOscillator().advancePhase (n);

            if (! (skip && skipped.skipUnreadPass (start, n)))
            {
                skipped.processBeforePhaseLeavingValueOut (start, n);
                skipped.getOscillator().advancePhase (n);
            }

            // A reader that asks anyway gets the value the pass left out.
            ASSERT_TRUE (sameBits (rendered.getFirstSample (start), skipped.getFirstSample (start)));
        };

        for (int block = 0; block < c.skippedBlocks; ++block)
        {
            pass (0, 32, block > 0);
            pass (32, 32, true);

            if (block == c.skippedBlocks / 2)
            {
                timeInfo.setBpm (131.0f, juce::dontSendNotification);
                timeInfo.notifyListeners();
            }
        }

        rendered.noteStarted();
        skipped.noteStarted();

        for (int block = 0; block < 200; ++block)
        {
            rendered.process (0, subBlock);
            skipped.process (0, subBlock);

            ASSERT_TRUE (sameOutputs (rendered, skipped, subBlock, block));
        }

        timeInfo.removeListener (&rendered);
        timeInfo.removeListener (&skipped);
    }
}

//==============================================================================
/** A slot of 16 voices whose sources read one set of streams (one value per
    stream over a 64-sample sub-block) and, for noise LFOs, one noise tap. */
struct StreamedSlot
{
    StreamedSlot (int slotId, std::array<std::array<float, 64>, Modulation::Slot::maxStreamParameters>& streams,
                  const float* tap)
        : slot (slotId)
    {
        slot.setOnlyFirstSamplesRead (true);

        for (auto* source : slot.getSourceList (slot.getSourceType()))
        {
            if (auto* linker = dynamic_cast<ParameterStreamLinker*> (source))
                for (size_t s = 0; s < linker->getNumStreams(); ++s)
                    linker->setStream (s, streams[s].data());

            if (auto* noiseLfo = Modulation::SourceFactory::asNoiseLfo (source))
                noiseLfo->setNoiseTable (tap);
        }

        slot.setTimeInfoProvider (timeInfo);
        slot.prepare (48000.0f, 64);
        setBpm (120.0f);
    }

    void setBpm (float bpm)
    {
        timeInfo.setSampleRate (48000.0f);
        timeInfo.setBpm (bpm, juce::dontSendNotification);
        timeInfo.notifyListeners();
    }

    TimeInfoProvider timeInfo { false };
    Modulation::Slot slot;
};

/** Every voice's value at the pass's first sample, as a reader would get it. */
testing::AssertionResult sameFirstSamples (const Modulation::Slot& a, const Modulation::Slot& b, int start, int block)
{
    for (int voice = 0; voice < Modulation::Slot::numVoices; ++voice)
        if (! sameBits (a.getSourceValue (voice, start), b.getSourceValue (voice, start)))
            return testing::AssertionFailure() << "block " << block << " start " << start << " voice " << voice << ": "
                                               << a.getSourceValue (voice, start) << " against " << b.getSourceValue (voice, start);

    return testing::AssertionSuccess();
}

/** Two slots alike: in one every voice is silent, so that once a pass has
    skipped them all the next ones are counted once for all voices; in the
    other every voice counts as sounding and renders each pass. Through a
    silence with a tempo change, a new line, a voice that sounds for a while
    and a kind change in it, then a note: what every voice gives at each
    pass's first sample, and every sample of the note's voice, must agree
    bit for bit. */
TEST (SilentVoiceSkip, PassesCountedOnceForEveryVoicePlayTheSameAfterTheNextNote)
{
    using C = Modulation::Complex;
    using N = Modulation::YEV_NoiseLFO;
    constexpr int subBlock = 64;

    struct Case
    {
        const char* name;
        int slotId;
        std::vector<std::pair<int, float>> streamValues;
        int silentBlocks;
    };

    // Silences of 2,500 blocks pass the point where every source takes its
    // share of the counted steps on the way.
    const Case cases[] {
        { "LFO, slow free rate", Modulation::LfoBSlot, { { C::rateStream, 0.1f }, { C::depthStream, 0.8f }, { C::polarityStream, 1.0f } }, 2500 },
        { "LFO, fast, phase offset, retrigger", Modulation::LfoCSlot,
          { { C::rateStream, 0.97f }, { C::phaseStream, 0.35f }, { C::retriggerStream, 1.0f }, { C::depthStream, 0.6f } }, 2500 },
        { "LFO, synced", Modulation::LfoASlot, { { C::rateStream, 0.6f }, { C::syncStream, 1.0f }, { C::depthStream, 1.0f } }, 1200 },
        { "noise LFO, free", Modulation::NoiseLfoSlot,
          { { N::rateStream, 0.9f }, { N::slewStream, 0.3f }, { N::bitcrushStream, 16.0f } }, 2500 },
        { "noise LFO, synced, retrigger", Modulation::NoiseLfoSlot,
          { { N::rateStream, 0.4f }, { N::syncStream, 1.0f }, { N::slewStream, 0.9f }, { N::bitcrushStream, 4.0f }, { N::retriggerStream, 1.0f } }, 1200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        std::array<std::array<float, subBlock>, Modulation::Slot::maxStreamParameters> streams {};

        for (const auto& [stream, value] : c.streamValues)
            streams[(size_t) stream].fill (value);

        // Each voice's noise LFO takes from its own voice's noise, which
        // moves only while that voice sounds: voice 3's is the one that will.
        std::array<float, subBlock> tap {}, voice3Tap {};
        StreamedSlot counted { c.slotId, streams, tap.data() }, rendered { c.slotId, streams, tap.data() };
        counted.slot.setSoundingVoices (0u);

        for (auto* s : { &counted, &rendered })
            if (auto* noiseLfo = Modulation::SourceFactory::asNoiseLfo (s->slot.getSourceList (s->slot.getSourceType())[3]))
                noiseLfo->setNoiseTable (voice3Tap.data());

        const auto kind = counted.slot.getSourceType();
        int passesCounted = 0;
        int block = 0;

        const auto play = [&] (int numBlocks)
        {
            for (const auto end = block + numBlocks; block < end; ++block)
            {
                for (const auto start : { 0, 32 })
                {
                    counted.slot.process (start, 32);
                    rendered.slot.process (start, 32);
                    passesCounted += counted.slot.countedForEveryVoice() ? 1 : 0;
                    ASSERT_TRUE (sameFirstSamples (counted.slot, rendered.slot, start, block));
                }
            }
        };

        const auto both = [&] (auto&& change)
        {
            change (counted);
            change (rendered);
        };

        play (c.silentBlocks / 2);
        both ([] (StreamedSlot& s) { s.setBpm (131.0f); });
        play (c.silentBlocks / 4);
        both ([] (StreamedSlot& s) { s.slot.getLine().setTriangle(); });
        play (c.silentBlocks / 4);

        // Voice 5 sounds for a while and falls silent again; the slot shows
        // another kind for a few blocks.
        both ([] (StreamedSlot& s) { s.slot.noteStarted (5, 64, 0.7f); });
        counted.slot.setSoundingVoices (1u << 5);
        play (40);
        counted.slot.setSoundingVoices (0u);
        play (300);
        both ([] (StreamedSlot& s) { s.slot.setSourceType (Modulation::modWheelKind); });
        play (3);
        both ([kind] (StreamedSlot& s) { s.slot.setSourceType (kind); });
        play (300);

        EXPECT_GT (passesCounted, c.silentBlocks) << "the silence was counted once for every voice";

        // A note on voice 3, and a mapping that reads every voice from now on.
        both ([] (StreamedSlot& s)
        {
            s.slot.noteStarted (3, 60, 0.8f);
            s.slot.readerAdded();
        });
        counted.slot.setSoundingVoices (1u << 3);

        for (int i = 0; i < subBlock; ++i)
            voice3Tap[(size_t) i] = std::sin ((float) i * 2.3f + 0.4f) * 0.8f;

        const auto firstAfterNote = block;
        play (200);

        for (const auto start : { 0, 32 })
        {
            counted.slot.process (start, 32);
            rendered.slot.process (start, 32);
        }

        ASSERT_TRUE (sameOutputs (*counted.slot.getSource (3), *rendered.slot.getSource (3), subBlock, firstAfterNote));
    }
}

//==============================================================================
/** The processor idles (every voice silent, LFO B and C running unread,
    the noise LFOs of the voices never played resting on their empty taps),
    then LFO B, LFO C and the noise LFO are mapped and notes play: the same
    sound, bit for bit, as a processor whose voices all count as sounding.
    The LFOs move the oscillators' levels, so that their phases are heard
    (the test's sine tables sound alike at every waveshape). */
juce::AudioBuffer<float> idleThenPlay (bool skipSilent)
{
    yev::test::ProcessorHarness harness;
    auto& parameters = harness.processor().getParameters();
    auto& tree = parameters.getValueTreeState();
    const auto set = [&tree] (const juce::String& id, float value) { yev::test::setPlainValue (tree, id, value); };

    set (IDs::voices, 16.0f);
    set (IDs::oscAGain, 0.7f);
    set (IDs::oscBGain, 0.7f);
    set (IDs::filterBOffOn, 1.0f);
    set (IDs::LFO::prefixB + IDs::LFO::rate, 0.83f);
    set (IDs::LFO::prefixC + IDs::LFO::rate, 0.31f);
    set (IDs::LFO::prefixC + IDs::LFO::phase, 0.4f);
    set (IDs::noiseLfoSampleAndHoldRate, 0.8f);
    set (IDs::noiseLfoSlew, 0.6f);
    set (IDs::noiseLfoRetrigger, 1.0f);

    harness.prepare (48000.0, 64);
    harness.useSineWavetables();
    harness.processor().getModulators().setSilentVoicesSkipped (skipSilent);

    // A short note first, so voices have run and fallen silent again.
    juce::MidiBuffer first;
    first.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 90), 10);
    first.addEvent (juce::MidiMessage::noteOff (1, 52), 4000);
    harness.render (48000 * 4, first, 64);

    parameters.getParameter (IDs::oscAGain)->setModAmount (Modulation::LfoBSlot, 0.5f);
    parameters.getParameter (IDs::oscBGain)->setModAmount (Modulation::LfoCSlot, 0.4f);
    parameters.getParameter (IDs::filterBFrequency)->setModAmount (Modulation::NoiseLfoSlot, 0.3f);

    juce::MidiBuffer notes;

    for (int i = 0; i < 6; ++i)
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, 40 + 5 * i, (juce::uint8) (70 + 5 * i)), 37 + i * 1901);
        notes.addEvent (juce::MidiMessage::noteOff (1, 40 + 5 * i), 37 + i * 1901 + 9007);
    }

    return harness.render (48000, notes, 64);
}

TEST (SilentVoiceSkip, AnIdleProcessorPlaysTheSameAfterwards)
{
    const auto reference = idleThenPlay (false);
    const auto skipping = idleThenPlay (true);

    ASSERT_EQ (reference.getNumSamples(), skipping.getNumSamples());

    for (int ch = 0; ch < reference.getNumChannels(); ++ch)
        EXPECT_EQ (yev::test::firstBitDifference (reference.getReadPointer (ch), skipping.getReadPointer (ch), reference.getNumSamples()), -1)
            << "channel " << ch;

    // The comparison is of sound, not of silence.
    EXPECT_GT (reference.getMagnitude (0, reference.getNumSamples()), 0.01f);
}
} // namespace
