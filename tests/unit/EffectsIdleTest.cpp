// Time and Space let a tail end once it is below -120 dBFS and their input
// is silent, and do no work until sound reaches them again. Every case runs
// twice: once as the instrument runs, once with the tails never ending (the
// effect working through every silence), and the two renders are compared:
// identical up to the moment a tail ends, then apart by no more than the
// ended tail, and a sound that reaches an idle effect gets the same answer
// from its first sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

#include "dsp/Silence.h"
#include "dsp/Time.h"
#include "modulation/Basic_LFO.h"
#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/EffectsFixture.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::EffectsFixture;
using yev::test::ProcessorHarness;
using yev::test::StereoSignal;

constexpr double rate = 48000.0;
constexpr float endedTail = 1.0e-6f; // -120 dBFS

/** The first sample at which two renders differ, or -1. */
int firstDifference (const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (a[(size_t) i] != b[(size_t) i])
            return i;

    return -1;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b, int from, int to)
{
    float largest = 0.0f;

    for (int i = from; i < to; ++i)
        largest = std::max (largest, std::abs (a[(size_t) i] - b[(size_t) i]));

    return largest;
}

/** How far below the reference's RMS the difference of two stretches lies, in dB. */
double nullDepthDb (const std::vector<float>& a, const std::vector<float>& reference, int from, int to)
{
    std::vector<float> difference ((size_t) (to - from));

    for (int i = from; i < to; ++i)
        difference[(size_t) (i - from)] = a[(size_t) i] - reference[(size_t) i];

    const auto signal = yev::test::rms (reference.data() + from, to - from);
    const auto residue = yev::test::rms (difference.data(), to - from);
    return residue == 0.0f ? -400.0 : 20.0 * std::log10 ((double) residue / (double) signal);
}

