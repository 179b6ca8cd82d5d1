/*
 * Drives an arpeggiator directly, one short sub-block of MIDI at a time, and checks the notes it
 * starts and ends to the exact sample. The fixture moves a sample clock forward, lets a shared
 * processor advance its parameters, hands the arpeggiator the events that fall in the current
 * slice, and a recording listener turns every callback into an event with an absolute position.
 * Tests change parameters through the processor's state, let the ramps settle, clear the log, send
 * keys and then read the log back. The processor outlives single tests, so its parameters are put
 * back to defaults before each one, while the arpeggiator, clock and log are new each time.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "modulation/Arpeggiator.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/TestPlayHead.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;
using yev::test::TestPlayHead;

// The harness is prepared with this size and run() never hands over more than this many samples at
// once, though the last piece of a run can be shorter.
constexpr int subBlock = 64;

/** One call the arpeggiator made on its listener. Times are absolute sample
    positions: the sub-block's start plus the offset the call carried. */
struct ArpEvent
{
    enum Kind { noteOn, noteOff, polyPressure, channelPressure, timbre, pitchBend };

    Kind kind;
    int channel;
    // Holds -1 for the messages that concern a whole channel: channel pressure, timbre and pitch
    // bend.
    int note;
    // Velocity for note events, otherwise the pressure, timbre or bend amount. Bends arrive as
    // integers and a float holds the 14-bit range exactly, so tests can cast them back without
    // loss.
    float value;
    juce::int64 time;
};

/** Logs every listener call with its sample position. */
class RecordingListener final : public Arpeggiator::Listener
{
public:
    void arpNoteOn (int channel, int note, float velocity, int offset) override { add (ArpEvent::noteOn, channel, note, velocity, offset); }
    void arpNoteOff (int channel, int note, float velocity, int offset) override { add (ArpEvent::noteOff, channel, note, velocity, offset); }
    // Pressure, timbre and bend callbacks carry no offset, so these events are logged at the start
    // of their sub-block and their times are coarser than those of notes.
    void arpPolyPressure (int channel, int note, float pressure) override { add (ArpEvent::polyPressure, channel, note, pressure, 0); }
    void arpChannelPressure (int channel, float pressure) override { add (ArpEvent::channelPressure, channel, -1, pressure, 0); }
    void arpTimbre (int channel, float value) override { add (ArpEvent::timbre, channel, -1, value, 0); }
    void arpPitchBend (int channel, int value) override { add (ArpEvent::pitchBend, channel, -1, (float) value, 0); }

    // Returns copies in the order the calls were made, which the index-by-index comparisons of
    // note-ons and note-offs rely on.
    std::vector<ArpEvent> of (ArpEvent::Kind kind) const
    {
        std::vector<ArpEvent> result;
        for (const auto& e : events)
            if (e.kind == kind)
                result.push_back (e);
        return result;
    }

    std::vector<int> notesOn() const
    {
        std::vector<int> notes;
        for (const auto& e : of (ArpEvent::noteOn))
            notes.push_back (e.note);
        return notes;
    }

    std::vector<juce::int64> times (ArpEvent::Kind kind) const
    {
        std::vector<juce::int64> t;
        for (const auto& e : of (kind))
            t.push_back (e.time);
        return t;
    }

    /** Notes started and not yet ended, per channel and note. */
    std::map<std::pair<int, int>, int> unmatchedNotes() const
    {
        // Counts instead of flags, because the same key can be started again before its earlier
        // note has ended; each such note needs its own note-off.
        std::map<std::pair<int, int>, int> open;
        for (const auto& e : events)
        {
            // A note-off with nothing open is ignored, so clearing the log while a note sounds
            // doesn't push a count below zero when the end of that note arrives later.
            const auto key = std::make_pair (e.channel, e.note);
            if (e.kind == ArpEvent::noteOn)
                ++open[key];
            else if (e.kind == ArpEvent::noteOff && open[key] > 0)
                --open[key];
        }
        // Looking a key up with open[key] creates a zero entry, and finished notes also stay
        // behind at zero. They are erased here so that an empty map means every logged note has
        // ended.
        for (auto it = open.begin(); it != open.end();)
            it = it->second == 0 ? open.erase (it) : std::next (it);
        return open;
    }

    std::vector<ArpEvent> events;
    // Set by run() before each call of the arpeggiator; add() puts it in front of the relative
    // offset. With a start of 8192 and an offset of 10 the event is logged at 8202.
    juce::int64 blockStart = 0;

private:
    void add (ArpEvent::Kind kind, int channel, int note, float value, int offset)
    {
        events.push_back ({ kind, channel, note, value, blockStart + offset });
    }
};

/** The shared processor's parameter state; the arpeggiator under test reads
    its mono streams exactly as the one inside the processor does. */
class ArpeggiatorTest : public ::testing::Test
{
protected:
    // Runs once per test suite, not once per test. The parameterised fixtures derived from this
    // class each form a suite of their own, so each builds the processor afresh and
    // TearDownTestSuite drops it again.
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (48000.0, subBlock);
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        // A case that restored a host state leaves the patch for the next
        // block to take; until one does, the processor holds every value
        // set after it. The cases here run only the update passes.
        harness->render (subBlock);

