#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "support/AllocationCounter.h"
#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"
#include "support/ProcessorFixture.h"
#include "support/ParameterSetting.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int hostBlock = 256;

double noteHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

int ms (double milliseconds) { return (int) std::lround (milliseconds * rate / 1000.0); }

/** One processor for the suite, playing a plain sine on Osc A through the
    fixed gate envelope (VCA mode), so that pitch, level and timing read
    cleanly. Each test starts from that baseline with every voice silent. */
class SynthTest : public ::testing::Test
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
        harness->resetToPlainVoice();

        silence();
    }

    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }
    static plugin::dsp::Synth& synth() { return harness->processor().getSynth(); }
    static juce::ValueTree& userSettings() { return harness->processor().getUserSettings().getTree(); }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (parameters().getValueTreeState(), id, value)) << id;
    }

    static float get (const juce::String& id)
    {
        return parameters().getValueTreeState().getRawParameterValue (id)->load();
    }

    /** Lets every key go on every channel (a case may leave notes on any
        of them, which would keep a note latched by Hold sounding), cuts
        every voice and lets the parameter ramps settle. */
    static void silence()
    {
        juce::MidiBuffer midi;

        for (int channel = 1; channel <= 16; ++channel)
            midi.addEvent (juce::MidiMessage::allNotesOff (channel), 0);

        midi.addEvent (juce::MidiMessage::allSoundOff (1), 0);

        for (int channel = 1; channel <= 16; ++channel)
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192), 0);

        harness->render (ms (400), midi);
    }

    static juce::AudioBuffer<float> render (int n, const juce::MidiBuffer& midi = {})
    {
        return harness->render (n, midi);
    }

    static juce::AudioBuffer<float> play (std::initializer_list<juce::MidiMessage> events, int n)
    {
        juce::MidiBuffer midi;

        for (const auto& e : events)
            midi.addEvent (e, 0);

        return render (n, midi);
    }

    static double pitch (const juce::AudioBuffer<float>& b, int start, int n)
    {
        return yev::test::frequencyByFFT (b.getReadPointer (0, start), n, rate);
    }

    static float level (const juce::AudioBuffer<float>& b, int start, int n, int channel = 0)
    {
        return yev::test::rms (b.getReadPointer (channel, start), n);
    }

    static double tone (const juce::AudioBuffer<float>& b, double hz, int start = 0, int n = -1)
    {
        if (n < 0)
            n = b.getNumSamples() - start;

        return yev::test::toneAmplitude (b.getReadPointer (0, start), n, hz, rate);
    }

    /** Alternating pan at nearly its widest, settled. */
    static void alternateFullyPanned()
    {
        set (IDs::panMode, 1.0f);
        set (IDs::panSpread, 0.9f);
        render (ms (50));
    }

    /** Plays the note for 100 ms on h: 1 when it sounds louder on the
        right, -1 on the left. */
    static int side (ProcessorHarness& h, int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), ms (100));
        auto b = h.render (ms (150), midi);
        return level (b, ms (50), ms (50), 1) > level (b, ms (50), ms (50), 0) ? 1 : -1;
    }

    static int activeVoices()
    {
        int n = 0;

        for (auto* voice : synth().getVoiceList())
            n += voice->isActive() ? 1 : 0;

        return n;
    }

    static std::unique_ptr<ProcessorHarness> harness;
};

std::unique_ptr<ProcessorHarness> SynthTest::harness;

using juce::MidiMessage;

//==============================================================================
TEST_F (SynthTest, ANotePlaysAtItsPitchAndStopsAfterItsRelease)
{
    for (const int note : { 45, 69, 81 })
    {
        auto sounding = play ({ MidiMessage::noteOn (1, note, (juce::uint8) 100) }, ms (300));
        EXPECT_TRUE (yev::test::isPitch (pitch (sounding, ms (50), 8192), noteHz (note))) << note;
        EXPECT_GT (level (sounding, ms (50), ms (100)), 0.05f);

        auto released = play ({ MidiMessage::noteOff (1, note) }, ms (100));
        // The gate envelope releases in 3 ms.
        EXPECT_TRUE (yev::test::isSilent (released.getReadPointer (0, ms (10)), ms (90), 1.0e-5f)) << note;
        EXPECT_EQ (activeVoices(), 0);
    }
}