//==============================================================================
/** One effects stage driven directly with bursts of noise and long silences. */
class EffectIdle : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<EffectsFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override { fixture->restoreDefaults(); }

    struct Render
    {
        StereoSignal signal;
        int timeIdleFrom = -1;
        int spaceIdleFrom = -1;
        bool idleWhenSoundReturned = false;      // both effects, at the last burst
        bool spaceIdleWhenSoundReturned = false;
    };

    /** A 0.3 s burst, 40 s of silence, a second burst, 3 s of silence. */
    static constexpr int burst = (int) (0.3 * rate);
    static constexpr int secondBurstAt = burst + (int) (40.0 * rate);
    static constexpr int length = secondBurstAt + burst + (int) (3.0 * rate);

    static Render render (bool tailsCanEnd) { return renderBursts (tailsCanEnd, { 0, secondBurstAt }, length, false, 7); }

    /** 0.3 s bursts of noise at the given starts, silence elsewhere; with
        clearedForPatch, the stage starts as the chain that takes a new
        patch does. */
    static Render renderBursts (bool tailsCanEnd, std::initializer_list<int> burstStarts, int totalLength,
                                bool clearedForPatch, int seed)
    {
        fixture->buildStage (rate);
        auto& stage = fixture->stage();
        stage.getTime().setTailsCanEnd (tailsCanEnd);
        stage.getSpace().setTailsCanEnd (tailsCanEnd);

        if (clearedForPatch)
            stage.startForPatchChange();

        Render result;
        result.signal = StereoSignal (totalLength);
        const auto noise = yev::test::whiteNoise (burst, 0.5f, seed);

        for (int c = 0; c < 2; ++c)
            for (const auto start : burstStarts)
                std::copy (noise.begin(), noise.end(), result.signal.channel (c).begin() + start);

        // In pieces of one sub-block, noting when each effect went idle.
        StereoSignal piece (EffectsFixture::subBlock);
        const auto lastBurst = *std::max_element (burstStarts.begin(), burstStarts.end());

        for (int pos = 0; pos < totalLength; pos += EffectsFixture::subBlock)
        {
            for (int c = 0; c < 2; ++c)
                std::copy_n (result.signal.channel (c).begin() + pos, EffectsFixture::subBlock, piece.channel (c).begin());

            if (pos == lastBurst)
            {
                result.spaceIdleWhenSoundReturned = stage.getSpace().isIdle();
                result.idleWhenSoundReturned = stage.getTime().isIdle() && result.spaceIdleWhenSoundReturned;
            }

            fixture->render (piece);

            for (int c = 0; c < 2; ++c)
                std::copy_n (piece.channel (c).begin(), EffectsFixture::subBlock, result.signal.channel (c).begin() + pos);

            if (result.timeIdleFrom < 0 && stage.getTime().isIdle())
                result.timeIdleFrom = pos + EffectsFixture::subBlock;

            if (result.spaceIdleFrom < 0 && stage.getSpace().isIdle())
                result.spaceIdleFrom = pos + EffectsFixture::subBlock;
        }

        return result;
    }

    /** Space on with 64 grains, feedback, the full swirl and diffusion. */
    static void setFullSpace()
    {
        fixture->set (IDs::spaceOffOn, 1.0f);
        fixture->set (IDs::spaceGrainCount, 64.0f);
        fixture->set (IDs::spaceFeedback, 0.5f);
        fixture->set (IDs::spaceSwirlDepth, 1.0f);
        fixture->set (IDs::spaceSwirlRate, 0.5f);
        fixture->set (IDs::spaceDiffusion, 1.0f);
        fixture->set (IDs::spaceLevel, 0.7f);
    }

    static void expectSameSoundAroundIdle (const Render& ending, const Render& full)
    {
        ASSERT_TRUE (ending.idleWhenSoundReturned) << "Time idle from " << ending.timeIdleFrom << ", Space from "
                                                   << ending.spaceIdleFrom;
        ASSERT_FALSE (full.idleWhenSoundReturned);

        const auto firstIdle = std::min (ending.timeIdleFrom, ending.spaceIdleFrom);
        const auto bothIdle = std::max (ending.timeIdleFrom, ending.spaceIdleFrom);

        for (int c = 0; c < 2; ++c)
        {
            const auto& a = ending.signal.channel (c);
            const auto& b = full.signal.channel (c);

            // Up to the block in which a tail ended, the two are the same sound.
            EXPECT_EQ (firstDifference (a, b, 0, firstIdle - EffectsFixture::subBlock), -1) << "channel " << c;

            // From there to the second burst, the tail that was let go was
            // already below -120 dBFS, and the idle effects add nothing.
            EXPECT_LE (largestDifference (a, b, firstIdle - EffectsFixture::subBlock, secondBurstAt), endedTail);
            EXPECT_TRUE (yev::test::isSilent (a.data() + bothIdle, secondBurstAt - bothIdle, 0.0f));

            // The burst that wakes them gets the same answer from its first
            // sample on: same echoes, same grains and sweep, no step.
            EXPECT_LE (largestDifference (a, b, secondBurstAt, secondBurstAt + 64), endedTail) << "first block";
            EXPECT_LT (nullDepthDb (a, b, secondBurstAt, length), -100.0) << "channel " << c;
        }
    }

    static inline std::unique_ptr<EffectsFixture> fixture;
};

/** One sample planted in a silent stereo stretch, and what the silence check
    of a resting effect must answer for it. */
struct PlantedSample
{
    const char* what;
    int channel;
    int index;      // in the buffer; the stretch checked is samples 8 to 40
    float value;
    float level;
    bool quiet;
};

TEST (EffectSilenceCheck, AnswersForEverySampleOfTheStretchOnBothChannels)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    const PlantedSample cases[] = {
        { "nothing", 0, 20, 0.0f, 1.0e-6f, true },
        { "exactly at the level", 1, 39, -1.0e-6f, 1.0e-6f, true },
        { "just above the level", 1, 39, 1.0001e-6f, 1.0e-6f, false },
        { "minus zero against no level", 0, 8, -0.0f, 0.0f, true },
        { "the smallest number against no level", 0, 8, 1.0e-45f, 0.0f, false },
        { "not a number at the first sample", 0, 8, nan, 1.0f, false },
        { "not a number at the last sample", 1, 39, nan, 1.0f, false },
        { "infinity in the middle", 1, 23, -inf, 1.0f, false },
        { "loud just before the stretch", 0, 7, 1.0f, 1.0e-6f, true },
        { "loud just after the stretch", 1, 40, 1.0f, 1.0e-6f, true },
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (2, 48);
        buffer.clear();
        buffer.setSample (c.channel, c.index, c.value);
        EXPECT_EQ (plugin::dsp::isQuiet (buffer, 2, 8, 32, c.level), c.quiet) << c.what;
    }

    // A loud second channel counts only when it is checked.
    juce::AudioBuffer<float> buffer (2, 48);
    buffer.clear();
    buffer.setSample (1, 10, 1.0f);
    EXPECT_TRUE (plugin::dsp::isQuiet (buffer, 1, 8, 32, 1.0e-6f));
    EXPECT_FALSE (plugin::dsp::isQuiet (buffer, 2, 8, 32, 1.0e-6f));
}