        // Parameters live in the shared processor and would otherwise carry over from one test to
        // the next. A test that changes a parameter not listed here must add it or put it back
        // itself.
        for (const auto& id : { IDs::arpBypass, IDs::arpMode, IDs::arpRate, IDs::arpScale, IDs::arpSwing, IDs::arpOctave,
                                IDs::arpPlayMode, IDs::arpGateLength, IDs::genArpLengthRatio, IDs::genArpIntensity,
                                IDs::genArpEvolveAmount, IDs::voices, IDs::hold })
        {
            // Both calls work on the normalised 0 to 1 range, so the default needs no conversion;
            // set() below takes the parameter's plain value instead.
            auto* p = state().getParameter (id);
            p->setValueNotifyingHost (p->getDefaultValue());
        }

        // A value of 1 means the arpeggiator is running and 0 means it leaves the MIDI alone, as
        // OffLeavesTheMidiUntouchedOnTakesNotesOut shows.
        set (IDs::arpBypass, 1.0f);
        makeArpeggiator (120.0, 48000.0);
    }

    void TearDown() override
    {
        // The log is declared after the arpeggiator and would be destroyed before it, so the
        // listener is taken off and the arpeggiator released here, while the log still exists.
        if (arp != nullptr)
            arp->removeListener (&log);
        // The arpeggiator was built on a reference to the time information and has to go first.
        arp.reset();
        timeInfo.reset();
    }

    static juce::AudioProcessorValueTreeState& state() { return harness->processor().getParameters().getValueTreeState(); }

    static void set (const juce::String& id, float value)
    {
        // A failed ASSERT returns from set() alone; the calling test is marked as failed but
        // carries on.
        ASSERT_TRUE (yev::test::setPlainValue (state(), id, value)) << id;
    }

    // Replaces the arpeggiator in mid-test too, which is why it detaches the log first. The sample
    // clock is not reset, so tests measure times from a start they note themselves.
    void makeArpeggiator (double bpm, double sampleRate)
    {
        if (arp != nullptr)
            arp->removeListener (&log);

        // Released before the time information is replaced, since the old arpeggiator refers to
        // the old provider.
        arp.reset();
        timeInfo = std::make_unique<TimeInfoProvider> (false);
        arp = std::make_unique<Arpeggiator> (*timeInfo, state());
        arp->attachParameters (state());
        arp->setSampleRate (sampleRate);
        arp->addListener (&log);
        playHead.bpm = bpm;
        // Settling comes after the tempo and sample rate are set, so both have been taken when a
        // test begins; whatever was logged meanwhile is thrown away.
        settle();
        log.events.clear();
    }

    /** Runs long enough for every parameter ramp to arrive, with no keys. */
    void settle() { run (8192); }

    /** Renders numSamples in sub-blocks as the processor does: the update
        passes of the sub-block, then the arpeggiator on its MIDI slice.
        Events are (absolute sample, message). */
    void run (int numSamples, std::vector<std::pair<juce::int64, juce::MidiMessage>> events = {})
    {
        // An event is delivered when its time lies from the current clock value up to, but not
        // including, this end. Events outside that span are dropped without notice.
        const auto end = now + numSamples;

        while (now < end)
        {
            // The last sub-block takes what is left: run (1000) gives fifteen blocks of 64 and one
            // of 40.
            const auto n = (int) std::min<juce::int64> (subBlock, end - now);
            juce::MidiBuffer slice;

            // The window is half open, so an event 64 samples after the start goes into the second
            // sub-block at offset 0 and is never sent twice. Events at the same sample keep the
            // order of the list, because MidiBuffer places a new one behind those already there.
            for (const auto& [time, message] : events)
                if (time >= now && time < now + n)
                    slice.addEvent (message, (int) (time - now));

            harness->processor().processControlBlocks (n);
            // Must be set before process(), since the listener adds it to the offsets during that
            // call.
            log.blockStart = now;
            arp->process (slice, &playHead, n, 0);
            // Copied after the call because the arpeggiator edits the buffer in place. Only the
            // last sub-block survives, so a test that looks at this must run exactly one.
            lastSlice = slice;
            now += n;
        }
    }

    // Puts the key on the first sample of a sub-block and runs that whole block, so two presses in
    // a row lie 64 samples apart.
    void press (int note, int channel = 1, juce::uint8 velocity = 100) { run (subBlock, { { now, juce::MidiMessage::noteOn (channel, note, velocity) } }); }
    void release (int note, int channel = 1) { run (subBlock, { { now, juce::MidiMessage::noteOff (channel, note) } }); }

    /** Presses the keys at the same sample and runs on until `count` notes
        have started. */
    std::vector<int> playedNotes (const std::vector<int>& keys, size_t count)
    {
        // All keys share one sample, so their order in the list is the order in which they count
        // as pressed. The "Played" cases depend on it.
        std::vector<std::pair<juce::int64, juce::MidiMessage>> events;
        for (auto key : keys)
            events.push_back ({ now, juce::MidiMessage::noteOn (1, key, (juce::uint8) 100) });

        run (subBlock, events);
        // Goes on in steps of 6000 samples, one sixteenth at 120 bpm and 48 kHz. The keys must be
        // able to sound, because nothing but the note count ends the loop.
        while (log.of (ArpEvent::noteOn).size() < count)
            run (6000);

        auto notes = log.notesOn();
        // The last stretch may start more notes than asked for; the surplus is cut so that the
        // result can be compared with a list of fixed length.
        notes.resize (count);
        return notes;
    }

    // Shared by the tests of a suite, so a change made to the processor outlasts the test that
    // made it.
    inline static std::unique_ptr<ProcessorHarness> harness;
    std::unique_ptr<TimeInfoProvider> timeInfo;
    std::unique_ptr<Arpeggiator> arp;
    RecordingListener log;
    TestPlayHead playHead { 120.0 };
    juce::MidiBuffer lastSlice;
    // The absolute sample clock. Only run() advances it, and it has usually passed 8192 by the
    // time a test body starts.
    juce::int64 now = 0;
};

