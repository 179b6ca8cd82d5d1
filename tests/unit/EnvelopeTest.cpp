/*
 * Checks the envelope at two levels: the bare generator, stepped sample by sample or rendered in
 * runs, and the whole ADSR, which reads its settings from streams and scales its output by a
 * depth. The tests start a note, pull samples and compare levels, stages and sample counts with
 * values worked out from the segment times. Where two ways of producing the same output are
 * compared, both get the same events at the same samples, and the results must agree exactly. In
 * the fixture tests a stream is filled first and takes effect with the next processed chunk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "modulation/ADSR.h"
#include "parameters/FastApproximations.h"
#include "parameters/TimeRanges.h"

namespace
{
using Modulation::ADSR;
using Stage = ADSR::Generator::Stage;

// At this rate a millisecond is 48 samples and 0.01 s is 480, the whole numbers the expected
// positions below are built from.
constexpr float rate = 48000.0f;

/** A bare stage machine at 48 kHz with straight segments. */
ADSR::Generator makeGenerator (float attack, float decay, float sustain, float release)
{
    ADSR::Generator g;
    // Setting the rate also leaves the generator idle, as PreparingSilencesTheEnvelope checks, so
    // it belongs before any note start.
    g.setSampleRate (rate);
    g.setSustain (sustain);
    g.setAttack (attack);
    g.setDecay (decay);
    g.setRelease (release);
    return g;
}

// Steps the caller's generator itself, so a second call continues where the first one ended. n
// must not be negative, because it is cast to size_t for the size of the vector.
std::vector<float> run (ADSR::Generator& g, int n)
{
    std::vector<float> out ((size_t) n);

    for (auto& v : out)
        v = g.getNextSample();

    return out;
}

/** Number of samples until the generator goes idle (at most limit). */
int samplesUntilIdle (ADSR::Generator& g, int limit)
{
    for (int i = 0; i < limit; ++i)
    {
        // The sample is taken before the check, so the count includes the step that made the
        // generator idle. One that is idle from the start gives 1, not 0.
        g.getNextSample();

        if (! g.isActive())
            return i + 1;
    }

    // The limit as a result is ambiguous: the generator may have ended on the last step or may
    // still sound. Callers therefore pass a limit well above the count they expect.
    return limit;
}

TEST (EnvelopeGenerator, AttackRisesStraightToOneAfterTheAttackTimeThenDecaysToSustain)
{
    auto g = makeGenerator (0.01f, 0.1f, 0.5f, 0.2f);
    g.retrigger();
    // The count covers the one sample at 0, 480 of attack and 4800 of decay, plus 10 so that the
    // last ones lie in sustain.
    const auto out = run (g, 480 + 1 + 4800 + 10);

    // From idle: one sample of 0, then 480 attack samples.
    EXPECT_EQ (out[0], 0.0f);
    // Each attack step adds 1 / 480, so sample k reads k / 480, which makes 0.5 at sample 240. The
    // sums get a tolerance for rounding, but the peak itself must be exactly 1.
    EXPECT_NEAR (out[1], 1.0f / 480.0f, 1.0e-6f);
    EXPECT_NEAR (out[240], 0.5f, 1.0e-4f);
    EXPECT_NEAR (out[479], 479.0f / 480.0f, 1.0e-4f);
    EXPECT_EQ (out[480], 1.0f);
    EXPECT_EQ (g.getStage(), Stage::sustainStage);

    // The decay is straight and takes the decay time to reach the sustain level.
    EXPECT_NEAR (out[480 + 2400], 0.75f, 1.0e-3f);
    // Read five samples after the nominal end of the decay, so a ramp that lands a sample late
    // through rounding still passes.
    EXPECT_NEAR (out[480 + 4800 + 5], 0.5f, 1.0e-6f);
}