TEST_F (EffectIdle, AnEchoAndASpaceThatWentIdleAnswerTheNextSoundAsIfTheyHadRunThrough)
{
    fixture->set (IDs::timeOffOn, 1.0f);

    for (const auto& tap : IDs::tapPrefixes)
    {
        fixture->set (tap + IDs::Tap::feedback, 0.7f);
        fixture->set (tap + IDs::Tap::delayTime, 0.4f);
    }

    fixture->set (IDs::timeLevel, 0.5f);
    setFullSpace();

    const auto full = render (false);
    const auto ending = render (true);
    expectSameSoundAroundIdle (ending, full);
}

TEST_F (EffectIdle, ASpaceClearedForANewPatchRestsInSilenceAtOnceAndAnswersTheFirstSoundAsIfItHadRunThrough)
{
    // A patch changed with no key down: the chain that takes the new patch
    // starts cleared, with nothing recorded and nothing ringing. It rests
    // from its first block of silence rather than work through two seconds
    // of it, and the first sound gets the answer of a Space that ran.
    setFullSpace();

    constexpr int burstAt = (int) (0.5 * rate);
    constexpr int total = burstAt + burst + (int) (1.0 * rate);

    const auto full = renderBursts (false, { burstAt }, total, true, 11);
    const auto resting = renderBursts (true, { burstAt }, total, true, 11);

    EXPECT_EQ (resting.spaceIdleFrom, EffectsFixture::subBlock);
    EXPECT_TRUE (resting.spaceIdleWhenSoundReturned);
    EXPECT_FALSE (full.spaceIdleWhenSoundReturned);

    for (int c = 0; c < 2; ++c)
    {
        const auto& a = resting.signal.channel (c);
        const auto& b = full.signal.channel (c);

        EXPECT_TRUE (yev::test::isSilent (a.data(), burstAt, 0.0f)) << "channel " << c;
        EXPECT_LE (largestDifference (a, b, 0, burstAt), endedTail) << "channel " << c;
        EXPECT_LE (largestDifference (a, b, burstAt, burstAt + 64), endedTail) << "first block, channel " << c;
        EXPECT_LT (nullDepthDb (a, b, burstAt, total), -100.0) << "channel " << c;
    }
}

TEST_F (EffectIdle, TheLoopModeAndAReversedSpaceResumeAsTheyWould)
{
    fixture->set (IDs::timeOffOn, 1.0f);
    fixture->set (IDs::timeMode, 1.0f);

    for (const auto& tap : IDs::tapPrefixes)
        fixture->set (tap + IDs::Tap::delayTime, 0.3f);

    fixture->set (IDs::timeLoopFeedback, 0.6f);
    fixture->set (IDs::spaceOffOn, 1.0f);
    fixture->set (IDs::spaceReverse, 1.0f);
    fixture->set (IDs::spaceGrainCount, 8.0f);
    fixture->set (IDs::spaceSwirlDepth, 0.5f);
    fixture->set (IDs::spaceLevel, 0.5f);

    const auto full = render (false);
    const auto ending = render (true);
    expectSameSoundAroundIdle (ending, full);
}

TEST_F (EffectIdle, AnEchoThatWouldRingForEverNeverEnds)
{
    fixture->set (IDs::timeOffOn, 1.0f);
    fixture->set (IDs::Tap::prefix1 + IDs::Tap::feedback, 1.05f);
    fixture->buildStage (rate);

    StereoSignal click (64);
    click.left[0] = click.right[0] = 0.5f;
    fixture->render (click);

    // Rendered for longer than every delay many times over, the echo is
    // still heard and the effect still works.
    const auto later = fixture->renderSilence ((int) (20.0 * rate));
    EXPECT_FALSE (fixture->stage().getTime().isIdle());
    EXPECT_GT (yev::test::peak (later.left.data() + later.size() - (int) rate, (int) rate), 0.01f);
}

