/*
 * Drives the sequencer base class through a minimal subclass that logs the notes sent and exposes
 * the step counters. Position tests hand a made-up play head to syncToPlayHead() and read the
 * counters; buffer tests pass MIDI through process() and look at the held notes, the log or what
 * is left in the buffer. setSampleRate() has to come before either, because a step has no length
 * until then. At 48000 Hz and 120 bpm a quarter note is 24000 samples, so a step of 0.25 lasts
 * 6000, the figure behind the expected offsets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sequencer/bv_SequencerBase.h"
#include "support/TestPlayHead.h"

namespace
{
using yev::test::TestPlayHead;

/** The smallest concrete sequencer: one-sixteenth steps, the default step
    playback, every output logged. `noteDriven` selects the mode. */
class TestSequencer final : public brenvo::SequencerBase
{
public:
    TestSequencer()
    {
        // A virtual call made while the base class is being constructed cannot reach this
        // override, so the table is filled here, once the object is a TestSequencer.
        buildRateTable();
    }

    struct Sent
    {
        bool on;
        int note;
        int offset;
    };

    void sendNoteOn (int, int note, float, int offset) override { sent.push_back ({ true, note, offset }); }
    void sendNoteOff (int, int note, float, int offset) override { sent.push_back ({ false, note, offset }); }
    void sendNotePressure (int, int, float) override {}
    void sendChannelPressure (int, float) override {}
    bool isActive() const override { return noteDriven; }
    void buildRateTable() override { rateTable = { 0.25f }; }

    void reset() override
    {
        // Counts, then still runs the base reset, so the sequencer behaves as it would without the
        // counter.
        ++resets;
        SequencerBase::reset();
    }

    int stepIndexNow() const { return stepIndex; }
    int sampleInStepNow() const { return sampleInStep; }
    double ppq() const { return ppqPosition; }
    using SequencerBase::addHeldNote;
    using SequencerBase::removeHeldNote;

    bool noteDriven = false;
    int resets = 0;
    std::vector<Sent> sent;
};

struct PpqCase
{
    double ppq;
    bool looping;
    int expectedStep;
};

class SequencerPpqTest : public ::testing::TestWithParam<PpqCase>
{
};

// The expected step is the position divided by 0.25, rounded down: 8.0 gives 32. With the loop
// from 4 to 8 on, 8.0 wraps to 4.0 and gives 16. 7.93 is 31.72 steps, close enough to 32 to count
// as 8.0, so it wraps as well.
TEST_P (SequencerPpqTest, StepFollowsTheHostPosition)
{
    const auto c = GetParam();
    TestSequencer sequencer;
    sequencer.setSampleRate (48000.0);

    TestPlayHead head (120.0);
    head.ppq = c.ppq;
    head.timeInSamples = 0;
    head.looping = c.looping;
    head.loop = std::make_pair (4.0, 8.0);
    sequencer.syncToPlayHead (&head);

    EXPECT_EQ (sequencer.stepIndexNow(), c.expectedStep);
    EXPECT_GE (sequencer.ppq(), 0.0);
}

INSTANTIATE_TEST_SUITE_P (Positions, SequencerPpqTest,
                          ::testing::Values (PpqCase { 8.0, false, 32 },
                                             PpqCase { 8.0, true, 16 },   // the loop end is the loop start
                                             PpqCase { 7.93, true, 16 },  // read as 8.0
                                             PpqCase { 7.85, false, 31 }, // 31.4 steps, not snapped
                                             PpqCase { -3.0, false, 0 })); // stored as 0

TEST (SequencerBase, SyncBeforeTheRateIsKnownSkipsTheStepPosition)
{
    TestSequencer sequencer; // no sample rate yet: steps have no length
    ASSERT_EQ (sequencer.getSamplesPerStep(), 0);

    TestPlayHead head (120.0);
    head.playing = true;
    // Any position other than 0 would do: it shows that the offset stays 0 because there is no
    // step length to divide by, not because the host stands at the start.
    head.timeInSamples = 12345;
    sequencer.syncToPlayHead (&head);

    EXPECT_EQ (sequencer.sampleInStepNow(), 0);
    EXPECT_TRUE (sequencer.isHostPlaying());
}