TEST (EnvelopeGenerator, NoteStartWhileSoundingFadesOutWithinAboutAMillisecondFirst)
{
    auto g = makeGenerator (0.01f, 0.001f, 0.8f, 0.2f);
    g.retrigger();
    // 1000 samples outlast the 480 of attack and 48 of decay, so the restart below begins from the
    // steady level 0.8.
    run (g, 1000);
    ASSERT_EQ (g.getStage(), Stage::sustainStage);

    g.retrigger();
    const auto out = run (g, 100);

    // A straight fall from 0.8 to 0 over 48 samples, then the new attack.
    EXPECT_NEAR (out[0], 0.8f - 0.8f / 48.0f, 1.0e-4f);
    // Index 23 is the 24th of 48 steps, so half of 0.8 is left.
    EXPECT_NEAR (out[23], 0.4f, 1.0e-3f);

    // Stays -1 if the output never reaches 0. The check for 47 then fails, and the loop that looks
    // for a steady fall makes no pass.
    int firstZero = -1;
    for (int i = 0; i < 100 && firstZero < 0; ++i)
        if (out[(size_t) i] == 0.0f)
            firstZero = i;

    EXPECT_NEAR (firstZero, 47, 1);

    for (int i = 1; i <= firstZero; ++i)
        EXPECT_LT (out[(size_t) i], out[(size_t) i - 1]) << i;

    EXPECT_EQ (g.getStage(), Stage::attackStage);
    // Ten samples after the zero the attack has made ten steps of 1 / 480. The last sample of the
    // fade is thus the attack's starting point, with no further sample at 0 between them.
    EXPECT_NEAR (out[(size_t) firstZero + 10], 10.0f / 480.0f, 1.0e-5f);
}

TEST (EnvelopeGenerator, ReleaseRunsFromTheSustainLevelToZeroInTheReleaseTime)
{
    auto g = makeGenerator (0.001f, 0.001f, 0.5f, 0.2f);
    g.retrigger();
    run (g, 500);
    ASSERT_EQ (g.getStage(), Stage::sustainStage);

    g.noteOff (true);
    EXPECT_EQ (g.getStage(), Stage::releaseStage);

    const auto first = g.getNextSample();
    EXPECT_NEAR (first, 0.5f, 1.0e-3f);
    // The sample in first already belongs to the release, hence the + 1. The fall from 0.5 takes
    // the full 0.2 s, which is 9600 samples.
    EXPECT_NEAR (samplesUntilIdle (g, 20000) + 1, 9600, 2);
}

TEST (EnvelopeGenerator, ReleaseDuringACurvedAttackStartsFromTheLevelHeard)
{
    auto g = makeGenerator (0.01f, 0.1f, 0.5f, 0.1f);
    g.setAttackCurve (5.0f);
    g.retrigger();
    const auto out = run (g, 241); // half way through the attack

    // The release has to take over this level and not the uncurved position. Starting from the
    // position 0.5 would be an upward jump of more than 0.4.
    const auto heard = out.back();
    ASSERT_NEAR (heard, ADSR::curve (0.5f, 5.0f), 1.0e-3f);
    // With exact exponentials the curve gives (e^2.5 - 1) / (e^5 - 1), about 0.076. The release
    // below then lasts near 728 samples instead of the full 4800.
    ASSERT_LT (heard, 0.1f); // far below the attack position of 0.5

    g.noteOff (true);
    const auto next = g.getNextSample();
    EXPECT_NEAR (next, heard, 0.01f);
    EXPECT_LE (next, heard);

    // The slope was set for the position, so the level heard takes the
    // release time scaled by level / position.
    EXPECT_NEAR (samplesUntilIdle (g, 20000), 4800.0f * heard / 0.5f, 3.0f);
}

