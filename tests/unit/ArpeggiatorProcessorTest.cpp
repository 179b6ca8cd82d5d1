#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "support/AudioMeasure.h"
#include "support/PitchAssertions.h"
#include "support/ProcessorFixture.h"
#include "support/ParameterSetting.h"
#include "support/TestPlayHead.h"

/*  The arpeggiator heard through the whole processor: the host MIDI goes
    through the sub-block loop, the arpeggiator takes the keys, its notes reach
    the synthesiser through its listener and the voices play them. Each voice
    plays a plain sine on Osc A through the fixed gate envelope (VCA mode), so
    the level follows the arpeggiator's gate and every step's pitch reads
    cleanly. */

namespace
{
namespace IDs = ParameterIDs;
using juce::MidiMessage;
using yev::test::ProcessorHarness;
using yev::test::TestPlayHead;

constexpr double rate = 48000.0;
constexpr int hostBlock = 256;
constexpr int subBlock = 64;

// "1/16" at 120 bpm and 48 kHz; at gate 0.5 every note lasts half a step.
constexpr int step = 6000;
constexpr int gate = 3000;

// The gate envelope's release (3 ms) and a little room around it.
constexpr int releaseTail = 160;

constexpr int C4 = 60, E4 = 64, G4 = 67;

double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** The arpeggiator plays before the synthesiser renders a sub-block, so a
    step that begins inside a sub-block sounds from that sub-block's start. */
int subBlockStart (int sample) { return sample / subBlock * subBlock; }

class ArpeggiatorProcessorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        playHead = std::make_unique<TestPlayHead> (120.0);
        playHead->playing = true;

        harness = std::make_unique<ProcessorHarness>();
        harness->processor().setPlayHead (playHead.get());
        harness->prepare (rate, hostBlock);
        harness->useSineWavetables();
    }

    static void TearDownTestSuite()
    {
        harness->processor().setPlayHead (nullptr);
        harness.reset();
        playHead.reset();
    }

    void SetUp() override
    {
        harness->resetToPlainVoice();

        set (IDs::arpRate, 12.0f); // "1/16"
        set (IDs::arpPlayMode, 0.0f); // "UP"
        set (IDs::arpGateLength, 0.5f);
        set (IDs::arpSwing, 0.0f);
        set (IDs::arpOctave, 0.0f);
        set (IDs::arpScale, 0.0f);

        // Every voice silent, the ramps settled, and the arpeggiator switched
        // on a block before the first key (switching cuts every voice).
        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::allSoundOff (1), 0);
        render (19200, midi);
        set (IDs::arpBypass, 1.0f);
        render (hostBlock);
    }

    void TearDown() override
    {
        set (IDs::arpBypass, 0.0f);
        set (IDs::hold, 0.0f);
        render (hostBlock);
    }

    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (parameters().getValueTreeState(), id, value)) << id;
    }

    /** Renders n samples (a multiple of the sub-block) and returns L + R. */
    static std::vector<float> render (int n, const juce::MidiBuffer& midi = {})
    {
        const auto out = harness->render (n, midi);
        std::vector<float> mix ((size_t) n);

        for (int i = 0; i < n; ++i)
            mix[(size_t) i] = out.getSample (0, i) + out.getSample (1, i);

        return mix;
    }

    static juce::MidiBuffer chord (int position, bool on)
    {
        juce::MidiBuffer midi;

        for (const auto note : { C4, E4, G4 })
            midi.addEvent (on ? MidiMessage::noteOn (1, note, (juce::uint8) 100) : MidiMessage::noteOff (1, note), position);

        return midi;
    }

    static float peakOf (const std::vector<float>& x, int start, int n)
    {
        return yev::test::peak (x.data() + start, n);
    }

    static bool silent (const std::vector<float>& x, int start, int n)
    {
        return yev::test::isSilent (x.data() + start, n, 1.0e-5f);
    }

    static double pitchOf (const std::vector<float>& x, int start)
    {
        return yev::test::frequencyByFFT (x.data() + start, 2048, rate);
    }

    /** First sample from `from` that is no longer silent. A note may start
        at a zero crossing and rises through the 1 ms attack, so any fixed
        fraction of its level would be reached late. */
    static int onsetAfter (const std::vector<float>& x, int from)
    {
        for (auto i = (size_t) from; i < x.size(); ++i)
            if (std::abs (x[i]) > 1.0e-4f)
                return (int) i;

        return -1;
    }

    /** Checks step k of a pattern whose first key arrived at `start`: its
        note starts in the sub-block of the step's start at the expected
        pitch, sounds for the gate and is silent until the next step. */
    static void expectStep (const std::vector<float>& x, int start, int k, int note, float reference,
                            int stepLength = step)
    {
        const auto on = start + subBlockStart (k * stepLength);
        const auto off = start + subBlockStart (k * stepLength + stepLength / 2);
        const auto next = start + subBlockStart ((k + 1) * stepLength);

        SCOPED_TRACE ("step " + std::to_string (k) + ", note " + std::to_string (note));

        const auto before = std::max (0, on - 400);
        EXPECT_TRUE (silent (x, before, on - before));

        const auto onset = onsetAfter (x, before);
        EXPECT_GE (onset, on);
        EXPECT_LE (onset, on + 8);

        EXPECT_TRUE (yev::test::isPitch (pitchOf (x, on + 300), noteHz (note)));
        EXPECT_GT (peakOf (x, off - 200, 200), 0.5f * reference);
        EXPECT_TRUE (silent (x, off + releaseTail, next - off - releaseTail));
    }

    inline static std::unique_ptr<TestPlayHead> playHead;
    inline static std::unique_ptr<ProcessorHarness> harness;
};

