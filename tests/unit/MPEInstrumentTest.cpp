// The synthesiser's own MPE instrument keeps the framework's note state: fed
// the same MIDI, it makes the same listener calls with the same notes, in
// the same order, and holds the same notes afterwards. Each case is a long
// seeded stream of one mix of messages: keys on member and master channels,
// bends, pressure and timbre (with and without their 14-bit low parts),
// pedals, poly aftertouch, "reset all controllers" and "all notes off", and
// zone configuration messages that move the zones while notes play.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/YEV_MPEInstrument.h"

namespace
{
using juce::MidiMessage;

/** Writes every callback with the whole note it reports. */
class CallLog : public juce::MPEInstrument::Listener
{
public:
    // The callbacks differ only in the label they write. Their order in the log is the order of
    // the calls, so comparing two logs compares kind, order and note at once.
    void noteAdded (juce::MPENote n) override { add ("added", n); }
    void notePressureChanged (juce::MPENote n) override { add ("pressure", n); }
    void notePitchbendChanged (juce::MPENote n) override { add ("bend", n); }
    void noteTimbreChanged (juce::MPENote n) override { add ("timbre", n); }
    void noteKeyStateChanged (juce::MPENote n) override { add ("key", n); }
    void noteReleased (juce::MPENote n) override { add ("released", n); }

    // Velocities, bend, pressure and timbre are written as 14-bit integers, so a difference in the
    // low part shows. The total bend goes through std::to_string, which writes six decimals. The
    // note ID is included, so both instruments must also hand out the same IDs.
    static std::string describe (const juce::MPENote& n)
    {
        return std::to_string (n.noteID) + " ch" + std::to_string (n.midiChannel) + " n" + std::to_string (n.initialNote)
             + " v" + std::to_string (n.noteOnVelocity.as14BitInt()) + " b" + std::to_string (n.pitchbend.as14BitInt())
             + " p" + std::to_string (n.pressure.as14BitInt()) + " t" + std::to_string (n.timbre.as14BitInt())
             + " off" + std::to_string (n.noteOffVelocity.as14BitInt()) + " k" + std::to_string ((int) n.keyState)
             + " total" + std::to_string (n.totalPitchbendInSemitones);
    }