//==============================================================================
struct TempoCase
{
    double bpm;
    double sampleRate;
    int samplesPerBeat;
    int samplesPerSixteenth;
};

class ArpeggiatorTempoTest : public ArpeggiatorTest, public ::testing::WithParamInterface<TempoCase>
{
};

TEST_P (ArpeggiatorTempoTest, StepLengthIsBuiltFromWholeSamplesPerBeat)
{
    const auto c = GetParam();
    // SetUp has already built one at 120 bpm and 48 kHz; this replaces it with the tempo and rate
    // of the case.
    makeArpeggiator (c.bpm, c.sampleRate);

    EXPECT_EQ (arp->getSamplesPerBeat(), c.samplesPerBeat);
    EXPECT_EQ (arp->getSamplesPerStep(), c.samplesPerSixteenth);
}

// A beat is 60 / bpm * sample rate in whole samples: 60 / 97 * 44100 = 27278.35, kept as 27278. A
// sixteenth is a quarter of that, 6819.5, rounded up to 6820.
INSTANTIATE_TEST_SUITE_P (Tempi, ArpeggiatorTempoTest,
                          ::testing::Values (TempoCase { 120.0, 48000.0, 24000, 6000 },
                                             TempoCase { 97.0, 44100.0, 27278, 6820 }, // ceil (27278 / 4)
                                             TempoCase { 0.0, 48000.0, 24000, 6000 })); // no usable tempo: 120

TEST_F (ArpeggiatorTest, TempoNewsIsTakenAtTheNextSubBlock)
{
    playHead.hasPosition = false; // only the time information speaks
    // The notification is delivered synchronously, so the news has arrived when the next line
    // runs. The old 24000 samples must still stand there, as a new tempo takes effect in process()
    // and not in the middle of a block.
    timeInfo->setBpm (60.0f, juce::sendNotificationSync);
    EXPECT_EQ (arp->getSamplesPerBeat(), 24000);

    run (subBlock);
    EXPECT_EQ (arp->getSamplesPerBeat(), 48000);
    EXPECT_EQ (arp->getSamplesPerStep(), 12000);
}

TEST_F (ArpeggiatorTest, AMissingTempoAlsoMeans120)
{
    // The play head still offers a position, but one without a tempo. This differs from the case
    // with 0 bpm, where a value is present but can't be used.
    playHead.bpm.reset();
    run (subBlock);
    EXPECT_EQ (arp->getBpm(), 120.0);
}

//==============================================================================
struct SwingCase
{
    // Times in the two lists below count from the sample on which the key was pressed.
    float swing;
    float gate;
    std::vector<juce::int64> ons;  // first four note-ons
    std::vector<juce::int64> offs; // first four note-offs
};

class ArpeggiatorSwingTest : public ArpeggiatorTest, public ::testing::WithParamInterface<SwingCase>
{
};

TEST_P (ArpeggiatorSwingTest, NotesStartAndEndOnTheExpectedSamples)
{
    const auto c = GetParam();
    set (IDs::arpSwing, c.swing);
    set (IDs::arpGateLength, c.gate);
    settle();
    log.events.clear();

    // The key goes down at sample 16384, after two settling runs of 8192. That is no multiple of
    // 6000, so a first note at 0 shows that steps are counted from the key and not from the clock.
    const auto start = now;
    // Four steps and 1000 samples more, 25000 in all, so that the latest expected note-off at
    // 23999 falls inside the run.
    run (4 * 6000 + 1000, { { start, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });

    // The lists are paired by index. This works because a single key is held and each of its notes
    // ends no later than the next one starts.
    auto ons = log.times (ArpEvent::noteOn);
    auto offs = log.times (ArpEvent::noteOff);
    ASSERT_GE (ons.size(), 4u);
    ASSERT_GE (offs.size(), 4u);

    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (ons[i] - start, c.ons[i]) << "note-on " << i;
        EXPECT_EQ (offs[i] - start, c.offs[i]) << "note-off " << i;
    }
}

// 1/16 at 120 bpm and 48 kHz: S = 6000 samples.
INSTANTIATE_TEST_SUITE_P (SwingAndGate, ArpeggiatorSwingTest,
                          ::testing::Values (
                              // Straight, half gate: 3000-sample notes on every step.
                              SwingCase { 0.0f, 0.5f, { 0, 6000, 12000, 18000 }, { 3000, 9000, 15000, 21000 } },
                              // Swing 0.5: long 9000, short 2999; odd notes start 3000 late and last 1500.
                              SwingCase { 0.5f, 0.5f, { 0, 9000, 12000, 21000 }, { 4500, 10500, 16500, 22500 } },
                              // Swing 1: long capped at 2S - 3 = 11997, short 1; odd notes start 5997 late.
                              SwingCase { 1.0f, 0.5f, { 0, 11997, 12000, 23997 }, { 5998, 11998, 17998, 23998 } },
                              // Full gate: the even note ends on the odd step's first sample,
                              // the odd one a sample before the next even step.
                              SwingCase { 0.0f, 1.0f, { 0, 6000, 12000, 18000 }, { 6000, 11999, 18000, 23999 } }));