//==============================================================================
struct OctaveCase
{
    int octaveRange;
    std::vector<int> notes;
};

class ArpeggiatorProcessorOctaveTest : public ArpeggiatorProcessorTest,
                                       public ::testing::WithParamInterface<OctaveCase>
{
};

TEST_P (ArpeggiatorProcessorOctaveTest, AHeldChordPlaysItsNotesOneAfterAnotherInTime)
{
    const auto& c = GetParam();
    set (IDs::arpOctave, (float) c.octaveRange);
    render (hostBlock);

    const int start = 1024;
    const auto steps = (int) c.notes.size();
    const auto x = render (start + steps * step + 1024, chord (start, true));

    const auto reference = peakOf (x, start, steps * step);
    ASSERT_GT (reference, 0.05f);

    for (int k = 0; k < steps; ++k)
        expectStep (x, start, k, c.notes[(size_t) k], reference);

    // Releasing every key ends the pattern: the sounding note stops and
    // nothing follows.
    auto released = render (3 * step, chord (0, false));
    EXPECT_TRUE (silent (released, subBlock + releaseTail, 3 * step - subBlock - releaseTail));
}

INSTANTIATE_TEST_SUITE_P (Ranges, ArpeggiatorProcessorOctaveTest,
                          ::testing::Values (OctaveCase { 0, { C4, E4, G4, C4, E4, G4 } },
                                             OctaveCase { 1, { C4, E4, G4, C4 + 12, E4 + 12, G4 + 12, C4, E4 } }));

struct TempoSource
{
    const char* name;
    bool fromPlayHead; // otherwise the stored tempo, with no play head (as in the standalone build)
};

class ArpeggiatorProcessorTempoTest : public ArpeggiatorProcessorTest, public ::testing::WithParamInterface<TempoSource>
{
protected:
    void setTempo (float bpm)
    {
        if (GetParam().fromPlayHead)
        {
            playHead->bpm = bpm;
        }
        else
        {
            harness->processor().setPlayHead (nullptr);
            harness->processor().getTimeInfo().setBpm (bpm, juce::sendNotificationAsync);
        }
    }

    void TearDown() override
    {
        playHead->bpm = 120.0;
        harness->processor().getTimeInfo().setBpm (120.0f, juce::sendNotificationAsync);
        harness->processor().setPlayHead (playHead.get());
        ArpeggiatorProcessorTest::TearDown();
    }
};

TEST_P (ArpeggiatorProcessorTempoTest, TheTempoSetsTheStepLength)
{
    // At 90 bpm a sixteenth lasts 8000 samples.
    setTempo (90.0f);
    render (hostBlock);

    const int start = 1024;
    const int slowStep = 8000;
    const auto x = render (start + 4 * slowStep + 1024, chord (start, true));

    const auto reference = peakOf (x, start, 4 * slowStep);
    ASSERT_GT (reference, 0.05f);

    const int notes[] = { C4, E4, G4, C4 };

    for (int k = 0; k < 4; ++k)
        expectStep (x, start, k, notes[k], reference, slowStep);

    render (step, chord (0, false));
}