TEST_F (SynthTest, AnEnvelopeReleaseEndsTheNoteThroughEnvA)
{
    set (IDs::vcaMode, 0.0f);
    set (IDs::Env::prefixA + IDs::Env::sustain, 1.0f);
    set (IDs::Env::prefixA + IDs::Env::release, 0.1f);
    render (ms (100));

    auto sounding = play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (400));
    EXPECT_GT (level (sounding, ms (300), ms (100)), 0.05f);

    auto released = play ({ MidiMessage::noteOff (1, 69) }, ms (3000));
    EXPECT_TRUE (yev::test::isSilent (released.getReadPointer (0, ms (2500)), ms (500), 1.0e-5f));
    EXPECT_EQ (activeVoices(), 0);
}

TEST_F (SynthTest, VelocityScalesTheLevelThroughItsMapping)
{
    set (IDs::oscAGain, 0.0f);
    parameters().getParameter (IDs::oscAGain)->setModAmount (2, 1.0f);
    render (ms (100));

    std::vector<float> levels;

    for (const auto velocity : { 30, 70, 127 })
    {
        auto b = play ({ MidiMessage::noteOn (1, 69, (juce::uint8) velocity) }, ms (200));
        levels.push_back (level (b, ms (100), ms (100)));
        play ({ MidiMessage::noteOff (1, 69) }, ms (50));
    }

    // The top of the range runs into the filter stage's saturation, so the
    // last step is smaller.
    EXPECT_GT (levels[1], levels[0] * 1.5f);
    EXPECT_GT (levels[2], levels[1] * 1.1f);
}

TEST_F (SynthTest, SixteenNotesSoundAndTheSeventeenthStealsByAge)
{
    juce::MidiBuffer chord;

    // Voices start in index order, note 36 on voice 0 up to note 81 on voice 15.
    for (int i = 0; i < 16; ++i)
        chord.addEvent (MidiMessage::noteOn (1, 36 + 3 * i, (juce::uint8) 90), i);

    auto full = render (ms (500), chord);
    EXPECT_EQ (activeVoices(), 16);

    for (int i = 0; i < 16; ++i)
        EXPECT_GT (tone (full, noteHz (36 + 3 * i), ms (50)), 0.02) << "note " << 36 + 3 * i;

    // Every key is down: the oldest voice that is neither the lowest nor the
    // highest note goes, which is note 39 on voice 1.
    auto stolen = play ({ MidiMessage::noteOn (1, 84, (juce::uint8) 90) }, ms (500));
    EXPECT_EQ ((int) synth().getSynthVoice (1)->getCurrentlyPlayingNote().initialNote, 84);
    EXPECT_GT (tone (stolen, noteHz (84), ms (50)), 0.02);
    EXPECT_LT (tone (stolen, noteHz (39), ms (50)), 0.004);
    EXPECT_GT (tone (stolen, noteHz (36), ms (50)), 0.02);
    EXPECT_GT (tone (stolen, noteHz (81), ms (50)), 0.02);

    // A released voice still in its tail goes before any held one.
    play ({ MidiMessage::noteOff (1, 60), MidiMessage::noteOn (1, 86, (juce::uint8) 90) }, ms (50));
    EXPECT_EQ ((int) synth().getSynthVoice (8)->getCurrentlyPlayingNote().initialNote, 86);

    // A key struck again takes the voice that plays it.
    play ({ MidiMessage::noteOn (1, 66, (juce::uint8) 90) }, ms (50));
    EXPECT_EQ ((int) synth().getSynthVoice (10)->getCurrentlyPlayingNote().initialNote, 66);
    EXPECT_EQ (activeVoices(), 16);
}

