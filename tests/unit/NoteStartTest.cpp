#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

/*  Where and how a note starts: at its own sample of the host block (through
    the amplitude envelope, not only the gate), the arpeggiator's first step
    with the sub-block of the key, the default patch's first key in the very
    first block at once, and at its own pitch when nothing sounded before it,
    however long a portamento is set. */

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;
using juce::MidiMessage;

constexpr double rate = 48000.0;
constexpr int maxBlock = 512;

int ms (double milliseconds) { return (int) std::lround (milliseconds * rate / 1000.0); }

double noteHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** The first sample whose magnitude passes the threshold, or -1. */
int onset (const juce::AudioBuffer<float>& out, float threshold = 1.0e-4f)
{
    const auto* x = out.getReadPointer (0);

    for (int i = 0; i < out.getNumSamples(); ++i)
        if (std::abs (x[i]) > threshold)
            return i;

    return -1;
}

/** A plain sine through Env A (instant attack, full sustain, short release),
    so the first audible sample is where the envelope starts. */
class NoteStart : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (rate, maxBlock);
        harness->useSineWavetables();

        // The oscillators take the new tables with their first note.
        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        midi.addEvent (MidiMessage::allSoundOff (1), ms (100));
        harness->render (ms (200), midi);
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        harness->resetToPlainVoice();
        set (IDs::vcaMode, 0.0f);
        set (IDs::Env::prefixA + IDs::Env::attack, 0.0f);
        set (IDs::Env::prefixA + IDs::Env::sustain, 1.0f);
        set (IDs::Env::prefixA + IDs::Env::release, 0.05f);
        silence();
    }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (harness->processor().getParameters().getValueTreeState(), id, value)) << id;
    }

    static void silence()
    {
        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::allSoundOff (1), 0);
        harness->render (ms (200), midi);
    }

    static juce::AudioBuffer<float> play (const MidiMessage& message, int position, int length, int blockSize = 0)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, position);
        return harness->render (length, midi, blockSize);
    }

    static double pitch (const juce::AudioBuffer<float>& out, int start, int n)
    {
        return yev::test::frequencyByZeroCrossings (out.getReadPointer (0, start), n, rate);
    }

    static std::unique_ptr<ProcessorHarness> harness;
};

std::unique_ptr<ProcessorHarness> NoteStart::harness;
} // namespace

TEST_F (NoteStart, ANoteSoundsFromItsOwnSampleWhereverItFallsInTheHostBlock)
{
    struct Case
    {
        int blockSize, position;
    };

    // Block starts, sub-block and control-chunk edges and the samples around
    // them, the end of a block; host blocks of 512, 100 and 37 samples.
    const Case cases[] = { { 512, 0 },   { 512, 1 },   { 512, 31 },  { 512, 32 },  { 512, 33 },
                           { 512, 63 },  { 512, 64 },  { 512, 65 },  { 512, 100 }, { 512, 300 },
                           { 512, 511 }, { 100, 0 },   { 100, 37 },  { 100, 64 },  { 100, 99 },
                           { 37, 0 },    { 37, 36 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "block " << c.blockSize << ", note at " << c.position);

        const auto out = play (MidiMessage::noteOn (1, 69, (juce::uint8) 100), c.position, ms (30), c.blockSize);
        const auto start = onset (out);

        // The envelope's first sample is 0 and a sine starts at 0: the note
        // is heard one or two samples after its own.
        EXPECT_GE (start, c.position);
        EXPECT_LE (start, c.position + 2);

        play (MidiMessage::noteOff (1, 69), 0, ms (50));
        silence();
    }
}

TEST_F (NoteStart, TheArpeggiatorsFirstStepStartsWithTheSubBlockOfTheKey)
{
    // The arpeggiator plays a sub-block's notes before the voices render it,
    // from its first sample; through Env A as through the gate.
    set (IDs::arpBypass, 1.0f);
    harness->render (ms (10));

    for (const int position : { 0, 40, 64, 300 })
    {
        SCOPED_TRACE (position);

        const auto out = play (MidiMessage::noteOn (1, 69, (juce::uint8) 100), position, ms (30));
        const auto start = onset (out);
        const auto subBlockStart = position / 64 * 64;

        EXPECT_GE (start, subBlockStart);
        EXPECT_LE (start, subBlockStart + 2);

        play (MidiMessage::noteOff (1, 69), 0, ms (50));
        silence();
    }
}