TEST (SequencerBase, HostSyncedPositionWithinTheStep)
{
    TestSequencer sequencer;
    sequencer.setSampleRate (48000.0);

    TestPlayHead head (120.0);
    // Seven whole steps and 123 samples; only the remainder may be reported.
    head.timeInSamples = 6000 * 7 + 123;
    sequencer.syncToPlayHead (&head);
    EXPECT_EQ (sequencer.sampleInStepNow(), 123);
}

TEST (SequencerBase, ReleasingAKeyRemovesEveryEntryOfIt)
{
    TestSequencer sequencer;
    sequencer.addHeldNote (60, 1.0f);
    // Two equal neighbours catch a removal loop that skips the entry after the one it erases; the
    // last 60 catches one that stops early.
    sequencer.addHeldNote (60, 0.5f); // adjacent equal keys
    sequencer.addHeldNote (64, 1.0f);
    sequencer.addHeldNote (60, 0.2f);

    sequencer.removeHeldNote (60);
    ASSERT_EQ (sequencer.getHeldNotes().size(), 1u);
    EXPECT_EQ (sequencer.getHeldNotes()[0].note, 64);
}

TEST (SequencerBase, TakesOnlyItsOwnChannelsNotesOutOfTheBuffer)
{
    TestSequencer sequencer;
    sequencer.noteDriven = true;
    sequencer.setSampleRate (48000.0);

    // Each event has its own sample position, so the positions left over identify the events. The
    // note and the key pressure on channel 1, at 0 and 3, are taken; the channel 2 note, the pitch
    // wheel and the controller stay.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, 62, (juce::uint8) 100), 1);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 3000), 2);
    midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 50), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 4);
    sequencer.process (midi, nullptr, 16, 0);

    ASSERT_EQ (sequencer.getHeldNotes().size(), 1u);
    EXPECT_EQ (sequencer.getHeldNotes()[0].note, 60);

    std::vector<int> left;
    for (const auto m : midi)
        left.push_back (m.samplePosition);
    EXPECT_EQ (left, (std::vector<int> { 1, 2, 4 }));
}

TEST (SequencerBase, DefaultPlaybackFollowsTheStepArraysAndResetsWhenIdle)
{
    TestSequencer sequencer;
    sequencer.noteDriven = true;
    sequencer.setSampleRate (48000.0);
    sequencer.setStepNote (0, 0);
    sequencer.setStepNote (7, 1);
    sequencer.setStepGate (0.5f, 0);
    sequencer.setStepGate (0.5f, 1);
    sequencer.setStepVelocity (1.0f, 0);
    sequencer.setStepVelocity (1.0f, 1);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
    // 12000 samples are two steps. The second plays 7 above the held 48, so 55 at sample 6000.
    sequencer.process (midi, nullptr, 12000, 0);

    ASSERT_GE (sequencer.sent.size(), 4u);
    EXPECT_TRUE (sequencer.sent[0].on);
    EXPECT_EQ (sequencer.sent[0].note, 48);
    EXPECT_EQ (sequencer.sent[0].offset, 0);
    EXPECT_FALSE (sequencer.sent[1].on);
    EXPECT_EQ (sequencer.sent[1].offset, 2999); // max (1, 0.5 x 6000 - 1)
    EXPECT_EQ (sequencer.sent[2].note, 55);
    EXPECT_EQ (sequencer.sent[2].offset, 6000);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 48), 0);
    // Earlier calls may already have reset the sequencer, so only the increase counts: releasing
    // the last key must cause exactly one.
    const auto resetsBefore = sequencer.resets;
    sequencer.process (off, nullptr, 64, 0);
    EXPECT_EQ (sequencer.resets, resetsBefore + 1);
}
} // namespace