TEST_F (EffectIdle, AGlideStartedWhileIdleArrivesAsItWould)
{
    // The delay time moves while the echo is idle: the taps glide on, so an
    // echo heard right after comes at the delay the glide has reached.
    fixture->set (IDs::timeOffOn, 1.0f);

    for (const auto& tap : IDs::tapPrefixes)
    {
        fixture->set (tap + IDs::Tap::delayTime, 0.3f);
        fixture->set (tap + IDs::Tap::feedback, 0.2f);
    }

    const auto play = [] (bool tailsCanEnd)
    {
        fixture->set (IDs::Tap::prefix1 + IDs::Tap::delayTime, 0.3f);
        fixture->buildStage (rate);
        fixture->stage().getTime().setTailsCanEnd (tailsCanEnd);

        StereoSignal click (64);
        click.left[0] = click.right[0] = 0.5f;
        fixture->render (click);
        fixture->renderSilence ((int) (10.0 * rate));
        const bool wasIdle = fixture->stage().getTime().isIdle();

        // Half-way through the 0.4 s glide a click goes in.
        fixture->set (IDs::Tap::prefix1 + IDs::Tap::delayTime, 0.6f);
        fixture->settle();
        fixture->renderSilence ((int) (0.2 * rate));
        StereoSignal answer ((int) (2.0 * rate));
        answer.left[0] = answer.right[0] = 0.5f;
        fixture->render (answer);
        return std::make_pair (wasIdle, answer);
    };

    const auto [fullWasIdle, full] = play (false);
    const auto [endingWasIdle, ending] = play (true);

    ASSERT_FALSE (fullWasIdle);
    ASSERT_TRUE (endingWasIdle);
    EXPECT_LT (nullDepthDb (ending.left, full.left, 0, full.size()), -100.0);
    EXPECT_LT (nullDepthDb (ending.right, full.right, 0, full.size()), -100.0);
}

TEST_F (EffectIdle, AnIdleSpaceMovesItsGrainsToTheSampleAsStepByStep)
{
    // An idle Space moves its grains' phases over a stretch of silence in
    // one go where it can. Against one that steps them sample by sample, the
    // burst that wakes it must come out identical to the bit, also when the
    // grains were shortened (phases folded back) or lengthened while idle.
    struct Case
    {
        const char* name;
        double rate;
        bool reverse;
        float grains;
        float sizeBefore;
        float sizeWhileIdle;
    };

    const Case cases[] = {
        { "forward, 64 grains shortened while idle", 48000.0, false, 64.0f, 1.0f, 0.0f },
        { "reversed, 64 grains lengthened while idle", 48000.0, true, 64.0f, 0.1f, 0.9f },
        { "forward, 5 grains at 96 kHz", 96000.0, false, 5.0f, 0.5f, 0.5f },
        { "reversed, 33 grains shortened at 44.1 kHz", 44100.0, true, 33.0f, 0.7f, 0.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const auto play = [&c] (bool phasesJump)
        {
            fixture->restoreDefaults();
            fixture->set (IDs::spaceOffOn, 1.0f);
            fixture->set (IDs::spaceReverse, c.reverse ? 1.0f : 0.0f);
            fixture->set (IDs::spaceGrainCount, c.grains);
            fixture->set (IDs::spaceGrainSize, c.sizeBefore);
            fixture->set (IDs::spaceFeedback, 0.0f);
            fixture->set (IDs::spaceSwirlDepth, 0.5f);
            fixture->set (IDs::spaceDiffusion, 0.6f);
            fixture->set (IDs::spaceLevel, 0.8f);
            fixture->buildStage (c.rate);
            auto& space = fixture->stage().getSpace();
            space.setGrainPhasesJump (phasesJump);

            const auto seconds = [&c] (double s) { return (int) (s * c.rate) / 64 * 64; };
            StereoSignal noise (seconds (0.2));
            noise.left = noise.right = yev::test::whiteNoise (noise.size(), 0.5f, 3);

            StereoSignal first = noise;
            fixture->render (first);
            fixture->renderSilence (seconds (16.0));
            const bool idleBeforeChange = space.isIdle();

            fixture->set (IDs::spaceGrainSize, c.sizeWhileIdle);
            fixture->settle();
            fixture->renderSilence (seconds (5.3));
            const bool idleBeforeBurst = space.isIdle();

            StereoSignal answer (seconds (1.5));
            std::copy (noise.left.begin(), noise.left.end(), answer.left.begin());
            std::copy (noise.right.begin(), noise.right.end(), answer.right.begin());
            fixture->render (answer);

            EXPECT_TRUE (idleBeforeChange && idleBeforeBurst);
            return answer;
        };

        const auto stepped = play (false);
        const auto jumped = play (true);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GT (yev::test::rms (stepped.channel (ch).data() + stepped.size() / 6, stepped.size() / 3), 1.0e-3f)
                << "the grains sound after the burst";
            EXPECT_EQ (firstDifference (jumped.channel (ch), stepped.channel (ch), 0, stepped.size()), -1)
                << "channel " << ch;
        }
    }
}

