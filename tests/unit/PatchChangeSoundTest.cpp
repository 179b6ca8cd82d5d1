// What a patch change does to the sound, heard through the whole processor:
// patches built here from the plain voice (a sine on Osc A through the gate
// envelope) that differ only where a case needs them to, loaded as the
// browser loads one, between the host's blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/Voice.h"
#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using juce::MidiMessage;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
// Shorter than the 4 ms fades, so that two changes can come within one.
constexpr int hostBlock = 64;

int ms (double milliseconds) { return (int) std::lround (milliseconds * rate / 1000.0); }

juce::String tap (int k, const juce::String& suffix) { return IDs::tapPrefixes[(size_t) k] + suffix; }

/** The normalised free delay time of a number of milliseconds (5 + 3995 x^3). */
float delayValue (double milliseconds) { return (float) std::cbrt ((milliseconds - 5.0) / 3995.0); }

class PatchChangeSound : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (rate, hostBlock);
        harness->useSineWavetables();
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        // Every voice and tail silent, and the plain voice loaded as a patch.
        load (patchWith ([] {}));
        cutEverything (ms (300));
    }

    /** An all-sound-off, then numSamples of what is left. */
    static void cutEverything (int numSamples)
    {
        juce::MidiBuffer cut;
        cut.addEvent (MidiMessage::allSoundOff (1), 0);
        harness->render (numSamples, cut);
    }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (harness->processor().getParameters().getValueTreeState(), id, value)) << id;
    }

    /** The plain voice with its effects off, changed by settings, as a
        patch. The live parameters hold it too until the next load: build
        every patch of a case before its first load. */
    static juce::ValueTree patchWith (const std::function<void()>& settings)
    {
        harness->resetToPlainVoice();

        for (const auto* id : { &IDs::colourOffOn, &IDs::timeOffOn, &IDs::spaceOffOn })
            set (*id, 0.0f);

        settings();
        juce::ValueTree patch ("patch");
        patch.appendChild (harness->processor().getPatchManager().getParameterData(), nullptr);
        return patch;
    }

    /** The echo on at full level, its four taps firstMs apart from
        spacingMs on, each at full level and fed back by feedback. */
    static void setEcho (double firstMs, double spacingMs, float feedback)
    {
        set (IDs::timeOffOn, 1.0f);
        set (IDs::timeLevel, 1.0f);

        for (int k = 0; k < 4; ++k)
        {
            set (tap (k, IDs::Tap::delayTime), delayValue (firstMs + spacingMs * k));
            set (tap (k, IDs::Tap::feedback), feedback);
            set (tap (k, IDs::Tap::tapLevel), 1.0f);
        }
    }

    /** An echo of four taps 50-140 ms apart, each fed back at 0.8: it
        rings on for a second or so after its note. */
    static void setRingingEcho() { setEcho (50.0, 30.0, 0.8f); }

    static void load (const juce::ValueTree& patch) { harness->processor().getPatchManager().applyPatch (patch, {}); }

    /** Renders numSamples with note-ons (and, when given, note-offs) at these positions. */
    static juce::AudioBuffer<float> play (int numSamples, int note, int onAt, int offAt = -1)
    {
        juce::MidiBuffer midi;

        if (onAt >= 0)
            midi.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 100), onAt);

        if (offAt >= 0)
            midi.addEvent (MidiMessage::noteOff (1, note), offAt);

        return harness->render (numSamples, midi);
    }

    static std::vector<float> joined (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
    {
        std::vector<float> out (a.getReadPointer (channel), a.getReadPointer (channel) + a.getNumSamples());
        out.insert (out.end(), b.getReadPointer (channel), b.getReadPointer (channel) + b.getNumSamples());
        return out;
    }

    static double levelDb (const juce::AudioBuffer<float>& out, int start, int n)
    {
        return juce::Decibels::gainToDecibels (yev::test::rms (out.getReadPointer (0, start), n), -200.0f);
    }

    static inline std::unique_ptr<ProcessorHarness> harness;
};