TEST_F (SynthTest, TheVoiceLimitBoundsTheSearch)
{
    set (IDs::voices, 4.0f);
    render (ms (50));

    juce::MidiBuffer chord;
    for (int i = 0; i < 6; ++i)
        chord.addEvent (MidiMessage::noteOn (1, 50 + 3 * i, (juce::uint8) 90), i);

    auto b = render (ms (200), chord);
    EXPECT_EQ (activeVoices(), 4);

    for (int i = 4; i < 16; ++i)
        EXPECT_FALSE (synth().getSynthVoice (i)->isActive()) << i;

    // The newest note sounds; so do the lowest and the highest held ones.
    EXPECT_GT (tone (b, noteHz (65), ms (50)), 0.02);
    EXPECT_GT (tone (b, noteHz (50), ms (50)), 0.02);
}

//==============================================================================
TEST_F (SynthTest, MonoPlaysTheLastNoteAndRestartsThePreviousHeldOne)
{
    set (IDs::voiceMode, 0.0f);
    render (ms (50));

    auto first = play ({ MidiMessage::noteOn (1, 60, (juce::uint8) 100) }, ms (150));
    auto* voice = synth().getLastStartedVoice();
    auto second = play ({ MidiMessage::noteOn (1, 64, (juce::uint8) 100) }, ms (150));

    EXPECT_EQ (activeVoices(), 1);
    EXPECT_EQ (synth().getLastStartedVoice(), voice);
    EXPECT_TRUE (yev::test::isPitch (pitch (second, ms (50), 4096), noteHz (64)));

    auto back = play ({ MidiMessage::noteOff (1, 64) }, ms (150));
    EXPECT_TRUE (yev::test::isPitch (pitch (back, ms (50), 4096), noteHz (60)));
    EXPECT_GT (level (back, ms (50), ms (100)), 0.05f);

    auto end = play ({ MidiMessage::noteOff (1, 60) }, ms (100));
    EXPECT_TRUE (yev::test::isSilent (end.getReadPointer (0, ms (20)), ms (80), 1.0e-5f));
}

TEST_F (SynthTest, LegatoDoesNotRetriggerTheEnvelopeButMonoDoes)
{
    set (IDs::vcaMode, 0.0f);
    set (IDs::Env::prefixA + IDs::Env::attack, 0.5f);
    set (IDs::Env::prefixA + IDs::Env::sustain, 1.0f);

    auto levelAfterSecondNote = [] (float mode)
    {
        set (IDs::voiceMode, mode);
        render (ms (50));
        play ({ MidiMessage::noteOn (1, 60, (juce::uint8) 100) }, ms (400));
        auto before = render (ms (20));
        auto after = play ({ MidiMessage::noteOn (1, 67, (juce::uint8) 100) }, ms (20));
        play ({ MidiMessage::noteOff (1, 67), MidiMessage::noteOff (1, 60) }, ms (10));
        silence();
        return std::pair { level (before, 0, ms (20)), level (after, ms (2), ms (18)) };
    };

    const auto [legatoBefore, legatoAfter] = levelAfterSecondNote (1.0f);
    const auto [monoBefore, monoAfter] = levelAfterSecondNote (0.0f);

    ASSERT_GT (legatoBefore, 0.01f);
    EXPECT_GT (legatoAfter, legatoBefore * 0.9f);
    EXPECT_LT (monoAfter, monoBefore * 0.5f);
}