TEST_F (ArpeggiatorTest, SixteenthsAtHalfGateLast3000Samples)
{
    run (subBlock, { { now, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) } });
    // Ten notes start at 0 to 54000 and the tenth ends at 57000, so this length covers ten
    // complete pairs. Rate, gate and swing are left at their defaults.
    run (60000);

    const auto ons = log.times (ArpEvent::noteOn);
    const auto offs = log.times (ArpEvent::noteOff);
    ASSERT_GE (ons.size(), 10u);
    ASSERT_GE (offs.size(), 10u);

    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ (ons[i] - ons[0], (juce::int64) i * 6000);
        EXPECT_EQ (offs[i] - ons[i], 3000);
    }
}

//==============================================================================
struct OrderCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    int playMode;
    // The number of octaves added to the walk; a negative value adds them below the held keys.
    int octave;
    std::vector<int> keys;
    std::vector<int> expected;
};

class ArpeggiatorOrderTest : public ArpeggiatorTest, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P (ArpeggiatorOrderTest, WalksTheHeldNotes)
{
    const auto c = GetParam();
    set (IDs::arpPlayMode, (float) c.playMode);
    set (IDs::arpOctave, (float) c.octave);
    settle();
    log.events.clear();

    // The expected list also sets how many notes are collected, so a longer list checks more of
    // the cycle.
    EXPECT_EQ (playedNotes (c.keys, c.expected.size()), c.expected);
}

constexpr int C = 60, E = 64, G = 67;

// The walk sorts the keys but starts on the one pressed first: E, C, G going up gives E, G, C.
// UpDown doesn't repeat its turning notes. The octave moves on when the walk has been through its
// notes: DownOneOctave starts at the low C, which is already the bottom, so the G an octave higher
// follows. UpDownOneOctave plays C, E, G, E before it shifts by 12, and starts over at C after the
// same four notes there.
INSTANTIATE_TEST_SUITE_P (
    Orders, ArpeggiatorOrderTest,
    ::testing::Values (
        OrderCase { "Up", 0, 0, { E, C, G }, { E, G, C, E, G, C } },
        OrderCase { "Down", 1, 0, { E, C, G }, { E, C, G, E, C, G } },
        OrderCase { "UpDown", 2, 0, { E, C, G }, { E, G, E, C, E, G, E } },
        OrderCase { "Played", 3, 0, { E, C, G }, { E, C, G, E, C, G } },
        OrderCase { "UpTwoOctaves", 0, 2, { C }, { C, C + 12, C + 24, C, C + 12 } },
        OrderCase { "UpTwoOctavesDown", 0, -2, { C }, { C, C - 12, C - 24, C, C - 12 } },
        OrderCase { "DownOneOctave", 1, 1, { C, E, G }, { C, G + 12, E + 12, C + 12, G, E, C, G + 12 } },
        OrderCase { "UpOneOctaveDown", 0, -1, { C, E, G }, { C, E, G, C - 12, E - 12, G - 12, C } },
        OrderCase { "UpDownOneOctave", 2, 1, { C, E, G }, { C, E, G, E, C + 12, E + 12, G + 12, E + 12, C } },
        OrderCase { "PlayedOneOctave", 3, 1, { E, C, G }, { E, C, G, E + 12, C + 12, G + 12, E } }),
    [] (const ::testing::TestParamInfo<OrderCase>& caseInfo) { return std::string (caseInfo.param.name); });

struct RandomCase
{
    int octave;
    // Must be the complete set, since the test compares for equality: a foreign note fails it and
    // so does one that never came up.
    std::set<int> allowed;
};

class ArpeggiatorRandomTest : public ArpeggiatorTest, public ::testing::WithParamInterface<RandomCase>
{
};

TEST_P (ArpeggiatorRandomTest, PlaysOnlyHeldNotesAndEveryOneOfThem)
{
    const auto c = GetParam();
    set (IDs::arpPlayMode, 4.0f);
    set (IDs::arpOctave, (float) c.octave);
    set (IDs::arpRate, 15.0f); // 1/32: 3000 samples
    settle();
    log.events.clear();

    run (subBlock, { { now, juce::MidiMessage::noteOn (1, C, (juce::uint8) 100) },
                     { now, juce::MidiMessage::noteOn (1, E, (juce::uint8) 100) },
                     { now, juce::MidiMessage::noteOn (1, G, (juce::uint8) 100) } });
    // Steps of 3000 samples over 900064 samples give 301 starts, so the check for 290 leaves some
    // room. The length gives each of the nine notes in the widest case many chances to be drawn.
    run (300 * 3000);

    const auto notes = log.notesOn();
    ASSERT_GE (notes.size(), 290u);
    const std::set<int> seen (notes.begin(), notes.end());
    EXPECT_EQ (seen, c.allowed);
}

INSTANTIATE_TEST_SUITE_P (Octaves, ArpeggiatorRandomTest,
                          ::testing::Values (RandomCase { 0, { C, E, G } },
                                             RandomCase { 1, { C, E, G, C + 12, E + 12, G + 12 } },
                                             RandomCase { -2, { C, E, G, C - 12, E - 12, G - 12, C - 24, E - 24, G - 24 } }));

//==============================================================================
struct ScaleCase
{
    // In the cases below each scale type takes twelve numbers in a row, one per root from C to B:
    // 1 is C Major and 12 is B Major, 97 is C Phrygian and 108 is B Phrygian.
    int scale;
    int note;
    int snapped;
};