TEST_F (PatchChangeSound, MasterVolumeStandsAtTheNewPatchsValueFromItsFirstBlock)
{
    // The old patch's volume stood for half a second; a note struck in the
    // first block after the load is as loud at once as 150 ms later. A
    // ramp from the old volume would take 250 ms.
    const auto quiet = patchWith ([] { set (IDs::masterVolume, 0.125f); });
    const auto loud = patchWith ([] { set (IDs::masterVolume, 1.0f); });

    struct Case
    {
        const char* name;
        const juce::ValueTree* from;
        const juce::ValueTree* to;
    };

    const Case cases[] { { "quiet to loud", &quiet, &loud }, { "loud to quiet", &loud, &quiet } };
    std::vector<double> settled;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        load (*c.from);
        harness->render (ms (500));

        load (*c.to);
        const auto out = play (ms (200), 96, 0, -1);

        // C7, about ten cycles per 5 ms window.
        const auto first = levelDb (out, ms (2), ms (5));
        const auto later = levelDb (out, ms (150), ms (5));
        EXPECT_NEAR (first, later, 0.3);
        settled.push_back (later);
        cutEverything (ms (100));
    }

    EXPECT_NEAR (settled[0] - settled[1], 20.0 * std::log10 (8.0), 0.5) << "the two patches' volumes";
}

TEST_F (PatchChangeSound, AKeyHeldThroughALoadIsTakenByTheNewPatchWhileTheOldOneFadesOut)
{
    // The held A4 of the plain voice goes on, after the load, as the new
    // patch's note struck on the load's first sample, with its own level
    // and echo; the old patch's tone adds only its fade-out over the first
    // 4 ms, and nothing of it after.
    const auto dry = patchWith ([] {});
    const auto coloured = patchWith ([]
    {
        set (IDs::masterVolume, 0.5f);
        set (IDs::timeOffOn, 1.0f);
        set (IDs::timeLevel, 1.0f);
        set (tap (0, IDs::Tap::delayTime), delayValue (20.0));
        set (tap (0, IDs::Tap::tapLevel), 1.0f);
    });

    // Each run from voices as prepared: the new note starts on another
    // voice than the held one, and what a voice played before stays out.
    harness->prepare (rate, hostBlock);
    load (dry);
    harness->render (ms (300));
    const auto before = play (ms (200), 69, 0, -1);
    load (coloured);
    const auto heldThrough = harness->render (ms (50));
    play (hostBlock, 69, -1, 0);
    cutEverything (ms (300));

    // The same note struck on the new patch's first sample.
    harness->prepare (rate, hostBlock);
    load (dry);
    harness->render (ms (300));
    load (coloured);
    const auto struck = play (ms (50), 69, 0, -1);

    const auto fade = ms (4);
    const auto oldLevel = yev::test::peak (before.getReadPointer (0, before.getNumSamples() - ms (25)), ms (25));
    ASSERT_GT (oldLevel, 0.1f);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));
        ASSERT_GT (yev::test::peak (struck.getReadPointer (ch, fade), ms (40)), 0.1f);

        float duringFade = 0.0f, afterFade = 0.0f;

        for (int i = 0; i < heldThrough.getNumSamples(); ++i)
        {
            const auto difference = std::abs (heldThrough.getSample (ch, i) - struck.getSample (ch, i));
            (i < fade ? duringFade : afterFade) = std::max (i < fade ? duringFade : afterFade, difference);
        }

        EXPECT_LE (duringFade, 1.05f * oldLevel) << "the old tone fading out";
        EXPECT_GT (duringFade, 0.1f * oldLevel) << "the old tone fading out";
        EXPECT_LT (afterFade, 1.0e-4f) << "after the fade, the new patch's note alone";
    }
}