TEST (EnvelopeGenerator, NoteStopWithoutTailOffFadesInAboutAMillisecondAndGoesIdle)
{
    // The release of 2 s would last 96000 samples, so an end after about 48 shows that this kind
    // of stop does not use the release time.
    auto g = makeGenerator (0.001f, 0.001f, 0.6f, 2.0f);
    g.retrigger();
    run (g, 500);
    ASSERT_TRUE (g.isActive());

    g.noteOff (false);
    EXPECT_EQ (g.getStage(), Stage::fadeStage);
    EXPECT_NEAR (samplesUntilIdle (g, 1000), 48, 1);
    EXPECT_FALSE (g.isActive());
    EXPECT_EQ (g.getNextSample(), 0.0f);
}

TEST (EnvelopeGenerator, NoteStopOnAnIdleEnvelopeWithTailOffDoesNothing)
{
    auto g = makeGenerator (0.01f, 0.01f, 0.5f, 0.1f);
    // A stop must not move an idle generator into the release stage, since it would then count as
    // active with nothing to release.
    g.noteOff (true);
    EXPECT_EQ (g.getStage(), Stage::idle);
    EXPECT_EQ (g.getNextSample(), 0.0f);
}

TEST (EnvelopeGenerator, LoopRepeatsAttackAndDecayEachEndingInAShortFadeWhileHeld)
{
    auto g = makeGenerator (0.01f, 0.01f, 0.5f, 0.1f);
    g.setLoop (true);
    g.retrigger();
    const auto out = run (g, 5000);

    // Cycle starts are the samples where the output leaves 0 again.
    std::vector<int> starts;
    // Starts at 1 because each sample is compared with the one before. The output opens with a 0,
    // so the first attack is counted as a cycle start too.
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i - 1] == 0.0f && out[i] > 0.0f)
            starts.push_back ((int) i);

    // A cycle is about 1009 samples, which puts the starts near 1, 1010, 2019, 3028 and 4037. The
    // assertion also keeps the loops below from passing without having compared anything.
    ASSERT_GE (starts.size(), 4u);

    // 480 attack, 480 decay, a fade of 48 samples to 0 and one sample at 0.
    for (size_t k = 1; k < starts.size(); ++k)
        EXPECT_NEAR (starts[k] - starts[k - 1], 480 + 480 + 48 + 1, 3) << k;

    // The last start is left out because no later start marks the end of its cycle. Each range
    // searched is therefore one whole cycle.
    for (size_t k = 0; k + 1 < starts.size(); ++k)
    {
        const auto peak = *std::max_element (out.begin() + starts[k], out.begin() + starts[k + 1]);
        EXPECT_EQ (peak, 1.0f);
    }

    g.noteOff (true);
    // samplesUntilIdle returns its limit if the generator never ends, so a smaller result proves
    // that the release breaks the loop.
    EXPECT_LT (samplesUntilIdle (g, 20000), 20000);
}

TEST (EnvelopeGenerator, PreparingSilencesTheEnvelope)
{
    auto g = makeGenerator (0.01f, 0.01f, 0.5f, 0.1f);
    g.retrigger();
    // 300 samples stop inside the 480-sample attack, so the change of rate meets a sounding
    // envelope.
    run (g, 300);
    g.setSampleRate (44100.0f);
    EXPECT_FALSE (g.isActive());
    EXPECT_EQ (g.getNextSample(), 0.0f);
}

/*  Runs of levels against single steps. A run takes each segment's curve
    constants once and leaves out the per-sample stage dispatch; every level,
    every stage change and what a later release or note start reads from the
    state must stay those of single steps. Each script is played on both
    with runs of varying length (split at the events) and compared to the
    bit, for every row of settings. */