// An idle Space leaves its swirl's smoothers behind and brings them up to
// date by a short replay when sound comes back. Against a Space that steps
// its sweeps in full while idle, the sound that wakes it is the same to the
// bit after an idle stretch shorter than the replay, and nulls far below
// hearing after longer ones, in blocks of one sample or a sub-block. A new
// swirl rate while idle (the next patch's) gives the sweeps another step
// from there on: they wake where stepping them would have left them.
TEST_F (EffectIdle, AnIdleSpaceCatchesItsSwirlUpAsIfItHadSteppedIt)
{
    struct Stretch
    {
        int samples;
        float swirlRate;
    };

    struct Case
    {
        std::vector<Stretch> idle; // the first at the rate the sound had
        int blockSize;
    };

    constexpr auto replay = brenvo::Basic_LFO::restReplay;
    constexpr auto sub = EffectsFixture::subBlock;

    const Case cases[] { { { { 128, 0.5f } }, sub },
                         { { { replay - 1, 0.9f } }, 1 },
                         { { { 1000, 0.5f } }, 1 },
                         { { { 3000, 1.0f } }, sub },
                         { { { (int) (12.0 * rate), 0.3f } }, sub },
                         { { { 100, 1.0f }, { 100, 0.99f } }, 1 },
                         { { { 1000, 1.0f }, { 128, 0.99f }, { 64, 0.995f } }, sub } };

    const auto noise = yev::test::whiteNoise ((int) (0.2 * rate), 0.5f, 9);
    float largest = 0.0f;

    for (const auto& c : cases)
    {
        int idleSamples = 0;
        testing::Message trace;

        for (const auto& stretch : c.idle)
        {
            idleSamples += stretch.samples;
            trace << stretch.samples << " samples idle at swirl rate " << stretch.swirlRate << ", ";
        }

        SCOPED_TRACE (trace << "in blocks of " << c.blockSize);

        const auto play = [&c, &noise] (bool catchesUp)
        {
            fixture->restoreDefaults();
            fixture->set (IDs::spaceOffOn, 1.0f);
            fixture->set (IDs::spaceGrainCount, 16.0f);
            fixture->set (IDs::spaceFeedback, 0.0f);
            fixture->set (IDs::spaceSwirlDepth, 1.0f);
            fixture->set (IDs::spaceSwirlRate, c.idle.front().swirlRate);
            fixture->set (IDs::spaceLevel, 0.8f);
            fixture->buildStage (rate);
            auto& space = fixture->stage().getSpace();
            space.setSweepCatchesUp (catchesUp);

            StereoSignal first ((int) noise.size());
            first.left = first.right = noise;
            fixture->render (first);

            for (int waited = 0; ! space.isIdle() && waited < (int) (20.0 * rate); waited += EffectsFixture::subBlock)
                fixture->renderSilence (EffectsFixture::subBlock);

            EXPECT_TRUE (space.isIdle());

            for (const auto& stretch : c.idle)
            {
                fixture->set (IDs::spaceSwirlRate, stretch.swirlRate);
                fixture->settle();
                StereoSignal silence (stretch.samples);
                fixture->render (silence, c.blockSize);
                EXPECT_TRUE (space.isIdle());
            }

            StereoSignal answer ((int) rate);
            std::copy (noise.begin(), noise.end(), answer.left.begin());
            std::copy (noise.begin(), noise.end(), answer.right.begin());
            fixture->render (answer);
            return answer;
        };

        const auto stepped = play (false);
        const auto caughtUp = play (true);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& a = caughtUp.channel (ch);
            const auto& b = stepped.channel (ch);
            largest = std::max (largest, largestDifference (a, b, 0, stepped.size()));

            if (idleSamples < replay)
                EXPECT_EQ (firstDifference (a, b, 0, stepped.size()), -1) << "channel " << ch;
            else
                EXPECT_LT (nullDepthDb (a, b, 0, stepped.size()), -120.0) << "channel " << ch;
        }
    }

    std::cout << "largest difference of a Space woken after idling: " << largest << std::endl;
}

