#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "modulation/LineGenerator.h"
#include "modulation/ModulationComplex.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/TimeRanges.h"

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int subBlock = 64;
constexpr int chunk = 32;
constexpr float oneHertzRate = 0.48860776f;

/** One LFO voice on its own line, its eight streams held here, registered
    with a time information at 120 bpm / 48 kHz and rendered the way the
    modulators render it: 32-sample chunks of 64-sample sub-blocks. */
struct LfoRig
{
    LfoRig()
    {
        for (size_t s = 0; s < streams.size(); ++s)
            lfo.setStream (s, streams[s].data());

        set (Modulation::Complex::rateStream, oneHertzRate);
        set (Modulation::Complex::sustainStream, 0.7f);
        set (Modulation::Complex::depthStream, 1.0f);

        lfo.prepare (sampleRate, subBlock);
        timeInfo.addListener (&lfo);
        timeInfo.setSampleRate (sampleRate);
        timeInfo.notifyListeners();
    }

    ~LfoRig() { timeInfo.removeListener (&lfo); }

    void set (int stream, float value) { streams[(size_t) stream].fill (value); }

    std::vector<float> render (int numSamples)
    {
        std::vector<float> out;
        out.reserve ((size_t) numSamples);

        for (int done = 0; done < numSamples; done += subBlock)
        {
            for (int start = 0; start < subBlock; start += chunk)
                lfo.process (start, chunk);

            const auto n = std::min (subBlock, numSamples - done);
            out.insert (out.end(), lfo.getOutput(), lfo.getOutput() + n);
        }

        return out;
    }

    LineGenerator line;
    Modulation::Complex lfo { line };
    TimeInfoProvider timeInfo { false };
    std::array<std::array<float, subBlock / chunk>, Modulation::Complex::numStreams> streams {};
};

/** Mean distance in samples between upward crossings of `level`, with
    linear interpolation between samples; 0 when fewer than two crossings. */
double meanPeriod (const std::vector<float>& x, float level)
{
    std::vector<double> crossings;

    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < level && x[i] >= level)
            crossings.push_back ((double) (i - 1) + (double) (level - x[i - 1]) / (double) (x[i] - x[i - 1]));

    if (crossings.size() < 2)
        return 0.0;

    return (crossings.back() - crossings.front()) / (double) (crossings.size() - 1);
}

/** The normalised Rate whose rate division is `beats` long. */
float rateForBeats (float beats)
{
    const auto divisions = TimeRanges::makeRateDivisions();
    const auto n = divisions.values.size();

    for (int i = 0; i < n; ++i)
        if (divisions.values[i] == beats)
            return (float) i / (float) (n - 1);

    ADD_FAILURE() << "no division of " << beats << " beats";
    return 0.0f;
}
} // namespace

//==============================================================================
TEST (Lfo, FreeRateSetsThePeriodOfTheRenderedShape)
{
    struct Case { float rate; double expectedPeriod; double tolerance; };

    // 60 Hz at the top of the law, and the stored default of about 1 Hz. The
    // slow rate advances a float phase by 0.04 positions per sample, whose
    // rounding allows a few hundredths of a percent.
    for (const auto& c : { Case { 1.0f, 800.0, 0.5 }, Case { oneHertzRate, 48000.0, 150.0 } })
    {
        LfoRig rig;
        rig.set (Modulation::Complex::rateStream, c.rate);

        const auto out = rig.render ((int) (c.expectedPeriod * 4.5));
        EXPECT_NEAR (meanPeriod (out, 0.5f), c.expectedPeriod, c.tolerance) << "rate " << c.rate;
        EXPECT_NEAR (*std::max_element (out.begin(), out.end()), 1.0f, 0.01f);
        EXPECT_NEAR (*std::min_element (out.begin(), out.end()), 0.0f, 0.01f);
    }
}

TEST (Lfo, SyncedRateFollowsTheDivisionAndTheTempo)
{
    LfoRig rig;
    rig.set (Modulation::Complex::syncStream, 1.0f);
    rig.set (Modulation::Complex::rateStream, rateForBeats (1.0f));

    // One beat at 120 bpm and 48 kHz: 24000 samples per cycle.
    EXPECT_NEAR (meanPeriod (rig.render (24000 * 4), 0.5f), 24000.0, 50.0);

    // The tempo reaches the LFO through the time information's notification.
    rig.timeInfo.setBpm (60.0f, juce::sendNotificationSync);
    EXPECT_NEAR (meanPeriod (rig.render (48000 * 4), 0.5f), 48000.0, 100.0);

    // Switching sync off goes back to the free law for the same Rate value.
    rig.set (Modulation::Complex::syncStream, 0.0f);
    rig.set (Modulation::Complex::rateStream, 1.0f);
    EXPECT_NEAR (meanPeriod (rig.render (800 * 6), 0.5f), 800.0, 0.5);
}