    // The test empties this after each message, so it holds just the calls made by the message in
    // hand.
    std::vector<std::string> calls;

private:
    void add (const char* what, const juce::MPENote& n) { calls.push_back (std::string (what) + " " + describe (n)); }
};

// The flags switch on bands of the random roll in stream(). A band that is off falls through to
// the next one that is on, or adds no message.
struct Mix
{
    const char* name;
    int channels;          // events go to channels 1 .. channels
    bool expression;       // bends, pressure, timbre and their low parts
    bool pedals;           // sustain and sostenuto
    bool resets;           // reset all controllers and all notes off
    bool zoneMessages;     // zone layouts changing while notes play
};

class MPEInstrumentTest : public ::testing::TestWithParam<Mix>
{
};

// Builds a repeatable stream of at least the given length. A zone change adds several messages at
// once, so the result can run a little over.
std::vector<MidiMessage> stream (const Mix& mix, int length)
{
    // The fixed seed gives the same stream on each run, so the message index in a failure can be
    // found again.
    juce::Random random (1234);
    std::vector<MidiMessage> messages;

    while ((int) messages.size() < length)
    {
        // With one channel nextInt (1) is 0 and the channel is 1. With 16 the draw covers 1 to 16,
        // which takes in channels 1 and 16, the masters of the lower and upper zone.
        const auto channel = 1 + random.nextInt (mix.channels);
        // Only 24 keys, 36 to 59, are used, so keys are often struck again while they sound and
        // note-offs often find a note to end.
        const auto note = 36 + random.nextInt (24);
        // With all flags on, 30 of 100 rolls are note-ons, 25 note-offs, 20 expression, 10 pedals,
        // 3 resets and 2 zone changes. Rolls from 90 up add nothing, and the loop goes on until
        // the length is reached.
        const auto roll = random.nextInt (100);

        // The velocity can be 0, which MIDI reads as a note-off, so that form is part of the
        // stream too.
        if (roll < 30)
            messages.push_back (MidiMessage::noteOn (channel, note, (juce::uint8) random.nextInt (128)));
        else if (roll < 55)
            messages.push_back (MidiMessage::noteOff (channel, note, (juce::uint8) random.nextInt (128)));
        else if (roll < 75 && mix.expression)
        {
            // Values 3 to 6 all reach the default case, so four in seven of these messages are
            // controllers.
            switch (random.nextInt (7))
            {
                case 0: messages.push_back (MidiMessage::pitchWheel (channel, random.nextInt (16384))); break;
                case 1: messages.push_back (MidiMessage::channelPressureChange (channel, random.nextInt (128))); break;
                case 2: messages.push_back (MidiMessage::aftertouchChange (channel, note, random.nextInt (128))); break;
                default:
                {
                    // 102 and 106 lie 32 above 70 and 74. JUCE's instrument takes the upper pair
                    // as the low seven bits of pressure and timbre.
                    static const int controllers[] = { 70, 74, 102, 106 };
                    messages.push_back (MidiMessage::controllerEvent (channel, controllers[random.nextInt (4)], random.nextInt (128)));
                    break;
                }
            }
        }
        else if (roll < 85 && mix.pedals)
            messages.push_back (MidiMessage::controllerEvent (channel, random.nextBool() ? 64 : 66, random.nextBool() ? 127 : 0));
        else if (roll < 88 && mix.resets)
            messages.push_back (random.nextBool() ? MidiMessage::controllerEvent (channel, 121, 0) : MidiMessage::allNotesOff (channel));
        else if (roll < 90 && mix.zoneMessages)
        {
            juce::MidiBuffer zone;

            switch (random.nextInt (5))
            {
                // At most 7 member channels and a master make 8, so a lower and an upper zone set
                // here fit side by side in 16 channels. A draw of 0 members switches the zone off.
                case 0: zone = juce::MPEMessages::setLowerZone (random.nextInt (8), 24, 2); break;
                case 1: zone = juce::MPEMessages::setUpperZone (random.nextInt (8), 48, 12); break;
                case 2: zone = juce::MPEMessages::clearLowerZone(); break;
                case 3: zone = juce::MPEMessages::setLowerZonePerNotePitchbendRange (random.nextInt (96)); break;
                default: zone = juce::MPEMessages::setUpperZoneMasterPitchbendRange (random.nextInt (12)); break;
            }

            // The messages of one zone change go in singly and in order, so the instruments are
            // also compared while the change is only half received.
            for (const auto event : zone)
                messages.push_back (event.getMessage());
        }
    }

    return messages;
}

TEST_P (MPEInstrumentTest, MakesTheFrameworksCallsWithTheSameNotes)
{
    const auto& mix = GetParam();
    // Channel 1 is the master and 2 to 16 are members. The mix that uses only one channel
    // therefore plays its keys on the master channel.
    const juce::MPEZoneLayout layout (juce::MPEZone (juce::MPEZone::Type::lower, 15));
    juce::MPEInstrument framework (layout);
    plugin::dsp::YEV_MPEInstrument ours (layout);
    CallLog frameworkCalls, ourCalls;
    framework.addListener (&frameworkCalls);
    ours.addListener (&ourCalls);

    const auto messages = stream (mix, 20000);

    for (size_t i = 0; i < messages.size(); ++i)
    {
        framework.processNextMidiEvent (messages[i]);
        ours.processNextMidiEvent (messages[i]);

        // The comparison runs after each message and stops at the first difference, since once the
        // two states have parted, later differences would say nothing new.
        ASSERT_EQ (ourCalls.calls, frameworkCalls.calls) << "after message " << i << ": " << messages[i].getDescription();
        ASSERT_EQ (ours.getNumPlayingNotes(), framework.getNumPlayingNotes()) << "after message " << i;
        ASSERT_TRUE (ours.getZoneLayout() == framework.getZoneLayout()) << "after message " << i;

        // The counts were just found equal, so the index is valid in both. Going by index also
        // compares the order in which the notes are held.
        for (int n = 0; n < ours.getNumPlayingNotes(); ++n)
            ASSERT_EQ (CallLog::describe (ours.getNote (n)), CallLog::describe (framework.getNote (n)));

        for (int channel = 1; channel <= 16; ++channel)
        {
            ASSERT_EQ (ours.isMasterChannel (channel), framework.isMasterChannel (channel));
            ASSERT_EQ (CallLog::describe (ours.getMostRecentNote (channel)), CallLog::describe (framework.getMostRecentNote (channel)));
        }

        frameworkCalls.calls.clear();
        ourCalls.calls.clear();
    }

    // Ends what still sounds after the stream. The logs were emptied after the last message, so
    // they now hold only the calls made by this release.
    framework.releaseAllNotes();
    ours.releaseAllNotes();
    EXPECT_EQ (ourCalls.calls, frameworkCalls.calls);
    EXPECT_EQ (ours.getNumPlayingNotes(), 0);
}

// The mixes switch on one more kind of message at a time, so the first that fails points to the
// kind at fault. GoogleTest allows no spaces in these names, so only the letters are kept: "keys
// on one channel" becomes "keysononechannel". The shortened names must stay distinct.
INSTANTIATE_TEST_SUITE_P (
    Streams, MPEInstrumentTest,
    ::testing::Values (Mix { "keys on one channel", 1, false, false, false, false },
                       Mix { "keys and expression on every channel", 16, true, false, false, false },
                       Mix { "pedals", 16, true, true, false, false },
                       Mix { "resets", 16, true, true, true, false },
                       Mix { "zones changing", 16, true, true, true, true }),
    [] (const auto& mixInfo) { return juce::String (mixInfo.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });
} // namespace