//==============================================================================
TEST_F (SynthTest, UnisonSpreadsTheDetuneAcrossTheVoiceLimit)
{
    set (IDs::voiceMode, 0.0f);
    set (IDs::voices, 4.0f);
    set (IDs::unison, 1.0f);
    set (IDs::detune, 0.3f);
    render (ms (50));

    const float expected[] = { -0.3f, -0.1f, 0.1f, 0.3f };

    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (synth().getSynthVoice (i)->getUnisonDetune(), expected[i], 1.0e-6f) << i;

    auto b = play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (1500));
    EXPECT_EQ (activeVoices(), 4);

    for (const auto offset : expected)
        EXPECT_GT (tone (b, noteHz (69.0 + offset), ms (100)), 0.05) << offset;
}

TEST_F (SynthTest, SwitchingUnisonOnKeepsTheHeldKeySounding)
{
    set (IDs::voiceMode, 0.0f);
    set (IDs::voices, 4.0f);
    render (ms (50));

    play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (100));
    set (IDs::unison, 1.0f);
    auto b = render (ms (200));

    EXPECT_EQ (activeVoices(), 4);
    EXPECT_GT (level (b, ms (100), ms (100)), 0.05f);
    EXPECT_TRUE (yev::test::isPitch (pitch (b, ms (50), 8192), noteHz (69)));
}

// Unison stacks the voices of one key; under POLY it stays off, whatever
// the stored switch says, and the switch takes effect again under MONO or
// LEGATO. The order of the rows switches back and forth on one synthesiser.
TEST_F (SynthTest, UnisonSoundsOnlyOutsidePolyMode)
{
    struct Case
    {
        const char* mode;
        float voiceMode;
        bool unisonHeard;
    };

    set (IDs::voices, 4.0f);
    set (IDs::unison, 1.0f);
    set (IDs::detune, 0.3f);

    for (const auto& c : { Case { "POLY", 2.0f, false }, Case { "MONO", 0.0f, true }, Case { "POLY", 2.0f, false },
                           Case { "LEGATO", 1.0f, true } })
    {
        set (IDs::voiceMode, c.voiceMode);
        render (ms (50));

        auto b = play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (1500));
        EXPECT_EQ (activeVoices(), c.unisonHeard ? 4 : 1) << c.mode;

        // The outer detuned voices sound 0.3 semitones off the key.
        for (const auto offset : { -0.3, 0.3 })
            EXPECT_EQ (tone (b, noteHz (69.0 + offset), ms (100)) > 0.05, c.unisonHeard) << c.mode << " " << offset;

        EXPECT_GT (tone (b, noteHz (69.0), ms (100)), c.unisonHeard ? 0.0 : 0.05) << c.mode;
        EXPECT_EQ (get (IDs::unison), 1.0f) << c.mode;

        play ({ MidiMessage::noteOff (1, 69) }, ms (50));
        silence();
    }
}

TEST_F (SynthTest, HoldLatchesNotesAndController64SetsIt)
{
    play ({ MidiMessage::controllerEvent (1, 64, 100) }, ms (20));
    EXPECT_EQ (get (IDs::hold), 1.0f);

    play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (50));
    auto held = play ({ MidiMessage::noteOff (1, 69) }, ms (200));
    EXPECT_GT (level (held, ms (100), ms (100)), 0.05f);

    auto released = play ({ MidiMessage::controllerEvent (1, 64, 63) }, ms (200));
    EXPECT_EQ (get (IDs::hold), 0.0f);
    EXPECT_TRUE (yev::test::isSilent (released.getReadPointer (0, ms (50)), ms (150), 1.0e-5f));
}

TEST_F (SynthTest, Controller123ReleasesAndController120Silences)
{
    set (IDs::vcaMode, 0.0f);
    set (IDs::Env::prefixA + IDs::Env::sustain, 1.0f);
    set (IDs::Env::prefixA + IDs::Env::release, 0.3f);
    render (ms (50));

    play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (300));
    auto releasing = play ({ MidiMessage::controllerEvent (1, 123, 0) }, ms (60));
    EXPECT_GT (level (releasing, ms (40), ms (20)), 0.01f) << "released with its tail";

    auto cut = play ({ MidiMessage::controllerEvent (5, 120, 0) }, ms (60));
    EXPECT_TRUE (yev::test::isSilent (cut.getReadPointer (0, ms (10)), ms (50), 1.0e-5f));
    EXPECT_EQ (activeVoices(), 0);

    // Emptied, the held-note list keeps the room the audio thread relies on.
    EXPECT_TRUE (synth().getHeldNotes().empty());
    EXPECT_GE (synth().getHeldNotes().capacity(), (size_t) plugin::dsp::Synth::maxHeldNotes);
}