TEST (EnvelopeGenerator, RunsGiveTheLevelsOfSingleStepsThroughEverySegmentAndFromEveryStage)
{
    struct Settings
    {
        const char* name;
        float attack, decay, sustain, release, attackCurve, decayReleaseCurve;
        bool loop;
    };

    // The rows cover curves of both signs, amounts small enough for curve to return the position
    // unchanged, and both ends of the sustain range: at 1 the decay has no distance to fall, at 0
    // it falls all the way.
    const Settings rows[] = {
        { "straight", 0.01f, 0.02f, 0.5f, 0.03f, 0.0f, 0.0f, false },
        { "curved", 0.01f, 0.02f, 0.4f, 0.03f, 4.0f, -3.0f, false },
        { "curved the other way", 0.01f, 0.02f, 0.6f, 0.03f, -5.0f, 6.0f, false },
        { "curve amounts below the straight limit", 0.01f, 0.02f, 0.5f, 0.03f, 0.005f, -0.009f, false },
        { "full sustain", 0.005f, 0.02f, 1.0f, 0.03f, 2.0f, 2.0f, false },
        { "zero sustain", 0.005f, 0.01f, 0.0f, 0.03f, 2.0f, 2.0f, false },
        { "looping", 0.004f, 0.006f, 0.3f, 0.03f, 3.0f, -2.0f, true },
        { "release shorter than a millisecond", 0.002f, 0.002f, 0.5f, 0.0005f, 1.0f, 1.0f, false },
    };

    // moveSustain is a chunk's update with a lower sustain: a release right
    // after it still reads the level from the sustain the run went by.
    enum Action { start, release, cut, moveSustain };

    /** An action once the stepped generator has been in stage for after samples. */
    struct Event
    {
        // after counts further steps from the moment the stage is seen, so 0 acts before the next
        // sample. The stage may have moved on by the time a longer count is over.
        int stage, after;
        Action action;
    };

    using Script = std::vector<Event>;
    // The first script, for example, lets ten idle samples pass, starts a note, waits for the
    // attack stage and releases 100 samples later.
    const std::vector<Script> scripts = {
        { { Stage::idle, 10, start }, { Stage::attackStage, 100, release } },
        { { Stage::idle, 0, start }, { Stage::decayStage, 200, release } },
        { { Stage::idle, 0, start }, { Stage::sustainStage, 30, release }, { Stage::releaseStage, 300, release } },
        { { Stage::idle, 0, start }, { Stage::fadeStage, 20, release } },
        { { Stage::idle, 0, start }, { Stage::attackStage, 50, start }, { Stage::decayStage, 40, start },
          { Stage::sustainStage, 7, start }, { Stage::fadeStage, 5, start } },
        { { Stage::idle, 0, start }, { Stage::sustainStage, 3, release }, { Stage::releaseStage, 100, start } },
        { { Stage::idle, 0, start }, { Stage::decayStage, 10, cut }, { Stage::idle, 30, start }, { Stage::attackStage, 5, cut } },
        { { Stage::idle, 0, release }, { Stage::idle, 5, cut }, { Stage::idle, 60, start } },
        { { Stage::idle, 0, start }, { Stage::decayStage, 100, moveSustain }, { Stage::decayStage, 0, release } },
    };

    // Lengths below, at and above 32, some of them odd, so that the ends of runs fall at varying
    // places within the segments.
    const int runLengths[] = { 1, 7, 32, 64, 333 };
    // A stage may not come up under some settings. The wait then gives up after this many samples
    // and the action is applied there, at the same sample for both generators.
    constexpr int stageWaitLimit = 20000;
    // Samples played after the last event. The longest release in the rows is 0.03 s, or 1440
    // samples, so it ends well within them.
    constexpr int tail = 20000;

    for (const auto& row : rows)
    {
        for (size_t s = 0; s < scripts.size(); ++s)
        {
            // The timing pass and both compared generators are made here, so all three begin in
            // the same state. Without that the event times found on one would not fit the others.
            const auto setUp = [&row]
            {
                ADSR::Generator g;
                g.setSampleRate (rate);
                g.update (row.attack, row.decay, row.sustain, row.release, row.attackCurve, row.decayReleaseCurve, row.loop);
                g.update (row.attack, row.decay, row.sustain, row.release, row.attackCurve, row.decayReleaseCurve, row.loop);
                return g;
            };

            const auto act = [&row] (ADSR::Generator& g, Action action)
            {
                switch (action)
                {
                    case start: g.retrigger(); break;
                    case release: g.noteOff (true); break;
                    case cut: g.noteOff (false); break;
                    case moveSustain:
                        // Halves the row's sustain, 0.5 becoming 0.25, and passes all other
                        // settings on unchanged. In the row with zero sustain this changes
                        // nothing.
                        g.update (row.attack, row.decay, row.sustain * 0.5f, row.release, row.attackCurve, row.decayReleaseCurve, row.loop);
                        break;
                }
            };

            // Where the events fall, from single steps.
            std::vector<int> eventTimes;
            {
                // Runs have to be split at the events, so the sample times must be known before
                // the comparison starts. A generator of its own finds them, which leaves the
                // compared pair untouched.
                auto g = setUp();
                int time = 0;

                for (const auto& event : scripts[s])
                {
                    for (int waited = 0; g.getStage() != event.stage && waited < stageWaitLimit; ++waited, ++time)
                        g.getNextSample();

                    for (int i = 0; i < event.after; ++i, ++time)
                        g.getNextSample();

                    eventTimes.push_back (time);

                    // The action is carried out in this pass too, because the stages the later
                    // events wait for depend on it.
                    act (g, event.action);
                }
            }

            const auto total = eventTimes.back() + tail;
            auto stepped = setUp();
            auto inRuns = setUp();
            std::vector<float> expected ((size_t) total), actual ((size_t) total);
            size_t nextEvent = 0;
            // The script's index picks the first run length, which varies the splits between
            // scripts. Script 2 begins with 32, 64 and 333 where no event cuts them short.
            size_t nextLength = s;

            for (int time = 0; time < total;)
            {
                // Several events can share one sample, such as moveSustain and the release 0
                // samples after it, so this loops until none is due. They are applied before the
                // sample at this time is made.
                while (nextEvent < eventTimes.size() && eventTimes[nextEvent] == time)
                {
                    for (auto* g : { &stepped, &inRuns })
                        act (*g, scripts[s][nextEvent].action);

                    ++nextEvent;
                }

                const auto untilEvent = nextEvent < eventTimes.size() ? eventTimes[nextEvent] - time : total - time;
                // At least 1, since the loop above has used up the events due now, so time moves
                // on with each pass. With a length of 64 and an event 40 samples away, the run is
                // 40.
                const auto n = std::min ({ runLengths[nextLength++ % std::size (runLengths)], untilEvent, total - time });

                for (int i = 0; i < n; ++i)
                    expected[(size_t) (time + i)] = stepped.getNextSample();

                inRuns.render (actual.data() + time, n);
                time += n;

                ASSERT_EQ (inRuns.getStage(), stepped.getStage()) << row.name << ", script " << s << ", sample " << time;
            }

            int firstDifference = -1;

            // Comparing bytes tells 0 from -0, which == would call equal. The search stops at the
            // first difference, so a mismatch gives one failure and not thousands.
            for (int i = 0; i < total && firstDifference < 0; ++i)
                if (std::memcmp (&expected[(size_t) i], &actual[(size_t) i], sizeof (float)) != 0)
                    firstDifference = i;

            EXPECT_EQ (firstDifference, -1) << row.name << ", script " << s;
            // A script that does not end with a start must have gone idle within the tail. This
            // makes sure the comparison reached the end of the envelope.
            EXPECT_FALSE (stepped.isActive() && scripts[s].back().action != start) << row.name << ", script " << s << " should have ended";
        }
    }
}