TEST (Lfo, SyncedRateIsRecomputedWhenTheModeChanges)
{
    // A synced Rate picks a rate division in LFO mode and a time division in
    // ENV mode, so the same value means another length after a mode switch.
    LfoRig rig;
    rig.set (Modulation::Complex::syncStream, 1.0f);
    rig.set (Modulation::Complex::rateStream, 0.0f); // 64 beats as a rate division
    rig.render (subBlock);

    rig.set (Modulation::Complex::modeStream, 1.0f); // 1/128 beat as a time division
    rig.render (subBlock);

    const auto timeSamples = TimeRanges::divisionSamples (TimeRanges::makeTimeDivisions().getBeats (0.0f), 120.0f, sampleRate);
    EXPECT_NEAR (rig.lfo.getEnvelope().getFrequency(), sampleRate / timeSamples, 1.0e-3f);
}

TEST (Lfo, RetriggerRestartsThePhaseAtNoteStartOnlyWhenOn)
{
    for (const bool retrigger : { true, false })
    {
        LfoRig rig;
        rig.set (Modulation::Complex::rateStream, 1.0f);
        rig.set (Modulation::Complex::retriggerStream, retrigger ? 1.0f : 0.0f);
        rig.set (Modulation::Complex::phaseStream, 0.25f);

        const auto fromStart = rig.render (subBlock);
        const auto before = rig.render (subBlock * 3 + 8 * chunk); // somewhere mid-cycle
        const auto continued = rig.lfo.getOscillator().getPhase();

        rig.lfo.noteStarted();
        const auto after = rig.render (subBlock);

        if (retrigger)
        {
            // Back to the first values; the phase offset stays in force.
            for (int i = 0; i < subBlock; ++i)
                EXPECT_FLOAT_EQ (after[(size_t) i], fromStart[(size_t) i]) << i;
            EXPECT_FLOAT_EQ (rig.lfo.getOscillator().getPhaseOffset(), 0.25f * 2047.0f);
        }
        else
        {
            EXPECT_NE (after[0], fromStart[0]);
            EXPECT_GT (rig.lfo.getOscillator().getPhase(), continued);
        }
    }
}

TEST (Lfo, APrepareStartsAFreeLfoWhereANewOneStarts)
{
    // Two bounces of one song: whatever ran before the prepare, a free LFO
    // plays what a new instance's plays.
    LfoRig fresh, played;
    played.render (subBlock * 5 + 8 * chunk);
    played.lfo.prepare (sampleRate, subBlock);
    played.timeInfo.notifyListeners();

    const auto expected = fresh.render (subBlock * 2);
    const auto after = played.render (subBlock * 2);

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_FLOAT_EQ (after[i], expected[i]) << i;
}

TEST (Lfo, PhaseShiftsTheReadPosition)
{
    LfoRig plain, shifted;
    plain.set (Modulation::Complex::rateStream, 1.0f);
    shifted.set (Modulation::Complex::rateStream, 1.0f);
    shifted.set (Modulation::Complex::phaseStream, 0.5f);

    const auto a = plain.render (1600);
    const auto b = shifted.render (1600);

    // The triangle starts at its foot; half a table later it is at its peak.
    EXPECT_NEAR (a[0], 0.0f, 0.01f);
    EXPECT_NEAR (b[0], 1.0f, 0.01f);
    EXPECT_FLOAT_EQ (shifted.lfo.getOscillator().getPhaseOffset(), 1023.5f);

    // Half a table at 2.56 positions per sample is 399.8 samples.
    for (int i = 0; i < 800; i += 37)
        EXPECT_NEAR (b[(size_t) i], a[(size_t) i + 400], 0.01f) << i;
}

