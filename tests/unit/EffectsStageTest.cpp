#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "support/AllocationCounter.h"
#include "support/AudioMeasure.h"
#include "support/EffectsFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::EffectsFixture;
using yev::test::StereoSignal;

juce::String tapId (int tap, const juce::String& suffix) { return IDs::tapPrefixes[(size_t) tap] + suffix; }

/** The whole effects stage on a shared parameter set. */
class EffectsStageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { fixture = std::make_unique<EffectsFixture>(); }
    static void TearDownTestSuite() { fixture.reset(); }

    void SetUp() override { fixture->restoreDefaults(); }

    /** Time with a long, self-sustaining echo on tap 1 (250 ms, feedback 1). */
    static void setRepeatingEcho()
    {
        fixture->set (IDs::timeOffOn, 1.0f);
        fixture->set (IDs::timeLevel, 1.0f);
        fixture->set (IDs::timeHighpassCutoff, 20.0f);
        fixture->set (IDs::timeLowpassCutoff, 20000.0f);
        fixture->set (IDs::timeSync, 1.0f);
        fixture->set (tapId (0, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.5f)); // 12000 samples
        fixture->set (tapId (0, IDs::Tap::feedback), 1.0f);

        for (int tap = 1; tap < 4; ++tap)
            fixture->set (tapId (tap, IDs::Tap::tapLevel), 0.0f);
    }

    static void setSpace()
    {
        fixture->set (IDs::spaceOffOn, 1.0f);
        fixture->set (IDs::spaceGrainCount, 16.0f);
        fixture->set (IDs::spaceFeedback, 1.0f);
        fixture->set (IDs::spaceLevel, 1.0f);
    }

    /** Renders a noise burst of 0.1 s and then 0.9 s of silence. */
    static StereoSignal burstThenSilence()
    {
        StereoSignal signal (48000);
        const auto burst = yev::test::whiteNoise (4800, 0.5f, 9);
        std::copy (burst.begin(), burst.end(), signal.left.begin());
        std::copy (burst.begin(), burst.end(), signal.right.begin());
        fixture->render (signal);
        return signal;
    }

    static float loudest (const StereoSignal& s, int start = 0)
    {
        return std::max (yev::test::peak (s.left.data() + start, s.size() - start),
                         yev::test::peak (s.right.data() + start, s.size() - start));
    }

    static int fadeLength()
    {
        return (int) std::lround (fixture->sampleRate() * YEV_EffectsStage::clearFadeSeconds);
    }

    static inline std::unique_ptr<EffectsFixture> fixture;
};

TEST_F (EffectsStageTest, AllEffectsOffPassTheSignal)
{
    fixture->buildStage();
    StereoSignal signal (4800);
    signal.left = yev::test::whiteNoise (4800, 0.5f, 1);
    signal.right = yev::test::whiteNoise (4800, 0.5f, 2);
    const auto input = signal;
    fixture->render (signal);

    EXPECT_EQ (signal.left, input.left);
    EXPECT_EQ (signal.right, input.right);
}

TEST_F (EffectsStageTest, ColourRoutingChangesWhereTheCharacterApplies)
{
    // Crisp on the high band at full mix: "PRE" crushes the input before the
    // echo; "POST" crushes the sum of dry and echo, so the dry part matches
    // and the echoes differ.
    setRepeatingEcho();
    fixture->set (IDs::colourOffOn, 1.0f);
    fixture->set (IDs::colourMix, 1.0f);
    fixture->set (IDs::colourCrispHighFrequencyMix, 1.0f);

    const auto renderWithRouting = [] (float routing)
    {
        fixture->set (IDs::colourRouting, routing);
        fixture->buildStage();
        return burstThenSilence();
    };

    const auto pre = renderWithRouting (0.0f);
    const auto post = renderWithRouting (1.0f);

    // Before the first echo both orders see the same dry input.
    EXPECT_LT (yev::test::peak (pre.left.data(), 4800), 10.0f);
    for (size_t i = 0; i < 4800; ++i)
        ASSERT_NEAR (pre.left[i], post.left[i], 1.0e-6f) << i;

    float difference = 0.0f;
    for (size_t i = 12000; i < 24000; ++i)
        difference = std::max (difference, std::abs (pre.left[i] - post.left[i]));

    EXPECT_GT (difference, 0.01f);
}