TEST (EnvelopeCurve, FollowsTheFastExpLawAndIsStraightForTinyAmounts)
{
    // Tiny amounts must return the position to the bit. In the law tested below, the divisor
    // fastExp (c) - 1 would come close to 0 for them.
    EXPECT_EQ (ADSR::curve (0.3f, 0.005f), 0.3f);
    EXPECT_EQ (ADSR::curve (0.3f, 0.0f), 0.3f);

    for (auto c : { -6.0f, -1.0f, 0.5f, 3.0f, 10.0f })
    {
        // Whatever the amount, the ends must stay at 0 and 1, or a curved segment would jump where
        // it meets its neighbours.
        EXPECT_NEAR (ADSR::curve (0.0f, c), 0.0f, 1.0e-6f) << c;
        EXPECT_NEAR (ADSR::curve (1.0f, c), 1.0f, 1.0e-5f) << c;
        EXPECT_FLOAT_EQ (ADSR::curve (0.4f, c), (fastExp (0.4f * c) - 1.0f) / (fastExp (c) - 1.0f)) << c;
    }

    // Positive amounts start slowly, negative ones quickly.
    EXPECT_LT (ADSR::curve (0.5f, 3.0f), 0.5f);
    EXPECT_GT (ADSR::curve (0.5f, -3.0f), 0.5f);
}