TEST_F (PatchChangeSound, AHeldChordFadesOutOverTheBlocksAfterALoadAsItPlayedBefore)
{
    // A chord of the plain voice is held through a load of a patch with
    // another oscillator level, volume and an echo. Over the blocks after
    // the load, what the old patch adds to the new one's chord (struck on
    // the load's first sample) is the old chord as it would have gone on,
    // under the voices' 4 ms raised-cosine cut: its settings, its volume,
    // none of the new patch's echo, and nothing after the fade.
    const auto dry = patchWith ([] {});
    const auto other = patchWith ([]
    {
        set (IDs::oscAGain, 0.3f);
        set (IDs::masterVolume, 0.5f);
        set (IDs::timeOffOn, 1.0f);
        set (IDs::timeLevel, 1.0f);
        set (tap (0, IDs::Tap::delayTime), delayValue (5.0));
        set (tap (0, IDs::Tap::tapLevel), 1.0f);
    });

    const int notes[] { 57, 64, 69 };
    const auto length = ms (30);

    // The chord held for 200 ms, then the next 30 ms: on the old patch, or
    // after a load of the other; or that patch's chord struck at once. The
    // new notes start on other voices than the held ones: every run starts
    // from voices as prepared, whatever they played before.
    const auto run = [&] (bool change, bool struck)
    {
        cutEverything (ms (300));
        harness->prepare (rate, hostBlock);
        load (dry);
        harness->render (ms (300));

        if (! struck)
        {
            juce::MidiBuffer chord;

            for (const auto note : notes)
                chord.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            harness->render (ms (200), chord);
        }

        if (change)
            load (other);

        juce::MidiBuffer chord;

        if (struck)
            for (const auto note : notes)
                chord.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        return harness->render (length, chord);
    };

    const auto continued = run (false, false);
    const auto heldThrough = run (true, false);
    const auto struck = run (true, true);
    cutEverything (ms (300));

    const auto fade = (int) std::lround (rate * plugin::dsp::Voice::cutFadeSeconds);
    ASSERT_GT (fade, 2 * hostBlock) << "the fade spans several blocks";

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));
        const auto oldLevel = yev::test::peak (continued.getReadPointer (ch), fade);
        ASSERT_GT (oldLevel, 0.1f);
        ASSERT_GT (yev::test::peak (struck.getReadPointer (ch, fade), ms (20)), 0.05f);

        // Block by block: the level of the old chord's fade, and how far
        // the sound strays from it.
        for (int block = 0; block * hostBlock < fade; ++block)
        {
            SCOPED_TRACE ("block " + juce::String (block));
            float expectedPeak = 0.0f, heardPeak = 0.0f, stray = 0.0f;

            for (int i = block * hostBlock; i < std::min (fade, (block + 1) * hostBlock); ++i)
            {
                const auto gain = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) (fade - 1 - i) / (float) fade);
                const auto expected = continued.getSample (ch, i) * gain;
                const auto heard = heldThrough.getSample (ch, i) - struck.getSample (ch, i);
                expectedPeak = std::max (expectedPeak, std::abs (expected));
                heardPeak = std::max (heardPeak, std::abs (heard));
                stray = std::max (stray, std::abs (heard - expected));
            }

            EXPECT_NEAR (heardPeak, expectedPeak, 0.01f * oldLevel) << "the fade's level";
            EXPECT_LT (stray, 1.0e-3f * oldLevel) << "the old chord as it went on";
        }

        float after = 0.0f;

        for (int i = fade; i < length; ++i)
            after = std::max (after, std::abs (heldThrough.getSample (ch, i) - struck.getSample (ch, i)));

        EXPECT_LT (after, 1.0e-4f) << "after the fade, the new patch's chord alone";
    }
}

TEST_F (PatchChangeSound, TwoChangesWithinTheFadeKeepTheFirstPatchsTail)
{
    // The first patch rings with an echo when the second loads; the third
    // comes one 64-sample block later, while the first one's tail still
    // fades out. What is heard is the first patch's whole fade-out, as
    // when it changes once.
    const auto echo = patchWith (setRingingEcho);
    const auto plain = patchWith ([] {});
    const auto alsoPlain = patchWith ([] { set (IDs::masterVolume, 0.9f); });

    const auto changes = [&] (bool changeAgain)
    {
        load (echo);
        harness->render (ms (300));
        yev::test::seedNoiseAlike (harness->processor());
        play (ms (400), 69, 0, ms (100));

        load (plain);
        auto out = harness->render (hostBlock);

        if (changeAgain)
            load (alsoPlain);

        const auto rest = harness->render (ms (20));
        return std::array<std::vector<float>, 2> { joined (out, rest, 0), joined (out, rest, 1) };
    };

    // Both runs compared start where a run of the same loads has left the
    // processor, whatever the suite ran before.
    changes (false);
    const auto once = changes (false);
    const auto twice = changes (true);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String ((int) ch));
        const auto& a = once[ch];
        const auto& b = twice[ch];
        ASSERT_GT (yev::test::peak (a.data() + hostBlock, ms (4) - hostBlock), 1.0e-3f)
            << "the echo still fades out after the first block";

        float largest = 0.0f;

        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));

        EXPECT_LT (largest, 1.0e-5f);
    }
}