class ArpeggiatorScaleTest : public ArpeggiatorTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P (ArpeggiatorScaleTest, PlayedNotesSnapToTheScale)
{
    const auto c = GetParam();
    set (IDs::arpScale, (float) c.scale);
    settle();
    log.events.clear();

    // Two notes are compared, so the repeat of the held key has to be snapped as well as the first
    // note.
    EXPECT_EQ (playedNotes ({ c.note }, 2), (std::vector<int> { c.snapped, c.snapped }));
}

INSTANTIATE_TEST_SUITE_P (Scales, ArpeggiatorScaleTest,
                          ::testing::Values (ScaleCase { 1, 61, 62 },    // C Major: C# sits between C and D, up wins
                                             ScaleCase { 12, 60, 61 },   // B Major: C -> C#
                                             ScaleCase { 1, 60, 60 },    // in the scale: unchanged
                                             ScaleCase { 1, 66, 67 },    // F# -> G (tie, up)
                                             ScaleCase { 108, 60, 60 },  // B Phrygian holds C
                                             ScaleCase { 108, 61, 62 },  // C# -> D (tie, up)
                                             ScaleCase { 97, 64, 65 })); // C Phrygian: E -> F (tie with D#, up)

TEST_F (ArpeggiatorTest, SnappingFindsTheNearestScaleTone)
{
    // Set directly on the object, so snapToScale() can be asked at once without running a block.
    arp->setScale (1); // C Major
    EXPECT_EQ (arp->snapToScale (61), 62);
    // Negative notes need a pitch class that wraps properly: -1 stands for 11, whereas the C++
    // remainder of -1 by 12 is -1.
    EXPECT_EQ (arp->snapToScale (-1), -1);       // B below C-2 is in C major
    EXPECT_EQ (arp->snapToScale (1), 2);
    arp->setScale (0);
    // This is a static function and doesn't depend on the scale set above. 71 is a B, pitch class
    // 11, and belongs to C major; 70 has pitch class 10 and doesn't.
    EXPECT_TRUE (Arpeggiator::isInScale (71, 0, 0));
    EXPECT_FALSE (Arpeggiator::isInScale (70, 0, 0));
}

//==============================================================================
TEST_F (ArpeggiatorTest, ARelesedKeyStopsBeingPlayed)
{
    press (C);
    press (G);
    run (30000);
    release (G);
    // Cleared after the release, since G was played before it and would fail the check.
    log.events.clear();
    run (60000);

    const auto notes = log.notesOn();
    ASSERT_FALSE (notes.empty());
    for (auto n : notes)
        EXPECT_EQ (n, C);
}

TEST_F (ArpeggiatorTest, ReleasingTheLastKeyEndsTheSoundingNoteInThatSubBlock)
{
    press (C);
    // With the sub-block of the press, 1064 samples have passed and the note would last 3000, so
    // the note-off below can only come from the release.
    run (1000); // inside the first note's gate
    const auto releaseBlock = now;
    release (C);

    const auto offs = log.of (ArpEvent::noteOff);
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_GE (offs[0].time, releaseBlock);
    EXPECT_LT (offs[0].time, releaseBlock + subBlock);

    log.events.clear();
    // Runs past the point where the gate would have closed, to show that no second note-off
    // follows and no new step starts.
    run (30000);
    EXPECT_TRUE (log.events.empty());
    EXPECT_TRUE (arp->getHeldNotes().empty());
}

TEST_F (ArpeggiatorTest, AKeyHeldTwiceLeavesCompletelyOnRelease)
{
    // The same key on two channels gives two adjacent equal entries.
    run (subBlock, { { now, juce::MidiMessage::noteOn (1, C, (juce::uint8) 100) },
                     { now, juce::MidiMessage::noteOn (2, C, (juce::uint8) 100) },
                     { now, juce::MidiMessage::noteOn (1, G, (juce::uint8) 100) } });
    ASSERT_EQ (arp->getHeldNotes().size(), 3u);

    // The release comes on channel 1 alone, yet the entry from channel 2 goes too: the held list
    // is cleared by note number, leaving one of three entries.
    release (C);
    ASSERT_EQ (arp->getHeldNotes().size(), 1u);
    EXPECT_EQ (arp->getHeldNotes()[0].note, G);

    log.events.clear();
    run (60000);
    for (auto n : log.notesOn())
        EXPECT_EQ (n, G);
}

TEST_F (ArpeggiatorTest, LatchKeepsReleasedKeysUntilItGoesOff)
{
    arp->setLatch (true);
    press (C);
    press (E);
    release (C);
    release (E);
    log.events.clear();
    run (60000);

    const auto latched = log.notesOn();
    EXPECT_EQ (std::set<int> (latched.begin(), latched.end()), (std::set<int> { C, E }));

    arp->setLatch (false);
    // Gives the arpeggiator time to act on the change and end what sounds before the log is
    // cleared for the silent stretch.
    run (2 * subBlock);
    log.events.clear();
    run (30000);
    EXPECT_TRUE (log.of (ArpEvent::noteOn).empty());
    EXPECT_TRUE (log.unmatchedNotes().empty());
}

TEST_F (ArpeggiatorTest, LatchOffKeepsOnlyKeysStillDown)
{
    arp->setLatch (true);
    press (C);
    press (E);
    release (E);
    // C is still physically down and E isn't, so going off must tell kept keys from held ones
    // instead of emptying the list.
    arp->setLatch (false);
    log.events.clear();
    run (60000);

    const auto notes = log.notesOn();
    ASSERT_FALSE (notes.empty());
    for (auto n : notes)
        EXPECT_EQ (n, C);
}