//==============================================================================
/** An envelope source bound to streams this fixture owns, rendered in 64-sample
    sub-blocks of two 32-sample chunks, as the processor runs it. */
class EnvelopeSource : public ::testing::Test
{
protected:
    static constexpr int blockSize = 64;

    EnvelopeSource()
    {
        // The pointers are bound once. set writes into the same arrays, so a test's new values are
        // seen without binding again.
        for (size_t i = 0; i < streams.size(); ++i)
            envelope.setStream (i, streams[i].data());

        // Streams not filled here keep the 0 of their initialiser, which gives free times,
        // straight segments and no loop.
        set (ADSR::attackStream, timeValue (10.0f));
        set (ADSR::decayStream, timeValue (100.0f));
        set (ADSR::sustainStream, 0.5f);
        set (ADSR::releaseStream, timeValue (200.0f));
        set (ADSR::depthStream, 1.0f);
        envelope.prepare (rate, blockSize);
    }

    /** The normalised value of a free time in milliseconds. */
    float timeValue (float ms) const { return range.convertTo0to1 (ms, true); }

    void set (int stream, float value) { streams[(size_t) stream].fill (value); }

    std::vector<float> render (int blocks)
    {
        std::vector<float> out;

        for (int b = 0; b < blocks; ++b)
        {
            envelope.process (0, 32);
            envelope.process (32, 32);
            out.insert (out.end(), envelope.getOutput(), envelope.getOutput() + blockSize);
        }

        return out;
    }

    const TimeRanges::Modulation::ADSR::Range range;
    // One value for each 32-sample chunk, so two per block. They are declared before the envelope
    // that reads them through pointers, so they are destroyed after it.
    std::array<std::array<float, blockSize / 32>, ADSR::numStreamsUsed> streams {};
    ADSR envelope;
};

TEST_F (EnvelopeSource, FreeTimesFollowTheCubeLaw)
{
    envelope.retrigger();
    const auto out = render (12);

    EXPECT_NEAR (envelope.getGenerator().getAttack(), 0.01f, 1.0e-6f);
    EXPECT_NEAR (envelope.getGenerator().getRelease(), 0.2f, 1.0e-5f);

    // 12 blocks are 768 samples, enough to hold the peak at 480. If no sample is exactly 1, find
    // returns the end and the distance of 768 fails the check.
    const auto top = std::find (out.begin(), out.end(), 1.0f) - out.begin();
    EXPECT_NEAR ((double) top, 480.0, 1.0);
}