//==============================================================================
TEST_F (SynthTest, PitchBendSpansTheRange)
{
    set (IDs::pitchBendRange, 2.0f);
    render (ms (50));
    play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (50));

    struct Case
    {
        int bend;
        double semitones;
    };

    for (const auto c : { Case { 0, -2.0 }, Case { 8192, 0.0 }, Case { 16383, 2.0 } })
    {
        auto b = play ({ MidiMessage::pitchWheel (1, c.bend) }, ms (250));
        EXPECT_TRUE (yev::test::isPitch (pitch (b, ms (50), 8192), noteHz (69 + c.semitones))) << c.bend;
    }
}

TEST_F (SynthTest, WithMpePerNoteBendAndPressureReachOnlyTheirNote)
{
    userSettings().setProperty (StateIDs::mpe, true, nullptr);
    render (ms (20));

    // A note starts with the bend and pressure last sent on its channel; an
    // MPE controller sets them before the note, as here.
    play ({ MidiMessage::pitchWheel (2, 8192), MidiMessage::pitchWheel (3, 8192), MidiMessage::channelPressureChange (2, 0),
            MidiMessage::channelPressureChange (3, 0), MidiMessage::noteOn (2, 45, (juce::uint8) 100),
            MidiMessage::noteOn (3, 57, (juce::uint8) 100) },
          ms (50));

    // Channel 2 bends its note up 48 semitones x (bend 12288 = +0.5), two octaves.
    auto b = play ({ MidiMessage::pitchWheel (2, 12288), MidiMessage::channelPressureChange (2, 127) }, ms (300));
    EXPECT_GT (tone (b, noteHz (45 + 24.0), ms (100)), 0.05);
    EXPECT_LT (tone (b, noteHz (45), ms (100)), 0.005);
    EXPECT_GT (tone (b, noteHz (57), ms (100)), 0.05);

    auto& modulators = harness->processor().getModulators();
    auto& pressure = modulators.getSlot (4);
    const auto bent = synth().getSynthVoice (0);
    const auto other = synth().getSynthVoice (1);
    ASSERT_EQ ((int) bent->getCurrentlyPlayingNote().midiChannel, 2);
    EXPECT_GT (pressure.getSourceValue (bent->getVoiceIndex(), 0), 0.5f);
    EXPECT_LT (pressure.getSourceValue (other->getVoiceIndex(), 0), 0.01f);

    // Off, per-note bend has no effect on pitch.
    userSettings().setProperty (StateIDs::mpe, false, nullptr);
    silence();
    play ({ MidiMessage::noteOn (2, 45, (juce::uint8) 100) }, ms (20));
    auto plain = play ({ MidiMessage::pitchWheel (3, 8192), MidiMessage::pitchWheel (2, 8192) }, ms (200));
    EXPECT_TRUE (yev::test::isPitch (pitch (plain, ms (50), 8192), noteHz (45)));
}

//==============================================================================
TEST_F (SynthTest, ChangingVoicesVoiceModeOrArpBypassCutsEveryVoice)
{
    struct Case
    {
        juce::String id;
        float value;
    };

    for (const auto& c : { Case { IDs::voices, 12.0f }, Case { IDs::voiceMode, 1.0f }, Case { IDs::arpBypass, 1.0f } })
    {
        play ({ MidiMessage::noteOn (1, 60, (juce::uint8) 100), MidiMessage::noteOn (1, 67, (juce::uint8) 100) },
              ms (100));
        ASSERT_EQ (activeVoices(), 2) << c.id;

        set (c.id, c.value);
        auto b = render (ms (60));
        EXPECT_TRUE (yev::test::isSilent (b.getReadPointer (0, ms (10)), ms (50), 1.0e-5f)) << c.id;
        EXPECT_EQ (activeVoices(), 0) << c.id;
        SetUp();
    }
}