TEST_F (ArpeggiatorTest, StoppingTheTransportDropsTheHeldNotes)
{
    playHead.playing = true;
    press (C);
    run (20000);
    ASSERT_FALSE (log.of (ArpEvent::noteOn).empty());

    // What counts is the change from playing to stopped. No note-off is sent for C, so the list
    // can only have been emptied by the transport.
    playHead.playing = false;
    run (subBlock);
    EXPECT_TRUE (arp->getHeldNotes().empty());
    EXPECT_TRUE (log.unmatchedNotes().empty());

    log.events.clear();
    // The key is still down as far as the keyboard is concerned, but it must not come back until
    // it is pressed again.
    run (30000);
    EXPECT_TRUE (log.of (ArpEvent::noteOn).empty());
}

TEST_F (ArpeggiatorTest, OffLeavesTheMidiUntouchedOnTakesNotesOut)
{
    // Off first: both events have to pass through and nothing may reach the listener.
    set (IDs::arpBypass, 0.0f);
    run (subBlock, { { now, juce::MidiMessage::noteOn (1, C, (juce::uint8) 100) },
                     { now, juce::MidiMessage::controllerEvent (1, 1, 64) } });
    EXPECT_EQ (lastSlice.getNumEvents(), 2);
    EXPECT_TRUE (log.events.empty());

    set (IDs::arpBypass, 1.0f);
    run (subBlock, { { now, juce::MidiMessage::noteOn (1, E, (juce::uint8) 100) },
                     { now, juce::MidiMessage::controllerEvent (1, 1, 64) },
                     { now, juce::MidiMessage::pitchWheel (1, 1000) },
                     { now, juce::MidiMessage::channelPressureChange (1, 30) } });
    // Four events went in. The note and the channel pressure are taken out, which leaves two.
    EXPECT_EQ (lastSlice.getNumEvents(), 2); // the controller and the pitch bend stay
    // C was pressed while the arpeggiator was off and hasn't been picked up, so E stands alone.
    EXPECT_EQ (log.notesOn(), std::vector<int> { E });
}

TEST_F (ArpeggiatorTest, NotesCarryTheirChannelsExpression)
{
    // Bend and timbre come before the note on the same sample, so the channel already has its
    // values when the note starts. A single sub-block holds one step, hence exactly one note-on.
    run (subBlock, { { now, juce::MidiMessage::pitchWheel (3, 1000) },
                     { now, juce::MidiMessage::controllerEvent (3, 74, 90) },
                     { now, juce::MidiMessage::noteOn (3, C, (juce::uint8) 127) } });

    const auto ons = log.of (ArpEvent::noteOn);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].channel, 3);
    EXPECT_FLOAT_EQ (ons[0].value, 1.0f);

    // Sent when they arrived and again with the note.
    const auto bends = log.of (ArpEvent::pitchBend);
    ASSERT_EQ (bends.size(), 2u);
    EXPECT_EQ ((int) bends[1].value, 1000);
    EXPECT_EQ (bends[1].channel, 3);
    const auto timbres = log.of (ArpEvent::timbre);
    ASSERT_EQ (timbres.size(), 2u);
    EXPECT_EQ ((int) timbres[1].value, 90);
}

TEST_F (ArpeggiatorTest, NotesShiftedOutOfRangeAreDroppedNotWrapped)
{
    set (IDs::arpOctave, 2.0f);
    settle();
    log.events.clear();

    // Two octaves up would need 132 and 144. Cut to seven bits these would come out as 4 and 16,
    // which a plain range check would accept, so the set of played notes is compared as well.
    press (120);
    run (10 * 6000);
    release (120);
    run (6000);

    for (const auto& e : log.events)
    {
        if (e.kind == ArpEvent::noteOn || e.kind == ArpEvent::noteOff || e.kind == ArpEvent::polyPressure)
        {
            EXPECT_TRUE (e.note >= 0 && e.note <= 127) << e.note;
        }
    }

    const auto notes = log.notesOn();
    EXPECT_EQ (std::set<int> (notes.begin(), notes.end()), std::set<int> { 120 });
    EXPECT_TRUE (log.unmatchedNotes().empty());
}

TEST_F (ArpeggiatorTest, SwitchingOnEndsTheSynthesisersNotes)
{
    set (IDs::arpBypass, 0.0f);
    // One block has to pass with the switch off, so that the next one sees it change to on.
    run (subBlock);

    std::vector<juce::MPENote> synthNotes;
    juce::MPENote held (1, 62, juce::MPEValue::from7BitInt (100), juce::MPEValue::centreValue(), juce::MPEValue::centreValue(),
                        juce::MPEValue::centreValue());
    synthNotes.push_back (held);
    // Handed over by address, so the vector has to live through every later run of this
    // arpeggiator.
    arp->setSynthNotes (&synthNotes);

    set (IDs::arpBypass, 1.0f);
    run (subBlock);

    const auto offs = log.of (ArpEvent::noteOff);
    // The note is ended although no key was pressed here: its number comes from the synthesiser's
    // list.
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_EQ (offs[0].note, 62);
    EXPECT_TRUE (log.of (ArpEvent::noteOn).empty());
}