TEST_F (EnvelopeSource, SyncedAttackOfOneBeatAt120BpmLasts24000Samples)
{
    const auto& divisions = range.divisions;
    const auto index = divisions.values.indexOf (1.0f);
    ASSERT_GE (index, 0);

    set (ADSR::syncStream, 1.0f);
    // Spreads the list evenly over 0 to 1, the first division at 0 and the last at 1. A missing
    // division would give index -1, which the assertion above stops.
    set (ADSR::attackStream, (float) index / (float) (divisions.values.size() - 1));

    envelope.retrigger();
    const auto out = render (400);

    EXPECT_NEAR (envelope.getGenerator().getAttack(), 0.5f, 1.0e-6f);
    // The position sums 24000 float increments, which may land a sample or
    // two late.
    const auto top = std::find (out.begin(), out.end(), 1.0f) - out.begin();
    EXPECT_NEAR ((double) top, 24000.0, 3.0);

    // A new tempo reaches the next chunk.
    envelope.cachedTime.store ({ 60.0f, rate });
    render (1);
    // The attack was over before the tempo changed, and its time must still follow. It is thus
    // worked out while running and not only at a note start.
    EXPECT_NEAR (envelope.getGenerator().getAttack(), 1.0f, 1.0e-6f);
}

TEST_F (EnvelopeSource, DepthScalesEveryValueAndZeroDepthIsSilentWhileRunning)
{
    envelope.retrigger();
    const auto full = render (20);

    ADSR halfEnvelope;
    for (size_t i = 0; i < streams.size(); ++i)
        halfEnvelope.setStream (i, streams[i].data());

    // Only the depth array of this copy is used. The other streams stay bound to the fixture's
    // arrays, so the depth is the sole difference between the two envelopes.
    auto halfStreams = streams;
    halfStreams[ADSR::depthStream].fill (0.5f);
    halfEnvelope.setStream (ADSR::depthStream, halfStreams[ADSR::depthStream].data());
    halfEnvelope.prepare (rate, blockSize);
    halfEnvelope.retrigger();

    for (int b = 0; b < 20; ++b)
    {
        halfEnvelope.process (0, 32);
        halfEnvelope.process (32, 32);

        for (int i = 0; i < blockSize; ++i)
            ASSERT_FLOAT_EQ (halfEnvelope.getOutputValue (i), 0.5f * full[(size_t) (b * blockSize + i)]) << b << " " << i;
    }

    set (ADSR::depthStream, 0.0f);
    envelope.retrigger();
    const auto silent = render (20);
    EXPECT_TRUE (std::all_of (silent.begin(), silent.end(), [] (float v) { return v == 0.0f; }));
    // Depth 0 mutes the output and nothing more: the generator runs on and still counts as active.
    EXPECT_TRUE (envelope.isActive());
}

TEST_F (EnvelopeSource, CurveStreamsShapeTheAttack)
{
    set (ADSR::attackCurveStream, 4.0f);
    envelope.retrigger();
    const auto out = render (8);

    // Sample k of the attack (after the one sample of fade) is curve (k / 480).
    for (int k : { 60, 240, 400 })
        EXPECT_NEAR (out[(size_t) k], ADSR::curve ((float) k / 480.0f, 4.0f), 2.0e-3f) << k;

    // A straight attack would read 0.5 here, while an amount of 4 gives about 0.12.
    EXPECT_LT (out[240], 0.25f);
}

TEST_F (EnvelopeSource, NoteStopAndPlayhead)
{
    envelope.retrigger();
    render (10);
    EXPECT_GT (envelope.getDisplayPosition(), 0.0f);

    envelope.noteStopped (false);
    // Two blocks are 128 samples, more than the 48 or so of the short fade, so the envelope has
    // ended by the checks below.
    render (2);
    EXPECT_FALSE (envelope.isActive());
    EXPECT_EQ (envelope.getDisplayPosition(), 0.0f);
}

TEST_F (EnvelopeSource, AppliesItselfToABuffer)
{
    envelope.retrigger();
    render (2);

    juce::AudioBuffer<float> buffer (1, blockSize);
    buffer.clear();
    for (int i = 0; i < blockSize; ++i)
        buffer.setSample (0, i, 2.0f);

    // Multiplies by the block rendered last, so rendering has to come first. That block lies
    // within the attack, where the factor changes from sample to sample.
    envelope.applyToBuffer (buffer, 0, 0, blockSize);

    for (int i = 0; i < blockSize; ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), 2.0f * envelope.getOutputValue (i));
}
} // namespace