TEST_F (PatchChangeSound, ATailThatRingsOnAfterItsVoicesEndedFadesOutAtALoad)
{
    // Every voice has ended but an echo or a space still rings when the
    // next patch loads: that tail fades out over the next 4 ms, as with
    // voices still sounding, and then nothing of it is heard. (With no
    // voice and no tail, the chain that played takes the new patch itself.)
    struct Case
    {
        const char* name;
        std::function<void()> settings;
    };

    const std::vector<Case> cases {
        { "echo", setRingingEcho },
        { "space",
          []
          {
              set (IDs::spaceOffOn, 1.0f);
              set (IDs::spaceLevel, 1.0f);
              set (IDs::spaceDiffusion, 0.8f);
              set (IDs::spaceGrainCount, 16.0f);
              set (IDs::spaceFeedback, 0.6f);
          } },
    };

    const auto plain = patchWith ([] {});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ringing = patchWith (c.settings);
        load (ringing);
        harness->render (ms (300));
        play (ms (400), 69, 0, ms (100));

        for (const auto* voice : harness->processor().getSynth().getVoiceList())
            ASSERT_FALSE (voice->isActive()) << "every voice has ended";

        const auto before = harness->render (ms (10));
        ASSERT_GT (yev::test::peak (before.getReadPointer (0), ms (10)), 1.0e-3f) << "the tail rings";

        load (plain);
        const auto after = harness->render (ms (20));

        for (int ch = 0; ch < 2; ++ch)
        {
            SCOPED_TRACE ("channel " + juce::String (ch));
            const auto out = joined (before, after, ch);
            const auto loadedAt = before.getNumSamples();

            EXPECT_GT (yev::test::peak (out.data() + loadedAt, hostBlock), 1.0e-4f) << "the tail fades out after the load";
            EXPECT_LT (yev::test::largestStepOverLocalSlope (out.data(), (int) out.size(), loadedAt - ms (5), (int) out.size(), ms (5)), 1.3);
            EXPECT_TRUE (yev::test::isSilent (out.data() + loadedAt + ms (6), (int) out.size() - loadedAt - ms (6)))
                << "nothing of the tail after the fade";
        }
    }
}

TEST_F (PatchChangeSound, LoadsInQuickSuccessionAfterALongEchoStartEachPatchsEffectsEmpty)
{
    // An echo of four long taps and a reverb have rung for longer than the
    // echo's memory holds when patches with the same effects load 20 ms
    // apart: each change starts the new patch's effects in memory the one
    // before played in, which must hold nothing of it by then. With no key
    // held, nothing is heard once the last fade has ended.
    const auto ringing = [] (float volume)
    {
        return patchWith ([volume]
        {
            set (IDs::masterVolume, volume);
            set (IDs::spaceOffOn, 1.0f);
            set (IDs::spaceLevel, 1.0f);
            setEcho (600.0, 1000.0, 0.9f);
        });
    };

    const std::array<juce::ValueTree, 5> patches { ringing (0.7f), ringing (0.8f), ringing (0.75f), ringing (0.85f),
                                                   ringing (0.9f) };

    load (patches[0]);
    harness->render (ms (100));
    auto ring = play (ms (5200), 69, 0, ms (200));
    ASSERT_GT (yev::test::peak (ring.getReadPointer (0, ms (5000)), ms (200)), 1.0e-2f) << "the echo still rings";

    // The last change comes once the memory the first fade gave back is
    // wiped again.
    const std::array<int, 4> playedFor { ms (20), ms (20), ms (150), 0 };

    for (size_t p = 1; p < patches.size(); ++p)
    {
        load (patches[p]);
        harness->render (std::max (playedFor[p - 1], hostBlock));
    }

    // Up to the longest echo of the new patches and beyond.
    const auto after = harness->render (ms (4000));

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LT (yev::test::peak (after.getReadPointer (ch), after.getNumSamples()), 1.0e-6f) << "channel " << ch;
}