TEST_F (EffectsStageTest, SwitchingAnEffectOffFadesItOutAndClearsItsMemory)
{
    struct Case
    {
        const char* name;
        const juce::String* offOn;
        std::function<void()> configure;
    };

    const std::vector<Case> cases {
        { "Time", &IDs::timeOffOn, [] { setRepeatingEcho(); } },
        { "Space", &IDs::spaceOffOn, [] { setSpace(); } },
    };

    // On again within the fade-out: the fade still ends in a clear.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fixture->restoreDefaults();
        c.configure();
        fixture->buildStage();

        const auto before = burstThenSilence();
        ASSERT_GT (yev::test::rms (before.left.data() + 24000, 24000), 1.0e-3f) << "a tail is sounding";

        fixture->set (*c.offOn, 0.0f);
        fixture->settle();
        fixture->renderSilence (64);
        fixture->set (*c.offOn, 1.0f);
        fixture->settle();

        const auto after = fixture->renderSilence (48000 * 2);
        EXPECT_LT (loudest (after, fadeLength()), 1.0e-6f);
    }
}

TEST_F (EffectsStageTest, SwitchesFadeEffectsInAndOutWithoutAStep)
{
    struct Case
    {
        const char* name;
        std::function<void()> configure;
        bool steadyTone; // else a tone burst whose tails are sounding
        const juce::String* id;
        float value;
    };

    const auto colourCharacter = [] (float on)
    {
        fixture->set (IDs::colourOffOn, on);
        fixture->set (IDs::colourMix, 1.0f);
        fixture->set (IDs::colourCrispHighFrequencyMix, 1.0f);
        fixture->set (IDs::colourPressLowFrequencyMix, 1.0f);
    };

    const std::vector<Case> cases {
        { "Time off in an echo", [] { setRepeatingEcho(); }, false, &IDs::timeOffOn, 0.0f },
        { "Space off in its tail", [] { setSpace(); }, false, &IDs::spaceOffOn, 0.0f },
        { "Colour on in a tone", [=] { colourCharacter (0.0f); }, true, &IDs::colourOffOn, 1.0f },
        { "Colour off in a tone", [=] { colourCharacter (1.0f); }, true, &IDs::colourOffOn, 0.0f },
        { "Colour PRE to POST in an echo", [=] { setRepeatingEcho(); colourCharacter (1.0f); }, true, &IDs::colourRouting, 1.0f },
    };

    constexpr int switchAt = 14400; // within the first echo of the burst
    constexpr int length = 24000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fixture->restoreDefaults();
        c.configure();
        fixture->buildStage();
        fixture->renderSilence (48000); // the delay glides to its time

        // A 440 Hz tone: steady, or a burst of exactly 44 cycles.
        StereoSignal signal (length);
        const auto tone = yev::test::sineWave (440.0, fixture->sampleRate(), 0.5f, c.steadyTone ? length : 4800);
        std::copy (tone.begin(), tone.end(), signal.left.begin());
        std::copy (tone.begin(), tone.end(), signal.right.begin());

        StereoSignal first (switchAt), second (length - switchAt);

        for (int ch = 0; ch < 2; ++ch)
        {
            std::copy (signal.channel (ch).begin(), signal.channel (ch).begin() + switchAt, first.channel (ch).begin());
            std::copy (signal.channel (ch).begin() + switchAt, signal.channel (ch).end(), second.channel (ch).begin());
        }

        fixture->render (first);
        fixture->set (*c.id, c.value);
        fixture->settle();
        fixture->render (second);

        for (int ch = 0; ch < 2; ++ch)
        {
            auto out = first.channel (ch);
            out.insert (out.end(), second.channel (ch).begin(), second.channel (ch).end());
            ASSERT_GT (yev::test::peak (out.data() + switchAt - 480, 480), 1.0e-3f) << "something sounds at the switch";

            const auto step = yev::test::largestStepOverLocalSlope (out.data(), length, switchAt - 480, switchAt + 960, 480);
            EXPECT_LT (step, 1.3) << "channel " << ch;
        }
    }
}