TEST_F (NoteStart, ANoteAfterSilenceStartsAtItsOwnPitchWhileAHeldNoteGlides)
{
    // 1250 ms of portamento: a glide would still be far from its note after
    // the 40 ms measured here. Mono, so one voice plays every note.
    set (IDs::portamentoTime, 0.5f);
    set (IDs::voiceMode, 0.0f);
    harness->render (ms (10));
    const int window = ms (40);

    // After a reset, as after a load: the voices' last notes are the ones a
    // previous use left.
    play (MidiMessage::noteOn (1, 45, (juce::uint8) 100), 0, ms (100));
    play (MidiMessage::noteOff (1, 45), 0, ms (100));
    harness->prepare (rate, maxBlock);

    const auto first = play (MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0, ms (60));
    EXPECT_NEAR (pitch (first, ms (5), window), 440.0, 1.0) << "the first note after a reset";

    const auto second = play (MidiMessage::noteOn (1, 81, (juce::uint8) 100), 0, ms (60));
    EXPECT_LT (pitch (second, ms (5), window), noteHz (70)) << "a note while another sounds glides as set";

    juce::MidiBuffer off;
    off.addEvent (MidiMessage::noteOff (1, 69), 0);
    off.addEvent (MidiMessage::noteOff (1, 81), 0);
    harness->render (ms (300), off);

    const auto afterPause = play (MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0, ms (60));
    EXPECT_NEAR (pitch (afterPause, ms (5), window), noteHz (57), 1.0) << "the first note after silence";

    play (MidiMessage::noteOff (1, 57), 0, ms (100));
}

TEST_F (NoteStart, AGlideTimeSetWhileNothingSoundsIsTheNextNotesGlide)
{
    // Legato, so the second key glides on the voice the first one started.
    // The time is set while every voice is silent (a patch load, say): the
    // notes after it glide for that time, not for the one before.
    set (IDs::voiceMode, 1.0f);
    const int window = ms (40);

    struct Case
    {
        float time;
        bool glides;
    };

    for (const auto& c : { Case { 0.5f, true }, Case { 0.0f, false }, Case { 0.5f, true } })
    {
        SCOPED_TRACE (testing::Message() << "portamento time " << c.time);

        // The time's ramp ends before the first key, as it does when a
        // patch is loaded between two phrases.
        silence();
        set (IDs::portamentoTime, c.time);
        harness->render (ms (300));

        play (MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0, ms (60));
        const auto second = play (MidiMessage::noteOn (1, 81, (juce::uint8) 100), 0, ms (60));
        const auto heard = pitch (second, ms (5), window);

        if (c.glides)
            EXPECT_LT (heard, noteHz (70)) << "1250 ms from note 69 to 81";
        else
            EXPECT_NEAR (heard, noteHz (81), 1.0);

        juce::MidiBuffer off;
        off.addEvent (MidiMessage::noteOff (1, 69), 0);
        off.addEvent (MidiMessage::noteOff (1, 81), 0);
        harness->render (ms (300), off);
    }
}

TEST (DefaultPatch, TheFirstKeyInTheVeryFirstBlockSoundsAsSoonAsALaterKeyDoes)
{
    // The factory library installed as the install step does it, then a
    // fresh processor that starts with its default patch.
    ProcessorHarness harness;
    const juce::File buildData { YEV_BUILD_DATA_DIR };
    const auto product = harness.folders().sharedData().getChildFile ("Brenvo/YEV");
    ASSERT_TRUE (product.createDirectory().wasOk());
    ASSERT_TRUE (buildData.getChildFile ("data2.cpt5").createSymbolicLink (product.getChildFile ("data2.cpt5"), true));
    ASSERT_TRUE (buildData.getChildFile ("Patches").copyDirectoryTo (product.getChildFile ("Patches")));
    harness.rebuild();
    harness.prepare (rate, maxBlock);

    const auto keyFromStart = [&harness]
    {
        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        const auto out = harness.render (ms (1500), midi);

        juce::MidiBuffer panic;
        panic.addEvent (MidiMessage::noteOff (1, 60), 0);
        panic.addEvent (MidiMessage::allSoundOff (1), 0);
        harness.render (ms (200), panic);
        return out;
    };

    const auto first = keyFromStart();
    const auto later = keyFromStart();

    const auto threshold = 0.01f * yev::test::peak (later.getReadPointer (0), later.getNumSamples());
    ASSERT_GT (threshold, 1.0e-4f) << "the default patch sounds";

    const auto firstOnset = onset (first, threshold);
    const auto laterOnset = onset (later, threshold);
    ASSERT_GE (firstOnset, 0);
    EXPECT_NEAR (firstOnset, laterOnset, ms (2)) << "first key at " << firstOnset << ", a later one at " << laterOnset;

    // And it keeps sounding: nothing cuts the first notes of the arpeggio
    // that the default patch starts with the key.
    const auto firstLevel = yev::test::rms (first.getReadPointer (0), ms (100));
    const auto laterLevel = yev::test::rms (later.getReadPointer (0), ms (100));
    EXPECT_GT (firstLevel, 0.5f * laterLevel) << "the first 100 ms of the first key";
}