TEST (Lfo, EnvModePlaysToTheSustainPointHoldsAndReleasesOnce)
{
    LfoRig rig;
    rig.set (Modulation::Complex::modeStream, 1.0f);
    rig.set (Modulation::Complex::sustainStream, 0.7f);
    // One pass of the shape lasts 100 ms = 4800 samples.
    rig.set (Modulation::Complex::rateStream, std::cbrt ((100.0f - 0.1f) / (25000.0f - 0.1f)));

    // Nothing before the first note.
    const auto idle = rig.render (subBlock * 4);
    EXPECT_TRUE (std::all_of (idle.begin(), idle.end(), [] (float v) { return v == 0.0f; }));

    rig.lfo.noteStarted();
    const auto attack = rig.render (4800);

    // Rises to the triangle's peak, then falls to 0.6 at x = 0.7 and stays.
    EXPECT_NEAR (*std::max_element (attack.begin(), attack.end()), 1.0f, 0.01f);
    EXPECT_NEAR (attack.back(), 0.6f, 0.01f);
    const auto held = rig.render (4800);
    EXPECT_TRUE (std::all_of (held.begin(), held.end(), [&] (float v) { return v == attack.back(); }));
    EXPECT_EQ (rig.lfo.getEnvelope().getStage(), LineGenerator::Envelope::holding);

    // The release plays the remaining 30 % (about 1440 samples) down to 0, then stops.
    rig.lfo.noteStopped (true);
    const auto release = rig.render (2400);
    EXPECT_LT (release[100], attack.back());
    EXPECT_GT (release[100], 0.0f);
    EXPECT_TRUE (std::all_of (release.begin() + 1600, release.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_EQ (rig.lfo.getEnvelope().getStage(), LineGenerator::Envelope::stopped);

    // A second stop while releasing ends the shape at once.
    rig.lfo.noteStarted();
    rig.render (4800);
    rig.lfo.noteStopped (true);
    rig.render (subBlock);
    rig.lfo.noteStopped (true);
    const auto cut = rig.render (subBlock);
    EXPECT_TRUE (std::all_of (cut.begin(), cut.end(), [] (float v) { return v == 0.0f; }));
}

TEST (Lfo, PolarityParameterPlaysMinusOneToOneAtTheNextChunk)
{
    LfoRig rig;
    rig.set (Modulation::Complex::rateStream, 1.0f);

    const auto unipolar = rig.render (1600);
    EXPECT_NEAR (*std::min_element (unipolar.begin(), unipolar.end()), 0.0f, 0.01f);
    EXPECT_NEAR (*std::max_element (unipolar.begin(), unipolar.end()), 1.0f, 0.01f);

    // The line's own flag is the display's business: the sound follows the
    // Polarity parameter alone.
    rig.line.setBipolar (true);
    const auto flagOnly = rig.render (1600);
    EXPECT_NEAR (*std::min_element (flagOnly.begin(), flagOnly.end()), 0.0f, 0.01f);

    rig.line.setBipolar (false);
    rig.set (Modulation::Complex::polarityStream, 1.0f);
    const auto bipolar = rig.render (1600);
    EXPECT_NEAR (*std::min_element (bipolar.begin(), bipolar.end()), -1.0f, 0.02f);
    EXPECT_NEAR (*std::max_element (bipolar.begin(), bipolar.end()), 1.0f, 0.02f);

    // A new shape drawn while bipolar is played bipolar too: a ramp centred
    // on 0 over whole cycles (800 samples each).
    rig.line.setLinear();
    const auto ramp = rig.render (1600);
    double sum = 0.0;
    for (const auto v : ramp)
        sum += v;
    EXPECT_NEAR (sum / (double) ramp.size(), 0.0, 0.02);

    // Back to unipolar from the next chunk on, whatever the line says.
    rig.line.setBipolar (true);
    rig.set (Modulation::Complex::polarityStream, 0.0f);
    const auto back = rig.render (1600);
    EXPECT_GE (*std::min_element (back.begin(), back.end()), 0.0f);
}

namespace
{
/** The largest step between neighbouring samples. */
float largestStep (const std::vector<float>& x)
{
    float largest = 0.0f;

    for (size_t i = 1; i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));

    return largest;
}
} // namespace

TEST (Lfo, AShapeDrawnWhileOneModePlaysIsPlayedAfterASwitchToTheOther)
{
    // The looping and the envelope reader keep one copy of the shape between
    // them: whichever copies a new shape, the other plays it after a switch.
    LfoRig rig;
    const auto envelopePass = std::cbrt ((100.0f - 0.1f) / (25000.0f - 0.1f)); // 100 ms
    rig.render (subBlock);

    // Looping at 1 Hz, a ramp drops back once per cycle, within one table
    // step (about 23 samples); a triangle moves 1/24000 per sample.
    rig.line.setLinear();
    EXPECT_GT (largestStep (rig.render (48000 + 3200)), 0.02f);

    // The envelope plays the ramp: it holds 0.7 at the sustain point (the
    // triangle holds 0.6 there).
    rig.set (Modulation::Complex::modeStream, 1.0f);
    rig.set (Modulation::Complex::rateStream, envelopePass);
    rig.lfo.noteStarted();
    EXPECT_NEAR (rig.render (4800).back(), 0.7f, 0.01f);

    // A triangle drawn while the envelope holds reaches it, and then the loop.
    rig.line.setTriangle();
    EXPECT_NEAR (rig.render (subBlock).back(), 0.6f, 0.01f);

    rig.set (Modulation::Complex::modeStream, 0.0f);
    rig.set (Modulation::Complex::rateStream, oneHertzRate);
    const auto loop = rig.render (48000 + 3200);
    EXPECT_LT (largestStep (loop), 0.001f);
    EXPECT_NEAR (*std::max_element (loop.begin(), loop.end()), 1.0f, 0.01f);
}

TEST (Lfo, BipolarEnvModeReadsZeroOnceStopped)
{
    LfoRig rig;
    rig.set (Modulation::Complex::modeStream, 1.0f);
    rig.set (Modulation::Complex::rateStream, 0.05f);
    rig.set (Modulation::Complex::polarityStream, 1.0f);

    rig.lfo.noteStarted();
    const auto start = rig.render (subBlock);
    EXPECT_NEAR (start.front(), -1.0f, 0.02f) << "the shape starts at 0, played as -1";

    rig.lfo.noteStopped (true);
    rig.lfo.noteStopped (true);
    const auto stopped = rig.render (subBlock);
    EXPECT_TRUE (std::all_of (stopped.begin(), stopped.end(), [] (float v) { return v == 0.0f; }));
}

TEST (Lfo, DepthScalesTheOutput)
{
    LfoRig reference;
    reference.set (Modulation::Complex::rateStream, 1.0f);
    const auto full = reference.render (1000);

    for (const float depth : { 0.0f, 0.25f, 0.5f })
    {
        LfoRig rig;
        rig.set (Modulation::Complex::rateStream, 1.0f);
        rig.set (Modulation::Complex::depthStream, depth);
        const auto scaled = rig.render (1000);

        for (size_t i = 0; i < scaled.size(); i += 11)
            EXPECT_FLOAT_EQ (scaled[i], full[i] * depth) << "depth " << depth << " at " << i;
    }
}

TEST (Lfo, UnboundStreamsRenderSilence)
{
    LineGenerator line;
    Modulation::Complex lfo (line);
    lfo.prepare (sampleRate, subBlock);
    lfo.process (0, chunk);
    lfo.process (chunk, chunk);

    for (int i = 0; i < subBlock; ++i)
        EXPECT_EQ (lfo.getOutputValue (i), 0.0f);
}

TEST (InterpOscillator, IncrementFollowsRateAndIsCappedAtHalfATable)
{
    LineGenerator line;
    LineGenerator::Oscillator osc (line);

    osc.setSampleRate (48000.0f);
    osc.setFrequency (60.0f);
    EXPECT_FLOAT_EQ (osc.getIncrement(), 2.56f);

    osc.setFrequency (40000.0f);
    EXPECT_FLOAT_EQ (osc.getIncrement(), 1024.0f);
}

TEST (InterpOscillator, APositionOfExactlyOneTableReadsAsTheStart)
{
    // The phase wraps only once it is past tableSize, so with one position
    // per sample it lands on exactly 2048 once per cycle; that read must be
    // the table's start, not a point extrapolated 2048 positions away.
    LineGenerator line;
    line.setLinear();
    LineGenerator::Oscillator osc (line);
    osc.refreshTable();

    osc.setSampleRate (2048.0f);
    osc.setFrequency (1.0f);

    std::vector<float> out;
    for (int i = 0; i < 3 * 2048; ++i)
        out.push_back (osc.getNextSample());

    for (int cycle = 1; cycle < 3; ++cycle)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (out[(size_t) (cycle * 2048 + i)], out[(size_t) i]) << "cycle " << cycle << ", sample " << i;
}

/*  The LFO renders its looping reader a chunk at a time without a virtual
    call per sample; that must read exactly what getNextSample reads, with a
    phase offset and a rate that change between chunks. */
TEST (InterpOscillator, ChunkRenderingReadsExactlyWhatSampleBySampleReadingReads)
{
    LineGenerator line;
    LineGenerator::Oscillator chunked (line);
    LineGenerator::Oscillator perSample (line);
    chunked.refreshTable();
    perSample.refreshTable();

    std::vector<float> a, b;
    std::array<float, 32> block {};

    for (int k = 0; k < 400; ++k)
    {
        const auto frequency = 0.7f + 37.3f * (float) (k % 9);
        const auto offset = (float) (k % 5) * 0.23f;

        for (auto* osc : { &chunked, &perSample })
        {
            osc->setSampleRate (sampleRate);
            osc->setFrequency (frequency);
            osc->setPhase (offset);
        }

        chunked.renderLooping (block.data(), (int) block.size());
        a.insert (a.end(), block.begin(), block.end());

        for (size_t i = 0; i < block.size(); ++i)
            b.push_back (perSample.getNextSample());

        ASSERT_EQ (chunked.getPhase(), perSample.getPhase());
    }

    EXPECT_EQ (a, b);
    EXPECT_GT (*std::max_element (a.begin(), a.end()), 0.9f);
}

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** Puts a reader at phase (0 .. tableSize), then lets it step by step per sample. */
void placeReader (LineGenerator::Oscillator& osc, float phase, float step, float offset)
{
    osc.setSampleRate (2048.0f);
    osc.setFrequency (phase * 0.5f);
    osc.resetPhase();
    osc.advancePhase (2); // two halves add up exactly
    osc.setFrequency (step);
    osc.setPhase (offset);
}
} // namespace