TEST_F (EffectsStageTest, PatchChangeAndResetClearEveryTail)
{
    struct Case
    {
        const char* name;
        std::function<void (YEV_EffectsStage&)> clear;
        int silentFrom;
    };

    // At a patch change the chain of the old patch fades its tails out
    // over 4 ms and clears them; the chain of the new one starts empty.
    const std::vector<Case> cases {
        { "patch change, old patch's chain", [] (YEV_EffectsStage& stage) { stage.fadeOutForPatchChange(); }, fadeLength() },
        { "patch change, new patch's chain", [] (YEV_EffectsStage& stage) { stage.startForPatchChange(); }, 0 },
        { "reset", [] (YEV_EffectsStage& stage) { stage.reset(); }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        fixture->restoreDefaults();
        setRepeatingEcho();
        setSpace();
        fixture->set (IDs::colourOffOn, 1.0f);
        fixture->set (IDs::colourMix, 0.5f);
        fixture->buildStage();

        const auto before = burstThenSilence();
        ASSERT_GT (yev::test::rms (before.left.data() + 24000, 24000), 1.0e-3f);

        c.clear (fixture->stage());
        const auto after = fixture->renderSilence (48000 * 2);
        EXPECT_LT (loudest (after, c.silentFrom), 1.0e-6f);
    }
}

TEST_F (EffectsStageTest, AClearAskedForAsTheLastOneEndsStillClearsTheTailsAndLetsTheControlsFollow)
{
    // An all-sound-off, or a patch change that finds the other chain still
    // fading, in the block where the last clear has just ended: the chain
    // stands fully faded out, about to fade back in. That clear must end
    // too, with the echo's tail gone and the switches following their
    // parameters again.
    setRepeatingEcho();
    fixture->buildStage();
    burstThenSilence();
    auto& stage = fixture->stage();

    stage.fadeOutAndReset();
    int blocks = 0;

    for (; stage.isFadingOut() && blocks < 100; ++blocks)
        fixture->renderSilence (EffectsFixture::subBlock);

    ASSERT_LT (blocks, 100) << "the first clear ends";
    stage.fadeOutAndReset();

    const auto after = fixture->renderSilence (48000);
    EXPECT_FALSE (stage.isFadingOut());
    EXPECT_LT (loudest (after, fadeLength()), 1.0e-6f) << "the echo's tail";

    // Time switched off and a new burst: nothing comes back.
    fixture->set (IDs::timeOffOn, 0.0f);
    fixture->settle();
    fixture->renderSilence (48000 / 10);
    const auto burst = burstThenSilence();
    EXPECT_LT (loudest (burst, 4800 + fadeLength()), 1.0e-6f) << "the echo switched off";
}

TEST_F (EffectsStageTest, APatchChangePutsTheEchoAtTheNewPatchsTimeAtOnce)
{
    // The old patch echoes after 12000 samples; the new one after 6000.
    setRepeatingEcho();
    fixture->buildStage();
    fixture->renderSilence (48000);

    // As the processor takes a patch: this chain starts for it, then the
    // new patch's values land.
    fixture->set (tapId (0, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.25f));
    fixture->stage().startForPatchChange();
    fixture->parameters().jumpToValues();
    fixture->settle();

    // The first echo of a click: with the time gliding from the old patch's
    // over 0.4 s it would come after about 9100 samples.
    StereoSignal signal (16000);
    signal.left[0] = signal.right[0] = 0.5f;
    fixture->render (signal);

    const auto loudestAt = [&signal] (int from, int to)
    {
        int at = from;

        for (int i = from; i < to; ++i)
            if (std::abs (signal.left[(size_t) i]) + std::abs (signal.right[(size_t) i])
                > std::abs (signal.left[(size_t) at]) + std::abs (signal.right[(size_t) at]))
                at = i;

        return at;
    };

    EXPECT_NEAR (loudestAt (100, 16000), 6000, 8);
}

TEST_F (EffectsStageTest, MonoBufferProcessesOnlyTheFirstChannel)
{
    setRepeatingEcho();
    fixture->buildStage();
    fixture->renderSilence (48000); // the delay glides to its time

    StereoSignal signal (24000);
    signal.left[0] = 0.5f;
    signal.right[0] = 0.25f;
    fixture->render (signal, 64, 1);

    // Centre pan gives the left gain sqrt(0.5) to the only channel; the
    // tap's 20 kHz low-pass passes 0.789 of an impulse's first sample.
    EXPECT_NEAR (signal.left[12000], 0.5f * std::sqrt (0.5f) * 0.789f, 0.005f);
    EXPECT_EQ (signal.right[0], 0.25f);
    EXPECT_TRUE (yev::test::isSilent (signal.right.data() + 1, signal.size() - 1, 0.0f + 1.0e-30f));
}

TEST_F (EffectsStageTest, ExtremeSettingsStayFiniteAndBounded)
{
    for (const auto loop : { 0.0f, 1.0f })
    {
        for (const auto routing : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (juce::String ("loop ") + juce::String (loop) + " routing " + juce::String (routing));
            fixture->restoreDefaults();

            for (const auto* id : { &IDs::colourOffOn, &IDs::timeOffOn, &IDs::spaceOffOn, &IDs::colourMix,
                                    &IDs::colourDustLowFrequencyMix, &IDs::colourDustHighFrequencyMix,
                                    &IDs::colourCrispLowFrequencyMix, &IDs::colourCrispHighFrequencyMix,
                                    &IDs::colourPressLowFrequencyMix, &IDs::colourPressHighFrequencyMix,
                                    &IDs::timeLevel, &IDs::spaceGrainSize, &IDs::spaceFeedback, &IDs::spaceReverse,
                                    &IDs::spaceSwirlRate, &IDs::spaceSwirlDepth, &IDs::spaceSwirlDirection,
                                    &IDs::spaceDiffusion, &IDs::spaceLevel })
                fixture->set (*id, 1.0f);

            fixture->set (IDs::colourCrossoverFrequency, 0.0f);
            fixture->set (IDs::colourRouting, routing);
            fixture->set (IDs::timeMode, loop);
            fixture->set (IDs::timeLoopFeedback, 1.1f);
            fixture->set (IDs::timeHighpassCutoff, 20.0f);
            fixture->set (IDs::timeLowpassCutoff, 20000.0f);
            fixture->set (IDs::spaceGrainCount, 64.0f);

            for (int tap = 0; tap < 4; ++tap)
            {
                fixture->set (tapId (tap, IDs::Tap::feedback), 1.1f);
                fixture->set (tapId (tap, IDs::Tap::tapLevel), 1.0f);
                fixture->set (tapId (tap, IDs::Tap::delayTime), 0.05f * (float) (tap + 1));
            }

            fixture->buildStage();

            // Two seconds of full-scale noise, then eight of silence.
            StereoSignal signal (48000 * 10);
            signal.left = yev::test::whiteNoise (48000 * 10, 1.0f, 21);
            signal.right = yev::test::whiteNoise (48000 * 10, 1.0f, 22);
            std::fill (signal.left.begin() + 96000, signal.left.end(), 0.0f);
            std::fill (signal.right.begin() + 96000, signal.right.end(), 0.0f);
            fixture->render (signal, 37);

            ASSERT_TRUE (yev::test::allFinite (signal.left.data(), signal.size()));
            ASSERT_TRUE (yev::test::allFinite (signal.right.data(), signal.size()));
            EXPECT_LT (loudest (signal), 100.0f);
            EXPECT_LT (yev::test::peak (signal.left.data() + signal.size() - 48000, 48000), 100.0f);
        }
    }
}

TEST_F (EffectsStageTest, LowSampleRatesKeepTheFiltersBelowNyquist)
{
    // The Time low-pass reaches 20 kHz and Dust's moving low-pass 16 kHz,
    // both above Nyquist at these rates; the filters are held below it.
    for (const auto rate : { 22050.0, 32000.0 })
    {
        SCOPED_TRACE (rate);
        fixture->restoreDefaults();
        setRepeatingEcho();
        setSpace();
        fixture->set (IDs::timeLowpassCutoff, 20000.0f);
        fixture->set (IDs::timeHighpassCutoff, 10000.0f);
        fixture->set (IDs::colourOffOn, 1.0f);
        fixture->set (IDs::colourMix, 1.0f);
        fixture->set (IDs::colourCrossoverFrequency, 1.0f);
        fixture->set (IDs::colourDustLowFrequencyMix, 1.0f);
        fixture->set (IDs::colourDustHighFrequencyMix, 1.0f);
        fixture->buildStage (rate);

        const auto n = (int) rate * 2;
        StereoSignal signal (n);
        signal.left = yev::test::whiteNoise (n, 0.5f, 31);
        signal.right = yev::test::whiteNoise (n, 0.5f, 32);
        fixture->render (signal);

        ASSERT_TRUE (yev::test::allFinite (signal.left.data(), n));
        ASSERT_TRUE (yev::test::allFinite (signal.right.data(), n));
        EXPECT_LT (loudest (signal), 100.0f);
    }
}

TEST_F (EffectsStageTest, ChangingSubBlockLengthsNeverAllocate)
{
    setRepeatingEcho();
    setSpace();
    fixture->set (IDs::colourOffOn, 1.0f);
    fixture->set (IDs::colourMix, 1.0f);
    fixture->set (IDs::colourCrispLowFrequencyMix, 0.5f);
    fixture->buildStage();

    juce::AudioBuffer<float> block (2, 64);
    const auto noise = yev::test::whiteNoise (64, 0.5f, 4);
    const std::vector<int> lengths { 64, 36, 17, 1, 64, 40, 63, 32, 64 };

    using yev::test::AllocationCounter;

    {
        // The counter does see an allocation on this thread.
        AllocationCounter::reset();
        {
            AllocationCounter::Section probe;
            std::vector<float> allocates (100);
        }
        ASSERT_EQ (AllocationCounter::count(), 1u);
    }

    AllocationCounter::reset();

    for (int round = 0; round < 20; ++round)
    {
        // Control changes that recompute coefficients and switch effects.
        fixture->set (IDs::colourCrossoverFrequency, 0.05f * (float) round);
        fixture->set (IDs::colourCrispHighFrequencyMix, (float) (round % 3) * 0.5f);
        fixture->set (IDs::spaceOffOn, (float) (round % 2));

        AllocationCounter::Section section;
        fixture->settle();

        for (const auto n : lengths)
        {
            block.copyFrom (0, 0, noise.data(), n);
            block.copyFrom (1, 0, noise.data(), n);
            fixture->stage().process (block, 2, n);
        }

        if (round == 5)
            fixture->stage().reset();
    }

    EXPECT_EQ (AllocationCounter::count(), 0u);
    EXPECT_EQ (AllocationCounter::countC(), 0u);
}

TEST_F (EffectsStageTest, AColourRoutingChangeFadesColourOutOfOnePlaceAndIntoTheOther)
{
    // A steady tone into an echo whose low-pass smooths away what Colour
    // crushes when it comes first; coming last, Colour crushes the echo
    // too. The two orders differ at every sample, so a change made in one
    // sample would show at once against the render that stays "PRE".
    const auto play = [] (bool change)
    {
        fixture->restoreDefaults();
        setRepeatingEcho();
        fixture->set (tapId (0, IDs::Tap::delayTime), yev::test::syncedDelayValue (0.125f)); // 3000 samples
        fixture->set (tapId (0, IDs::Tap::feedback), 0.5f);
        fixture->set (IDs::timeLowpassCutoff, 400.0f);
        fixture->set (IDs::colourOffOn, 1.0f);
        fixture->set (IDs::colourMix, 1.0f);
        fixture->set (IDs::colourCrispHighFrequencyMix, 1.0f);
        fixture->set (IDs::colourCrispLowFrequencyMix, 1.0f);
        fixture->buildStage();

        constexpr int switchAt = 24000;
        StereoSignal first (switchAt), second (4800);
        first.left = first.right = yev::test::sineWave (330.0, fixture->sampleRate(), 0.6f, switchAt);
        const auto rest = yev::test::sineWave (330.0, fixture->sampleRate(), 0.6f, switchAt + 4800);
        second.left.assign (rest.begin() + switchAt, rest.end());
        second.right = second.left;

        fixture->render (first);

        if (change)
        {
            fixture->set (IDs::colourRouting, 1.0f);
            fixture->settle();
        }

        fixture->render (second);
        return second;
    };

    const auto stays = play (false);
    const auto changes = play (true);
    const auto fade = fadeLength();

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));
        std::vector<float> difference ((size_t) stays.size());

        for (size_t i = 0; i < difference.size(); ++i)
            difference[i] = changes.channel (ch)[i] - stays.channel (ch)[i];

        // Colour fades out of its old place and into its new one; then the
        // sound is the "POST" one, far from the "PRE" one.
        const auto atTheChange = yev::test::peak (difference.data(), 8);
        const auto overTheFades = yev::test::peak (difference.data(), 2 * fade + 960);
        ASSERT_GT (overTheFades, 0.05f) << "the two orders must sound apart";
        EXPECT_LT (atTheChange, 0.05f * overTheFades);
    }
}