// From 88.2 kHz up the diffusion reverb steps its network every 2, 3 or 4
// samples. At rest it keeps only where those steps fall; a silence of any
// length, in blocks of any length, must leave them where working through it
// would have, or the sound that wakes it is heard from other steps.
TEST_F (EffectIdle, ARestingReverbAtHighRatesKeepsWhereItsStepsFall)
{
    const double rates[] { 88200.0, 132300.0, 192000.0 };

    for (const auto highRate : rates)
    {
        SCOPED_TRACE (highRate);
        int untilIdle = 0;

        const auto play = [highRate, &untilIdle] (bool tailsCanEnd)
        {
            fixture->restoreDefaults();
            fixture->set (IDs::spaceOffOn, 1.0f);
            fixture->set (IDs::spaceGrainCount, 8.0f);
            fixture->set (IDs::spaceFeedback, 0.0f);
            fixture->set (IDs::spaceSwirlDepth, 0.0f);
            fixture->set (IDs::spaceDiffusion, 1.0f);
            fixture->set (IDs::spaceLevel, 0.8f);
            fixture->buildStage (highRate);
            auto& space = fixture->stage().getSpace();
            space.setTailsCanEnd (tailsCanEnd);

            const auto noise = yev::test::whiteNoise ((int) (0.1 * highRate), 0.5f, 5);
            StereoSignal sound ((int) noise.size());
            sound.left = sound.right = noise;
            fixture->render (sound);

            // As long as the resting one took to rest, then a stretch whose
            // blocks and length fall between the network's steps.
            if (tailsCanEnd)
            {
                for (untilIdle = 0; ! space.isIdle() && untilIdle < (int) (30.0 * highRate); untilIdle += EffectsFixture::subBlock)
                    fixture->renderSilence (EffectsFixture::subBlock);
            }
            else
            {
                fixture->renderSilence (untilIdle);
            }

            StereoSignal silence (39 * 25 + 10); // 985 = 1 + 12 x 82
            fixture->render (silence, 39);
            const bool idle = space.isIdle();

            StereoSignal answer ((int) (0.5 * highRate));
            std::copy (noise.begin(), noise.end(), answer.left.begin());
            std::copy (noise.begin(), noise.end(), answer.right.begin());
            fixture->render (answer);
            return std::make_pair (idle, answer);
        };

        const auto [rested, ending] = play (true);
        const auto [workedThrough, full] = play (false);
        ASSERT_TRUE (rested);
        ASSERT_FALSE (workedThrough);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT (nullDepthDb (ending.channel (ch), full.channel (ch), 0, full.size()), -100.0) << "channel " << ch;
    }
}

//==============================================================================
/** The whole instrument: a note, its release, a long silence and the note
    again, on a plain voice through Time and Space and on the default
    patch's sound (its arpeggiator off, whose patterns evolve at random). */
class InstrumentIdle : public ::testing::TestWithParam<bool>
{
protected:
    static constexpr int hostBlock = 256;
    static constexpr int noteLength = (int) (0.4 * rate);
    static constexpr int secondNoteAt = (int) (16.0 * rate);
    static constexpr int length = secondNoteAt + (int) (3.0 * rate);

    struct Render
    {
        std::vector<float> left;
        bool idleBeforeSecondNote = false;
    };