/*  The held passes of a slot read the first samples of up to 16 voices four
    to a vector register, and step their phases side by side. Each value and
    each phase must be the very float the reader alone gives, at positions
    that wrap once or several times either way, at exactly one table, past
    four tables (folded on its own) and not a number, for any count of
    readers (whole groups of four and the rest). */
TEST (InterpOscillator, ReadersSideBySideReadAndStepAsEachAlone)
{
    LineGenerator line;
    std::vector<std::unique_ptr<LineGenerator::Oscillator>> oscillators;

    const std::array<float, 9> phases { 0.0f, 1.0e-3f, 0.5f, 1023.99f, 2047.9f, 2048.0f, 1500.25f, 2047.999f, 7.0f };
    const std::array<float, 8> offsets { 0.0f, 0.37f, 0.999f, 1.0f, -0.25f, -1.0f, 2.5f, -3.9f };
    const std::array<float, 6> steps { 0.0f, 1.0e-4f, 0.043f, 2.56f, 333.3f, 1024.0f };

    for (size_t i = 0; i < 60; ++i)
    {
        auto osc = std::make_unique<LineGenerator::Oscillator> (line);
        osc->refreshTable();
        placeReader (*osc, phases[i % phases.size()], steps[(i / 3) % steps.size()], offsets[(i / 2) % offsets.size()]);
        oscillators.push_back (std::move (osc));
    }

    // Far out (folded by the read itself) and not a number.
    oscillators[5]->setPhase (7.5f);
    oscillators[22]->setPhase (std::numeric_limits<float>::quiet_NaN());
    oscillators[41]->setPhase (-6.0f);

    auto lowest = 1.0f, highest = 0.0f;

    for (int count = 1; count <= 16; ++count)
    {
        for (size_t first = 0; first + (size_t) count <= oscillators.size(); first += 7)
        {
            std::vector<const InterpOscillator*> readers;
            std::vector<InterpOscillator*> steppers;

            for (size_t i = first; i < first + (size_t) count; ++i)
            {
                readers.push_back (oscillators[i].get());
                steppers.push_back (oscillators[i].get());
            }

            std::vector<float> values ((size_t) count);
            InterpOscillator::readLoopingFirsts (readers.data(), count, values.data());

            for (int k = 0; k < count; ++k)
            {
                const auto alone = oscillators[first + (size_t) k]->readLoopingFirst();
                lowest = std::min (lowest, alone);
                highest = std::max (highest, alone);
                ASSERT_TRUE (sameBits (values[(size_t) k], alone)) << "count " << count << ", reader " << first + (size_t) k
                                                                   << ": " << values[(size_t) k] << " against " << alone;
            }

            for (const auto n : { 1, 2, 13, 32, 700 })
            {
                std::vector<float> alone;

                for (auto* reader : steppers)
                    alone.push_back (InterpOscillator::phaseAfter (reader->getPhase(), reader->getIncrement(), n));

                InterpOscillator::advancePhases (steppers.data(), count, n);

                for (int k = 0; k < count; ++k)
                    ASSERT_TRUE (sameBits (steppers[(size_t) k]->getPhase(), alone[(size_t) k]))
                        << "count " << count << ", reader " << first + (size_t) k << ", " << n << " steps";
            }
        }
    }

    // The reads spread over the shape (a flat table would hide wrong indices).
    EXPECT_LT (lowest, 0.2f);
    EXPECT_GT (highest, 0.8f);
}