TEST_F (SynthTest, MasterGainRampsOverAQuarterSecond)
{
    set (IDs::masterVolume, 0.25f);
    render (ms (400));
    play ({ MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (100));
    const auto start = level (render (ms (50)), 0, ms (50));

    set (IDs::masterVolume, 1.0f);
    auto b = render (ms (500));
    const auto window = 1200; // eleven whole cycles of 440 Hz
    const auto at = [&] (double t) { return level (b, ms (t), window) / start; };

    // The volume itself glides for 50 ms; from there the gain needs a
    // quarter of a second to arrive, at an even pace.
    EXPECT_NEAR (at (400), 4.0f, 0.05f);
    EXPECT_NEAR (at (305), 4.0f, 0.05f);
    EXPECT_LT (at (250), 3.9f);
    EXPECT_GT (at (250), 3.2f);

    const auto slopePerSecond = (at (200) - at (100)) / 0.1f;
    EXPECT_NEAR (slopePerSecond, (4.0f - at (50)) / 0.25f, 1.0f);
}

//==============================================================================
TEST_F (SynthTest, KeyPanStaysWithinTheStereoField)
{
    set (IDs::panSpread, 0.9f);
    render (ms (50));

    auto b = play ({ MidiMessage::noteOn (1, 108, (juce::uint8) 100) }, ms (200));
    const auto* left = b.getReadPointer (0, ms (100));
    const auto* right = b.getReadPointer (1, ms (100));

    double correlation = 0.0;
    for (int i = 0; i < ms (50); ++i)
        correlation += (double) left[i] * right[i];

    // Fully right: left gain 1 - 0.9, right 1 + 0.9, both in phase.
    EXPECT_GT (correlation, 0.0);
    EXPECT_NEAR (yev::test::rms (left, ms (50)) / yev::test::rms (right, ms (50)), 0.1f / 1.9f, 0.01f);
}

TEST_F (SynthTest, AlternatingPanBelongsToEachInstance)
{
    alternateFullyPanned();

    const auto first = side (*harness, 60);
    EXPECT_EQ (side (*harness, 64), -first);

    // A second instance starts its own pattern, whatever the first has done.
    ProcessorHarness other;
    other.prepare (rate, hostBlock);
    other.useSineWavetables();
    auto& p = other.processor().getParameters().getValueTreeState();
    for (const auto& [id, value] : { std::pair { IDs::panMode, 1.0f }, std::pair { IDs::panSpread, 0.9f },
                                     std::pair { IDs::vcaMode, 1.0f }, std::pair { IDs::noiseOscGain, 0.0f } })
        yev::test::setPlainValue (p, id, value);
    other.render (ms (50));

    EXPECT_EQ (side (other, 60), 1);
    EXPECT_EQ (side (*harness, 67), first);
}

TEST_F (SynthTest, APrepareStartsTheAlternationAsANewInstanceDoes)
{
    alternateFullyPanned();

    // Two bounces of one song pan its first note alike, whatever was played
    // between them.
    for (const auto notesBefore : { 0, 1, 2 })
    {
        for (int k = 0; k < notesBefore; ++k)
            side (*harness, 60 + k);

        harness->prepare (rate, hostBlock);
        EXPECT_EQ (side (*harness, 60), 1) << notesBefore << " notes before the prepare";
        EXPECT_EQ (side (*harness, 64), -1) << notesBefore << " notes before the prepare";
    }
}

TEST_F (SynthTest, ArpeggiatorNotesOutsideTheMidiRangeAreDropped)
{
    // 188 & 0x7F would be note 60; it must not start or stop that key.
    synth().arpNoteOn (1, 188, 0.8f, 0);
    synth().arpNoteOn (1, -4, 0.8f, 0);
    auto nothing = render (ms (100));
    EXPECT_TRUE (yev::test::isSilent (nothing.getReadPointer (0), ms (100), 1.0e-6f));
    EXPECT_EQ (activeVoices(), 0);

    synth().arpNoteOn (1, 60, 0.8f, 0);
    render (ms (50));
    synth().arpNoteOff (1, 188, 0.0f, 0);
    synth().arpPolyPressure (1, 188, 127.0f);
    auto still = render (ms (100));
    EXPECT_GT (level (still, ms (50), ms (50)), 0.05f);
    EXPECT_LT (harness->processor().getModulators().getSlot (4).getSourceValue (0, 0), 0.01f);

    synth().arpNoteOff (1, 60, 0.0f, 0);
    auto off = render (ms (100));
    EXPECT_TRUE (yev::test::isSilent (off.getReadPointer (0, ms (20)), ms (80), 1.0e-5f));
}

TEST_F (SynthTest, APatchChangeCutsReleasedVoicesOnly)
{
    set (IDs::vcaMode, 0.0f);
    set (IDs::Env::prefixA + IDs::Env::sustain, 1.0f);
    set (IDs::Env::prefixA + IDs::Env::release, 0.5f);
    render (ms (50));

    play ({ MidiMessage::noteOn (1, 57, (juce::uint8) 100), MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, ms (300));
    play ({ MidiMessage::noteOff (1, 69) }, ms (20));

    synth().takeAppliedPatch();
    auto b = render (ms (200));

    EXPECT_GT (tone (b, noteHz (57), ms (50)), 0.05);
    EXPECT_LT (tone (b, noteHz (69), ms (50)), 0.002);
}

//==============================================================================
TEST_F (SynthTest, ALongRenderAllocatesNothingOnTheAudioThread)
{
    // Neither operator new nor malloc, calloc or realloc, also not inside the
    // framework (its MPE instrument used to grow and shrink its note list
    // with every note).
    set (IDs::voices, 6.0f);
    set (IDs::vcaMode, 0.0f);
    render (ms (50));

    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    auto runBlocks = [&] (int count, bool playNotes, int channels)
    {
        for (int block = 0; block < count; ++block)
        {
            midi.clear();
            const auto channel = 1 + random.nextInt (channels);

            if (playNotes && block % 3 == 0)
                midi.addEvent (MidiMessage::noteOn (channel, 36 + random.nextInt (60), (juce::uint8) 90), random.nextInt (64));
            if (playNotes && block % 4 == 1)
                midi.addEvent (MidiMessage::noteOff (channel, 36 + random.nextInt (60)), random.nextInt (64));
            if (block % 7 == 2)
                midi.addEvent (MidiMessage::controllerEvent (1, 1, random.nextInt (128)), 5);
            if (block % 11 == 3)
                midi.addEvent (MidiMessage::pitchWheel (channel, random.nextInt (16384)), 9);
            if (block % 13 == 4)
                midi.addEvent (MidiMessage::aftertouchChange (1, 60, random.nextInt (128)), 9);
            if (block % 17 == 5)
                midi.addEvent (MidiMessage::channelPressureChange (channel, random.nextInt (128)), 20);
            if (playNotes && block % 19 == 6)
                midi.addEvent (MidiMessage::controllerEvent (1, 64, random.nextBool() ? 127 : 0), 30);
            if (playNotes && block % 97 == 50)
                midi.addEvent (MidiMessage::controllerEvent (1, 123, 0), 0);
            if (playNotes && block % 211 == 100)
                midi.addEvent (MidiMessage::allSoundOff (1), 0);

            buffer.clear();
            yev::test::AllocationCounter::Section section;
            harness->processBlock (buffer, midi);
        }
    };

    const auto expectNoAllocation = [] (const char* what)
    {
        EXPECT_EQ (yev::test::AllocationCounter::count(), 0u) << what;
        EXPECT_EQ (yev::test::AllocationCounter::countC(), 0u) << what;
    };

    // Notes come and go, voices are stolen, cut and released, the sustain
    // pedal holds them.
    runBlocks (3000, true, 2);
    yev::test::AllocationCounter::reset();
    runBlocks (6000, true, 2);
    expectNoAllocation ("notes on channels 1 and 2");

    // Patches restored while notes ring: the block that takes one renders
    // the old patch's fade-out ahead, into storage made in prepare.
    juce::MemoryBlock state;
    harness->processor().getStateInformation (state);
    yev::test::AllocationCounter::reset();

    for (int change = 0; change < 20; ++change)
    {
        runBlocks (40, true, 2);
        harness->processor().setStateInformation (state.getData(), (int) state.getSize());
    }

    runBlocks (40, true, 2);
    expectNoAllocation ("patch changes while notes ring");

    // The same with MPE: notes on member channels, each with its own bend
    // and pressure.
    userSettings().setProperty (StateIDs::mpe, true, nullptr);
    runBlocks (1000, true, 16);
    yev::test::AllocationCounter::reset();
    runBlocks (6000, true, 16);
    userSettings().setProperty (StateIDs::mpe, false, nullptr);
    expectNoAllocation ("MPE notes on every channel");

    // The other voice modes, unison, Hold and the arpeggiator start and stop
    // notes their own ways; the effects take what the notes make.
    // (Unison takes effect only outside POLY, so its case plays MONO.)
    struct Setting
    {
        juce::String id;
        float value;
    };
    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
    };
    const Case cases[] = { { "mono", { { IDs::voiceMode, 0.0f } } },
                           { "legato", { { IDs::voiceMode, 1.0f } } },
                           { "unison", { { IDs::voiceMode, 0.0f }, { IDs::unison, 1.0f } } },
                           { "hold", { { IDs::hold, 1.0f } } },
                           { "the arpeggiator", { { IDs::arpBypass, 1.0f } } },
                           { "Colour", { { IDs::colourOffOn, 1.0f } } },
                           { "Time", { { IDs::timeOffOn, 1.0f } } },
                           { "Space", { { IDs::spaceOffOn, 1.0f } } } };

    for (const auto& c : cases)
    {
        std::vector<float> before;
        for (const auto& setting : c.settings)
        {
            before.push_back (get (setting.id));
            set (setting.id, setting.value);
        }
        runBlocks (500, true, 2);
        yev::test::AllocationCounter::reset();
        runBlocks (2000, true, 2);
        expectNoAllocation (c.what);
        for (auto i = c.settings.size(); i-- > 0;)
            set (c.settings[i].id, before[i]);
    }

    // With a chord held, controllers, bends and pressure.
    play ({ MidiMessage::allSoundOff (1) }, ms (10));
    juce::MidiBuffer chord;
    for (const int note : { 48, 55, 60, 64, 67, 72 })
        chord.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
    buffer.clear();
    harness->processBlock (buffer, chord);
    runBlocks (500, false, 1);

    yev::test::AllocationCounter::reset();
    runBlocks (3000, false, 1);
    expectNoAllocation ("a held chord");
    EXPECT_EQ (activeVoices(), 6);

    // Nothing sounds: the silent voices' modulation leaves out the passes it
    // may and counts their steps, which the next notes take.
    play ({ MidiMessage::allSoundOff (1) }, ms (10));
    runBlocks (500, false, 1);
    EXPECT_EQ (activeVoices(), 0);

    yev::test::AllocationCounter::reset();
    runBlocks (3000, false, 1);
    runBlocks (300, true, 2);
    expectNoAllocation ("an idle instrument and its next notes");
}
} // namespace