TEST_F (PatchChangeSound, ALoadBeforeTheLastFadesMemoryIsWipedFadesTheHeldNoteThroughItsColour)
{
    // A held A4 through Colour (its two bands shift the tone's phase) and
    // a reverb, whose memory the first load's fade gives back to be wiped
    // over the next milliseconds. The second load comes before that is
    // done: the effects that play fade out and back in, and the old note
    // fades out through them rather than leave them in one sample.
    const auto coloured = [] (float volume)
    {
        return patchWith ([volume]
        {
            set (IDs::masterVolume, volume);
            set (IDs::colourOffOn, 1.0f);
            set (IDs::colourMix, 1.0f);
            set (IDs::spaceOffOn, 1.0f);
            set (IDs::spaceLevel, 0.05f);
        });
    };

    const std::array<juce::ValueTree, 3> patches { coloured (0.7f), coloured (0.75f), coloured (0.8f) };

    load (patches[0]);
    harness->render (ms (100));
    play (ms (300), 69, 0);
    load (patches[1]);
    const auto before = harness->render (ms (10));
    load (patches[2]);
    const auto after = harness->render (ms (10));

    const auto largestStep = [] (const float* x, int n)
    {
        float largest = 0.0f;

        for (int i = 1; i < n; ++i)
            largest = std::max (largest, std::abs (x[i] - x[i - 1]));

        return largest;
    };

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));
        const auto* last = before.getReadPointer (ch, ms (5));
        const auto playing = largestStep (last, ms (5));
        ASSERT_GT (playing, 1.0e-3f) << "the note plays";

        // Across the load, from the last sample before it.
        std::vector<float> across (last + ms (5) - 1, last + ms (5));
        across.insert (across.end(), after.getReadPointer (ch), after.getReadPointer (ch) + ms (6));
        EXPECT_LT (largestStep (across.data(), (int) across.size()), 2.0f * playing);
    }
}

TEST_F (PatchChangeSound, TheNewPatchsEchoTimesHoldWhileTheUserTurnsOneTap)
{
    // Taps 2 to 4 echo a click; the old patch has them at 600, 700 and
    // 800 ms, the new one at 150, 250 and 350 ms. Just after the load the
    // user turns tap 1 (not heard), which glides over 0.4 s: taps 2 to 4
    // echo at the new patch's times throughout, nowhere else.
    const std::vector<double> oldTimes { 300.0, 600.0, 700.0, 800.0 };
    const std::vector<double> newTimes { 100.0, 150.0, 250.0, 350.0 };

    const auto withTimes = [] (const std::vector<double>& times)
    {
        return patchWith ([&times]
        {
            set (IDs::timeOffOn, 1.0f);
            set (IDs::timeLevel, 1.0f);
            set (IDs::timeHighpassCutoff, 20.0f);
            set (IDs::timeLowpassCutoff, 20000.0f);

            for (int k = 0; k < 4; ++k)
            {
                set (tap (k, IDs::Tap::delayTime), delayValue (times[(size_t) k]));
                set (tap (k, IDs::Tap::feedback), 0.0f);
                set (tap (k, IDs::Tap::pan), 0.5f);
                set (tap (k, IDs::Tap::tapLevel), k == 0 ? 0.0f : 1.0f);
            }
        });
    };

    const auto oldPatch = withTimes (oldTimes);
    const auto newPatch = withTimes (newTimes);

    load (oldPatch);
    harness->render (ms (1000));

    load (newPatch);
    harness->render (hostBlock);
    set (tap (0, IDs::Tap::delayTime), delayValue (500.0));

    // A 5 ms click of C7 from the next block.
    const auto out = play (ms (1000), 96, 0, ms (5));
    const auto window = [&out] (double fromMs, double toMs)
    { return yev::test::peak (out.getReadPointer (0, ms (fromMs)), ms (toMs - fromMs)); };

    const auto click = window (0.0, 10.0);
    ASSERT_GT (click, 0.1f);

    for (size_t k = 1; k < 4; ++k)
    {
        SCOPED_TRACE ("tap " + juce::String ((int) k + 1));
        EXPECT_GT (window (newTimes[k], newTimes[k] + 10.0), 0.2f * click) << "heard at the new patch's time";
        EXPECT_LT (window (oldTimes[k] - 5.0, oldTimes[k] + 15.0), 1.0e-3f * click) << "not at the old patch's time";
    }

    // Nothing between or after the echoes.
    EXPECT_LT (window (30.0, 145.0), 1.0e-3f * click);
    EXPECT_LT (window (165.0, 245.0), 1.0e-3f * click);
    EXPECT_LT (window (265.0, 345.0), 1.0e-3f * click);
    EXPECT_LT (window (365.0, 990.0), 1.0e-3f * click);
}
} // namespace