/*  An idle envelope skips its per-sample stage machine and a sounding one
    renders its segments in runs; the output must stay the per-sample one:
    the bare generator with the same settings, sample by sample, times the
    depth (a negative depth keeps the sign of its zeros), curved and looping
    too. */
TEST_F (EnvelopeSource, RendersExactlyWhatTheGeneratorGivesSampleBySampleThroughIdleStretches)
{
    struct Row
    {
        float depth, attackCurve, decayReleaseCurve;
        bool loop;
    };

    for (const auto& row : { Row { 0.75f, 0.0f, 0.0f, false }, Row { -0.5f, 0.0f, 0.0f, false },
                             Row { 0.75f, 3.0f, -4.0f, false }, Row { 1.0f, -2.0f, 5.0f, true } })
    {
        const auto depth = row.depth;
        const auto attackCurve = row.attackCurve;
        const auto decayReleaseCurve = row.decayReleaseCurve;
        const auto loop = row.loop;
        set (ADSR::depthStream, depth);
        set (ADSR::attackCurveStream, attackCurve);
        set (ADSR::decayReleaseCurveStream, decayReleaseCurve);
        set (ADSR::loopStream, loop ? 1.0f : 0.0f);
        // A new source for each row starts idle, so no tail of the row before reaches the
        // comparison.
        ADSR source;
        for (size_t i = 0; i < streams.size(); ++i)
            source.setStream (i, streams[i].data());
        source.prepare (rate, blockSize);

        // Both start idle; the first chunk sets the times from the streams.
        source.process (0, 32);
        // These times have been through the conversion from the streams. Handing them to the
        // reference gives both sides the same floats, without which an exact comparison could not
        // hold.
        const auto& settings = source.getGenerator();
        ADSR::Generator reference;
        reference.setSampleRate (rate);
        reference.update (settings.getAttack(), settings.getDecay(), settings.getSustain(), settings.getRelease(),
                          attackCurve, decayReleaseCurve, loop);
        reference.getNextSample();

        std::vector<float> expected, actual;
        int position = 32;

        const auto renderChunks = [&] (int numChunks)
        {
            for (int c = 0; c < numChunks; ++c, position += 32)
            {
                // position keeps growing while the output holds one block, so start alternates
                // between 32 and 0.
                const auto start = position % blockSize;
                source.process (start, 32);

                for (int i = 0; i < 32; ++i)
                {
                    actual.push_back (source.getOutputValue (start + i));
                    expected.push_back (reference.getNextSample() * depth);
                }
            }
        };

        renderChunks (30);
        source.retrigger();
        reference.retrigger();
        // 9600 samples cover 480 of attack and 4800 of decay. The 19200 after the release outlast
        // its 9600, so idle samples are compared again.
        renderChunks (300); // attack and decay into sustain
        source.noteStopped (true);
        reference.noteOff (true);
        renderChunks (600); // release, then idle
        ASSERT_FALSE (source.isActive());
        source.retrigger();
        reference.retrigger();
        renderChunks (60);
        source.noteStopped (false);
        reference.noteOff (false);
        renderChunks (40);

        ASSERT_EQ (actual.size(), expected.size());
        int differing = 0;

        // != takes 0 and -0 as equal, so the sign bits are compared as well.
        for (size_t i = 0; i < actual.size(); ++i)
            differing += (actual[i] != expected[i] || std::signbit (actual[i]) != std::signbit (expected[i])) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "depth " << depth;
        float loudest = 0.0f;
        for (const auto v : actual)
            loudest = std::max (loudest, std::abs (v));
        // Two silent outputs would also agree, so this makes sure the peak of 1 times the depth
        // was really reached.
        EXPECT_NEAR (loudest, std::abs (depth), 1.0e-4f) << "the envelope reached its peak";
    }
}