//==============================================================================
TEST_F (ArpeggiatorTest, GenerativeModePlaysOnlyHeldKeysAndEndsEveryNote)
{
    set (IDs::arpMode, 1.0f);
    set (IDs::genArpIntensity, 8.0f);
    settle();
    arp->randomisePattern();
    log.events.clear();

    run (subBlock, { { now, juce::MidiMessage::noteOn (1, C, (juce::uint8) 100) },
                     { now, juce::MidiMessage::noteOn (1, E, (juce::uint8) 100) },
                     { now, juce::MidiMessage::noteOn (1, G, (juce::uint8) 100) } });
    // Sixty-four steps of 6000 samples, so a pattern sixteen steps long comes round several times.
    run (64 * 6000);

    const auto notes = log.notesOn();
    ASSERT_FALSE (notes.empty()); // lane 0 always plays its first step
    EXPECT_EQ (notes.front(), C);
    for (auto n : notes)
        EXPECT_TRUE (n == C || n == E || n == G) << n;

    run (subBlock, { { now, juce::MidiMessage::noteOff (1, C) },
                     { now, juce::MidiMessage::noteOff (1, E) },
                     { now, juce::MidiMessage::noteOff (1, G) } });
    // A further step's length lets the notes end. The log has been kept since before the first
    // key, so every start is in it and can be paired.
    run (6000);
    EXPECT_TRUE (log.unmatchedNotes().empty());
}

TEST_F (ArpeggiatorTest, StateTreeCarriesTheGenerativePatternAndHonoursTheLock)
{
    auto& tree = arp->getStateTree();
    EXPECT_EQ (tree.getType(), juce::Identifier ("ArpState"));
    ASSERT_TRUE (tree.getChildWithName ("GenArpState").isValid());
    EXPECT_EQ (tree.getNumChildren(), 1);
    // Asking again must refresh the existing child and not add a second one.
    arp->getStateTree();
    EXPECT_EQ (tree.getNumChildren(), 1);

    arp->randomisePattern();
    // A deep copy, so later changes to the live tree don't reach it.
    const auto saved = tree.createCopy();

    // Another instance loads it.
    TimeInfoProvider otherTime (false);
    // Declared after its time provider, so it is destroyed first; the same holds for the third one
    // below.
    Arpeggiator other (otherTime, state());
    other.loadStateTree (saved);
    EXPECT_TRUE (other.getStateTree().getChildWithName ("GenArpState").isEquivalentTo (saved.getChildWithName ("GenArpState")));

    // Locked: a patch leaves the pattern alone.
    other.getStateTree().setProperty ("isLocked", true, nullptr);
    TimeInfoProvider thirdTime (false);
    Arpeggiator third (thirdTime, state());
    // The third instance brings its own pattern. The comparison with the saved one shows that it
    // was refused, and the last check that loading didn't clear the lock.
    other.loadStateTree (third.getStateTree().createCopy());
    EXPECT_TRUE (other.getStateTree().getChildWithName ("GenArpState").isEquivalentTo (saved.getChildWithName ("GenArpState")));
    EXPECT_TRUE ((bool) other.getStateTree()["isLocked"]);
}

/** The same pattern in two trees, whatever types the values went through
    (an XML round trip turns them into text). */
void expectSamePattern (const juce::ValueTree& a, const juce::ValueTree& b)
{
    const auto stepsA = a.getChildWithName ("ArpSteps"), stepsB = b.getChildWithName ("ArpSteps");
    // Must be checked first: reading a child that isn't there gives an invalid tree whose
    // properties count as false or 0, so two empty patterns would pass the loops below.
    ASSERT_EQ (stepsA.getNumChildren(), 16);
    ASSERT_EQ (stepsB.getNumChildren(), 16);

    for (int v = 0; v < 16; ++v)
        for (int j = 0; j < 8; ++j)
            for (int s = 0; s < 16; ++s)
            {
                const auto x = stepsA.getChild (v).getChild (j).getChild (s);
                const auto y = stepsB.getChild (v).getChild (j).getChild (s);
                ASSERT_EQ ((bool) x["IsOn"], (bool) y["IsOn"]);
                // Text is parsed to a double and narrowed to float on both sides, so digits beyond
                // float precision don't make equal values differ.
                ASSERT_EQ ((float) (double) x["GateLengthVariance"], (float) (double) y["GateLengthVariance"]);
                ASSERT_EQ ((float) (double) x["VelocityVariance"], (float) (double) y["VelocityVariance"]);
            }

    for (int v = 0; v < 16; ++v)
        for (const auto* id : { "Initial", "Variance", "Maximum" })
            ASSERT_EQ ((int) a.getChildWithName ("ArpLengths").getChild (v)[id], (int) b.getChildWithName ("ArpLengths").getChild (v)[id]);
}