    static Render play (bool defaultPatch, bool tailsCanEnd)
    {
        ProcessorHarness harness;

        if (defaultPatch)
        {
            const juce::File buildData { YEV_BUILD_DATA_DIR };
            EXPECT_TRUE (harness.installBuiltData (buildData));
            auto& patches = harness.processor().getPatchManager();
            patches.loadPatch (patches.getDefaultPatchFile().getFullPathName());
            EXPECT_EQ (patches.getCurrentPatchName(), "Reviri Rorode");
            auto& tree = harness.processor().getParameters().getValueTreeState();
            yev::test::setPlainValue (tree, IDs::arpBypass, 0.0f);

            // Taps 2 to 4 are not heard in this patch, but record what comes
            // in for the longest tempo division: shorter here, so that their
            // silent tails end within the test.
            for (const auto& tap : { IDs::Tap::prefix2, IDs::Tap::prefix3, IDs::Tap::prefix4 })
                yev::test::setPlainValue (tree, tap + IDs::Tap::delayTime, 0.3f);
        }

        harness.prepare (rate, hostBlock);

        if (! defaultPatch)
        {
            harness.useSineWavetables();
            harness.resetToPlainVoice();
            auto& tree = harness.processor().getParameters().getValueTreeState();
            yev::test::setPlainValue (tree, IDs::timeOffOn, 1.0f);
            yev::test::setPlainValue (tree, IDs::timeLevel, 0.5f);

            for (const auto& tap : IDs::tapPrefixes)
            {
                yev::test::setPlainValue (tree, tap + IDs::Tap::delayTime, 0.3f);
                yev::test::setPlainValue (tree, tap + IDs::Tap::feedback, 0.4f);
            }

            yev::test::setPlainValue (tree, IDs::spaceOffOn, 1.0f);
            yev::test::setPlainValue (tree, IDs::spaceLevel, 0.6f);
        }

        harness.processor().setNonRealtime (true);

        // Past the patch's own settling, in silence. The chain that plays
        // the patch is the one the first block took it with.
        harness.render ((int) rate);
        auto& effects = harness.processor().getEffectsStage();
        effects.getTime().setTailsCanEnd (tailsCanEnd);
        effects.getSpace().setTailsCanEnd (tailsCanEnd);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, 69), noteLength);
        auto first = harness.render (secondNoteAt, midi);

        Render result;
        result.idleBeforeSecondNote = effects.getTime().isIdle() && effects.getSpace().isIdle();

        auto second = harness.render (length - secondNoteAt, midi);

        result.left.assign (first.getReadPointer (0), first.getReadPointer (0) + secondNoteAt);
        result.left.insert (result.left.end(), second.getReadPointer (0), second.getReadPointer (0) + length - secondNoteAt);
        return result;
    }
};

TEST_P (InstrumentIdle, ANoteAfterTheTailsHaveEndedSoundsAsItWouldHave)
{
    const bool defaultPatch = GetParam();
    const auto ending = play (defaultPatch, true);
    ASSERT_TRUE (ending.idleBeforeSecondNote);

    // Once the tails have ended the instrument is silent, exactly.
    const auto window = (int) (0.1 * rate);
    EXPECT_TRUE (yev::test::isSilent (ending.left.data() + secondNoteAt - window, window, 0.0f));

    // The note again is heard from its first block.
    EXPECT_GT (yev::test::rms (ending.left.data() + secondNoteAt, hostBlock), 1.0e-3f);

    if (defaultPatch)
    {
        // Its sound varies a little from strike to strike (the generative
        // parts draw at random), but not its level.
        const auto half = (int) (0.5 * rate);
        const auto firstLevel = yev::test::rms (ending.left.data(), half);
        const auto secondLevel = yev::test::rms (ending.left.data() + secondNoteAt, half);
        EXPECT_NEAR (20.0 * std::log10 (secondLevel / firstLevel), 0.0, 1.5);
        return;
    }

    // The plain voice is the same sound every time: the render with tails
    // that never end is the reference, sample for sample.
    const auto full = play (defaultPatch, false);
    ASSERT_FALSE (full.idleBeforeSecondNote);

    // Up to the second note the two differ by no more than the ended tails.
    EXPECT_LE (largestDifference (ending.left, full.left, 0, secondNoteAt), endedTail);

    // The note again: same onset, level and pitch, and its echoes and space
    // the same from their first sample.
    EXPECT_LE (largestDifference (ending.left, full.left, secondNoteAt, secondNoteAt + hostBlock), endedTail);
    EXPECT_LT (nullDepthDb (ending.left, full.left, secondNoteAt, length), -100.0);
    EXPECT_NEAR (yev::test::rms (ending.left.data() + secondNoteAt, window),
                 yev::test::rms (ending.left.data(), window), 0.02 * yev::test::rms (ending.left.data(), window));

    const auto pitch = yev::test::frequencyByFFT (ending.left.data() + secondNoteAt, 8192, rate);
    EXPECT_NEAR (pitch, yev::test::frequencyByFFT (ending.left.data(), 8192, rate), 0.01);
    EXPECT_LT (std::abs (yev::test::centsBetween (pitch, 440.0)), 15.0);
}

INSTANTIATE_TEST_SUITE_P (Patches, InstrumentIdle, ::testing::Bool(),
                          [] (const auto& patch) { return patch.param ? "DefaultPatch" : "PlainVoiceThroughTimeAndSpace"; });
} // namespace