TEST_F (EffectsStageTest, AnEffectFadingInOrOutKeepsLeftAndRightApart)
{
    // A tone on one channel and silence on the other, which each effect
    // here leaves silent: whatever a fade carries across shows there.
    struct Case
    {
        const char* name;
        const juce::String* offOn;
        std::function<void()> configure;
    };

    const std::vector<Case> cases {
        { "Colour", &IDs::colourOffOn, []
          {
              fixture->set (IDs::colourMix, 1.0f);
              fixture->set (IDs::colourCrispHighFrequencyMix, 1.0f);
          } },
        { "Time", &IDs::timeOffOn, []
          {
              fixture->set (IDs::timeLevel, 1.0f);

              for (int tap = 0; tap < 4; ++tap)
                  fixture->set (tapId (tap, IDs::Tap::feedback), 0.0f);
          } },
        { "Space", &IDs::spaceOffOn, [] { fixture->set (IDs::spaceLevel, 1.0f); } },
    };

    constexpr int switchAt = 9600;
    constexpr int length = 19200;

    for (const auto& c : cases)
    {
        for (const auto on : { true, false })
        {
            for (const auto toneChannel : { 0, 1 })
            {
                SCOPED_TRACE (juce::String (c.name) + (on ? " on" : " off") + ", tone on channel " + juce::String (toneChannel));
                fixture->restoreDefaults();
                c.configure();
                fixture->set (*c.offOn, on ? 0.0f : 1.0f);
                fixture->buildStage();

                const auto tone = yev::test::sineWave (440.0, fixture->sampleRate(), 0.5f, length);
                StereoSignal first (switchAt), second (length - switchAt);
                std::copy (tone.begin(), tone.begin() + switchAt, first.channel (toneChannel).begin());
                std::copy (tone.begin() + switchAt, tone.end(), second.channel (toneChannel).begin());

                fixture->render (first);
                fixture->set (*c.offOn, on ? 1.0f : 0.0f);
                fixture->settle();
                fixture->render (second);

                const auto silentChannel = 1 - toneChannel;
                EXPECT_LT (yev::test::peak (first.channel (silentChannel).data(), switchAt), 1.0e-6f);
                EXPECT_LT (yev::test::peak (second.channel (silentChannel).data(), second.size()), 1.0e-6f);
                EXPECT_GT (yev::test::peak (second.channel (toneChannel).data(), fadeLength()), 0.1f);
            }
        }
    }
}
} // namespace