TEST_F (ArpeggiatorTest, HostStateCarriesTheGenerativePatternUnlessLocked)
{
    // The fixture's own arpeggiator only supplies a random pattern here. The one whose state is
    // saved and restored belongs to the processor.
    arp->randomisePattern();
    const auto pattern = arp->getStateTree().getChildWithName ("GenArpState").createCopy();

    auto& processor = harness->processor();
    auto live = processor.getArpeggiatorState().getChildWithName ("GenArpState");
    ASSERT_TRUE (live.isValid());
    const auto original = live.createCopy();
    // Writes into the processor's tree. Assigning to live would merely point the handle at another
    // tree and leave the processor as it was.
    live.copyPropertiesAndChildrenFrom (pattern, nullptr);

    // The lock travels in the host state's instance settings, so a state
    // saved locked keeps the live pattern and one saved unlocked brings its own.
    juce::MemoryBlock storedUnlocked, storedLocked;
    // Both states hold the new pattern and differ in the lock. The unlocked one is saved first,
    // while the lock is still off.
    processor.getStateInformation (storedUnlocked);
    processor.getInstanceSettings().setProperty (StateIDs::arpLock, true);
    processor.getStateInformation (storedLocked);
    // Puts the old pattern back, so that after loading it is visible whether the stored one was
    // taken or refused.
    live.copyPropertiesAndChildrenFrom (original, nullptr);

    processor.setStateInformation (storedLocked.getData(), (int) storedLocked.getSize());
    EXPECT_TRUE ((bool) processor.getArpeggiatorState().getProperty ("isLocked"));
    expectSamePattern (processor.getArpeggiatorState().getChildWithName ("GenArpState"), original);

    processor.setStateInformation (storedUnlocked.getData(), (int) storedUnlocked.getSize());
    EXPECT_FALSE ((bool) processor.getArpeggiatorState().getProperty ("isLocked"));
    expectSamePattern (processor.getArpeggiatorState().getChildWithName ("GenArpState"), pattern);

    // The processor is shared with the other tests, so its former pattern is written back.
    live.copyPropertiesAndChildrenFrom (original, nullptr);
}

//==============================================================================
/** Presses, releases, latch, mode, rate, swing, gate, octave, scale, switch,
    tempo and transport changes in a fixed pseudo-random order: every note the
    arpeggiator starts ends. */
TEST_F (ArpeggiatorTest, NoNoteIsLeftHangingAfterAnySequenceOfKeys)
{
    arp->randomisePattern();
    // A fixed seed repeats the same sequence, so a failure can be reproduced. Adding or removing a
    // draw changes everything after it.
    juce::Random random (20261213);
    // The keys physically down, by channel and note. Pressing a held key again adds no second
    // entry, so it gets a single release.
    std::set<std::pair<int, int>> down;

    for (int block = 0; block < 3000; ++block)
    {
        std::vector<std::pair<juce::int64, juce::MidiMessage>> events;
        // The ranges are tested in order: 0 to 24 presses, 25 to 49 releases, and narrow bands up
        // to 72 change settings. From 73 on nothing happens but time passing. A release with no
        // key down falls through to the latch branch, as it is also below 53.
        const auto action = random.nextInt (100);

        if (action < 25)
        {
            const auto note = 48 + random.nextInt (24);
            const auto channel = 1 + random.nextInt (2);
            // The offset stays below 64 and each round runs at least that long, so the event is
            // sure to be delivered and the set matches what was sent.
            events.push_back ({ now + random.nextInt (subBlock), juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + random.nextInt (127))) });
            down.insert ({ channel, note });
        }
        else if (action < 50 && ! down.empty())
        {
            // A set has no random access, so the iterator is walked forward; its sorted order
            // keeps the choice repeatable.
            auto it = down.begin();
            std::advance (it, random.nextInt ((int) down.size()));
            events.push_back ({ now + random.nextInt (subBlock), juce::MidiMessage::noteOff (it->first, it->second) });
            down.erase (it);
        }
        else if (action < 53)
            arp->setLatch (random.nextBool());
        else if (action < 55)
            set (IDs::arpMode, (float) random.nextInt (2));
        else if (action < 58)
            set (IDs::arpRate, (float) (9 + random.nextInt (7)));
        else if (action < 61)
            set (IDs::arpSwing, random.nextFloat());
        else if (action < 64)
            set (IDs::arpGateLength, 0.1f + 0.9f * random.nextFloat());
        else if (action < 66)
            set (IDs::arpOctave, (float) (random.nextInt (5) - 2));
        else if (action < 68)
            set (IDs::arpPlayMode, (float) random.nextInt (5));
        else if (action < 69)
            set (IDs::arpScale, (float) random.nextInt (109));
        else if (action < 70)
            set (IDs::arpBypass, random.nextInt (4) == 0 ? 0.0f : 1.0f);
        else if (action < 72)
            playHead.bpm = 60.0 + random.nextInt (120);
        else if (action < 73)
            playHead.playing = ! playHead.playing;

        // Lengths are 64, 364, 664 or 964 samples. The longer ones end in a short sub-block, 364
        // being five of 64 and one of 44, so odd block sizes are covered too.
        run (subBlock + random.nextInt (4) * 300, events);
    }

    // The sequence can stop with the switch off, the latch on and keys down, so each is brought
    // back to rest in turn.
    set (IDs::arpBypass, 1.0f);
    std::vector<std::pair<juce::int64, juce::MidiMessage>> releases;
    for (const auto& [channel, note] : down)
        releases.push_back ({ now, juce::MidiMessage::noteOff (channel, note) });
    run (subBlock, releases);
    // Goes off after the releases, when no key is down any more, so nothing latched has a reason
    // to stay.
    arp->setLatch (false);
    run (4 * subBlock);

    // Makes sure the sequence really produced notes; with an empty log the pairing check would
    // pass without showing anything.
    EXPECT_GT (log.of (ArpEvent::noteOn).size(), 100u);
    EXPECT_TRUE (arp->getHeldNotes().empty());
    const auto open = log.unmatchedNotes();
    for (const auto& [key, count] : open)
        ADD_FAILURE() << "channel " << key.first << " note " << key.second << " left on " << count << " time(s)";

    log.events.clear();
    run (30000);
    EXPECT_TRUE (log.of (ArpEvent::noteOn).empty());
}
} // namespace