INSTANTIATE_TEST_SUITE_P (Sources, ArpeggiatorProcessorTempoTest,
                          ::testing::Values (TempoSource { "playHead", true }, TempoSource { "storedTempo", false }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
struct HoldCase
{
    const char* name;
    bool byPedal; // controller 64 rather than the "Hold" parameter
};

class ArpeggiatorProcessorHoldTest : public ArpeggiatorProcessorTest, public ::testing::WithParamInterface<HoldCase>
{
protected:
    void setHold (bool on)
    {
        if (GetParam().byPedal)
        {
            juce::MidiBuffer midi;
            midi.addEvent (MidiMessage::controllerEvent (1, 64, on ? 127 : 0), 0);
            render (hostBlock, midi);
        }
        else
        {
            set (IDs::hold, on ? 1.0f : 0.0f);
            render (hostBlock);
        }
    }
};

TEST_P (ArpeggiatorProcessorHoldTest, HoldLatchesThePatternAndReleasingHoldStopsIt)
{
    setHold (true);

    // The keys go up during the first note; the pattern plays on.
    const int start = 1024;
    auto midi = chord (start, true);
    midi.addEvents (chord (start + 1000, false), 0, -1, 0);

    const int steps = 6;
    const auto x = render (start + steps * step + 1024, midi);
    const auto reference = peakOf (x, start, steps * step);
    ASSERT_GT (reference, 0.05f);

    const int notes[] = { C4, E4, G4, C4, E4, G4 };

    for (int k = 0; k < steps; ++k)
        expectStep (x, start, k, notes[k], reference);

    // Hold off with no key down: the latched notes go and the pattern stops.
    // The parameter reaches the arpeggiator from the next sub-block on.
    render (4096);
    setHold (false);
    const auto after = render (3 * step);
    EXPECT_TRUE (silent (after, 4 * subBlock + releaseTail, 3 * step - 4 * subBlock - releaseTail));
}

INSTANTIATE_TEST_SUITE_P (Sources, ArpeggiatorProcessorHoldTest,
                          ::testing::Values (HoldCase { "parameter", false }, HoldCase { "pedal", true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (ArpeggiatorProcessorTest, PanicControllersStopTheArpeggioWithKeysDownOrLatched)
{
    struct Case
    {
        const char* name;
        int controller;
        bool latched;
    };

    const Case cases[] = { { "all notes off, keys down", 123, false },
                           { "all sound off, keys down", 120, false },
                           { "all notes off, latched", 123, true },
                           { "all sound off, latched", 120, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set (IDs::hold, c.latched ? 1.0f : 0.0f);
        render (hostBlock);

        auto midi = chord (0, true);
        if (c.latched)
            midi.addEvents (chord (1000, false), 0, -1, 0);

        const auto playing = render (3 * step, midi);
        ASSERT_GT (peakOf (playing, 2 * step, step), 0.05f) << "the arpeggio plays";

        // Within 10 ms (the 3 ms gate release and a sub-block) it is silent
        // and stays so, though keys are down or latched.
        juce::MidiBuffer panic;
        panic.addEvent (MidiMessage::controllerEvent (1, c.controller, 0), 0);
        const auto after = render (3 * step, panic);
        EXPECT_TRUE (silent (after, 480, 3 * step - 480));

        set (IDs::hold, 0.0f);
        render (hostBlock, chord (0, false));
    }
}

//==============================================================================
TEST_F (ArpeggiatorProcessorTest, SwitchingTheArpeggiatorOnHandsItTheNotesKeptByHold)
{
    set (IDs::arpBypass, 0.0f);
    render (hostBlock);

    // The chord plays directly; Hold keeps it after the keys go up.
    render (1024, chord (0, true));
    set (IDs::hold, 1.0f);
    render (hostBlock);
    const auto kept = render (4096, chord (0, false));
    ASSERT_GT (peakOf (kept, 2048, 2048), 0.05f);

    // The switch cuts the chord (its voices fade within the 3 ms gate
    // release) and the arpeggiator plays the kept notes from the next
    // sub-block on, every one of them in turn.
    // Switching on ends each of the synthesiser's notes exactly once.
    struct NoteOffLog final : Arpeggiator::Listener
    {
        void arpNoteOn (int, int, float, int) override {}
        void arpNoteOff (int, int note, float, int) override { notes.push_back (note); }
        void arpPolyPressure (int, int, float) override {}
        void arpChannelPressure (int, float) override {}
        void arpTimbre (int, float) override {}
        void arpPitchBend (int, int) override {}
        std::vector<int> notes;
    } noteOffs;

    auto& arpeggiator = harness->processor().getArpeggiator();
    arpeggiator.addListener (&noteOffs);
    set (IDs::arpBypass, 1.0f);
    render (subBlock);
    arpeggiator.removeListener (&noteOffs);
    EXPECT_EQ (noteOffs.notes, (std::vector<int> { C4, E4, G4 }));

    const int steps = 6;
    const auto x = render (steps * step + 1024);

    const auto reference = peakOf (x, 0, steps * step);
    ASSERT_GT (reference, 0.05f);

    const int notes[] = { C4, E4, G4, C4, E4, G4 };
    EXPECT_TRUE (yev::test::isPitch (pitchOf (x, 300), noteHz (C4)));

    for (int k = 1; k < steps; ++k)
        expectStep (x, 0, k, notes[k], reference);

    set (IDs::hold, 0.0f);
    render (hostBlock);
    const auto after = render (2 * step);
    EXPECT_TRUE (silent (after, 0, 2 * step));
}

//==============================================================================
TEST_F (ArpeggiatorProcessorTest, SwitchingTheArpeggiatorOffMidNoteLeavesNoVoiceSounding)
{
    // Mid-way through the second note (E), keys still down.
    const int start = 1024;
    const auto x = render (start + step + 1024, chord (start, true));
    ASSERT_GT (peakOf (x, start + step + 512, 256), 0.05f);

    set (IDs::arpBypass, 0.0f);
    const auto off = render (2 * step);
    EXPECT_TRUE (silent (off, subBlock + releaseTail, 2 * step - subBlock - releaseTail));

    // The keys go up: nothing was left for them to release.
    const auto released = render (step, chord (0, false));
    EXPECT_TRUE (silent (released, 0, step));

    for (auto* voice : harness->processor().getSynth().getVoiceList())
        EXPECT_FALSE (voice->isActive());

    // The synthesiser plays keys directly again.
    juce::MidiBuffer key;
    key.addEvent (MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    const auto direct = render (step, key);
    EXPECT_TRUE (yev::test::isPitch (pitchOf (direct, 1024), 440.0));

    juce::MidiBuffer up;
    up.addEvent (MidiMessage::noteOff (1, 69), 0);
    const auto directOff = render (step, up);
    EXPECT_TRUE (silent (directOff, releaseTail, step - releaseTail));
}

TEST_F (ArpeggiatorProcessorTest, GenerativeModeWithARandomisedPatternPlaysOnlyHeldPitches)
{
    // Long notes ("1/8" at full gate), so that each pitch smears over only a
    // few hertz; held notes far apart and no octave of one another, so that
    // every other semitone between them stays clear.
    set (IDs::arpMode, 1.0f);
    set (IDs::arpRate, 9.0f);
    set (IDs::arpGateLength, 1.0f);
    render (hostBlock);
    harness->processor().getArpeggiator().randomisePattern();

    const int held[] = { 55, 70, 88 };
    const int longStep = 2 * step;
    juce::MidiBuffer keys;

    for (const auto note : held)
        keys.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 100), 1024);

    constexpr int fftOrder = 19;
    constexpr int fftSize = 1 << fftOrder;
    const int length = 24 * longStep;
    const auto x = render (1024 + length, keys);
    ASSERT_GT (peakOf (x, 1024, length), 0.05f);

    std::vector<float> spectrum ((size_t) (2 * fftSize), 0.0f);
    std::copy (x.begin() + 1024, x.end(), spectrum.begin());
    juce::dsp::WindowingFunction<float>::fillWindowingTables (spectrum.data(), (size_t) length,
                                                              juce::dsp::WindowingFunction<float>::hann, false);
    for (int i = 0; i < length; ++i)
        spectrum[(size_t) i] *= x[(size_t) (1024 + i)];
    juce::dsp::FFT (fftOrder).performFrequencyOnlyForwardTransform (spectrum.data());

    // Energy within a quarter tone of a note.
    const auto energy = [&] (int note)
    {
        const auto binHz = rate / fftSize;
        const auto lo = (int) std::floor (noteHz (note) * std::pow (2.0, -1.0 / 24.0) / binHz);
        const auto hi = (int) std::ceil (noteHz (note) * std::pow (2.0, 1.0 / 24.0) / binHz);
        double sum = 0.0;

        for (int bin = lo; bin <= hi; ++bin)
            sum += (double) spectrum[(size_t) bin] * spectrum[(size_t) bin];

        return sum;
    };

    double loudestHeld = 0.0;

    for (const auto note : held)
        loudestHeld = std::max (loudestHeld, energy (note));

    ASSERT_GT (loudestHeld, 0.0);

    for (int note = 36; note <= 100; ++note)
    {
        const auto nearHeld = std::any_of (std::begin (held), std::end (held), [note] (int h)
                                           { return std::abs (note - h) <= 2 || std::abs (noteHz (note) - noteHz (h)) < 60.0; });

        // The voices' gentle saturation leaves overtones some 20 dB down.
        if (! nearHeld)
        {
            EXPECT_LT (energy (note), 0.05 * loudestHeld) << "note " << note;
        }
    }

    juce::MidiBuffer up;

    for (const auto note : held)
        up.addEvent (MidiMessage::noteOff (1, note), 0);

    const auto released = render (2 * longStep, up);
    EXPECT_TRUE (silent (released, subBlock + releaseTail, 2 * longStep - subBlock - releaseTail));
}
} // namespace
