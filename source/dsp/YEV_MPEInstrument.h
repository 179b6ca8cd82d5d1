#pragma once

#include <array>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace plugin::dsp
{
/*  The synthesiser's MPE instrument: the note state of juce::MPEInstrument
    (the same notes, dimensions, pedals, zone messages and listener calls,
    in the same order) kept in a note list reserved once, so that notes
    starting and stopping on the audio thread never touch the heap. The
    framework's instrument grows and shrinks its list with every note.

    The framework's synthesiser reaches it through juce::MPEInstrument: every
    MIDI event, and through it every note, goes to processNextMidiEvent. The
    rest of the framework's interface is not virtual, so the synthesiser
    asks this class (not its base) for notes, channels and the zone layout,
    and registers for the note callbacks here. What stays with the base: the
    zone layout it was built with (for listeners of zoneLayoutChanged, which
    only the base's setters raise), legacy mode and the tracking modes, none
    of which the synthesiser changes: this class tracks every dimension by
    the last note played on the channel, the framework's default.

    Threads: built on the message thread; afterwards called under the
    synthesiser's note-state lock, and takes the base's lock as the
    framework's instrument does.
*/
class YEV_MPEInstrument : public juce::MPEInstrument
{
public:
    /** One note per channel and key at most. */
    static constexpr int capacity = 16 * 128;

    explicit YEV_MPEInstrument (juce::MPEZoneLayout layout);

    void processNextMidiEvent (const juce::MidiMessage& message) override;
    void noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity) override;
    void pitchbend (int midiChannel, juce::MPEValue value) override;
    void pressure (int midiChannel, juce::MPEValue value) override;
    void timbre (int midiChannel, juce::MPEValue value) override;
    void polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value) override;
    void sustainPedal (int midiChannel, bool isDown) override;
    void sostenutoPedal (int midiChannel, bool isDown) override;

    // These stand in for the base's functions of the same names.
    juce::MPEZoneLayout getZoneLayout() const noexcept { return zones; }
    bool isMemberChannel (int midiChannel) const noexcept;
    bool isMasterChannel (int midiChannel) const noexcept;
    bool isUsingChannel (int midiChannel) const noexcept;

    void releaseAllNotes();
    int getNumPlayingNotes() const noexcept { return (int) notes.size(); }
    juce::MPENote getNote (int index) const noexcept;
    juce::MPENote getNote (int midiChannel, int midiNoteNumber) const noexcept;
    juce::MPENote getNoteWithID (juce::uint16 noteID) const noexcept;
    juce::MPENote getMostRecentNote (int midiChannel) const noexcept;
    juce::MPENote getMostRecentNoteOtherThan (juce::MPENote otherThanThisNote) const noexcept;

    void addListener (Listener* listener) { noteListeners.add (listener); }
    void removeListener (Listener* listener) { noteListeners.remove (listener); }

private:
    enum Dimension
    {
        pitchbendDimension,
        pressureDimension,
        timbreDimension
    };

    using ChannelValues = std::array<juce::MPEValue, 16>;

    std::vector<juce::MPENote> notes; // oldest first; storage reserved for `capacity`
    juce::MPEZoneLayout zones;
    std::array<ChannelValues, 3> lastReceived;
    std::array<int, 16> pressureLsb {}, timbreLsb {};
    std::array<bool, 16> memberChannelSustained {};
    juce::ListenerList<Listener> noteListeners;

    static juce::MPEValue& valueOf (juce::MPENote& note, Dimension dimension) noexcept;
    static juce::MPEValue restingValue (Dimension dimension) noexcept;

    void resetAllControllers (int midiChannel);
    void pedal (int midiChannel, bool isDown, bool isSostenuto);
    void updateDimension (int midiChannel, Dimension dimension, juce::MPEValue value);
    void updateMasterDimension (bool lowerZone, Dimension dimension, juce::MPEValue value);
    void updateNoteDimension (juce::MPENote& note, Dimension dimension, juce::MPEValue value);
    void notifyDimensionChanged (const juce::MPENote& note, Dimension dimension);
    juce::MPEValue initialValue (int midiChannel, Dimension dimension) const noexcept;
    void updateTotalPitchbend (juce::MPENote& note) const noexcept;
    void removeNote (juce::MPENote* note);

    juce::MPENote* findNote (int midiChannel, int midiNoteNumber) noexcept;
    const juce::MPENote* findNote (int midiChannel, int midiNoteNumber) const noexcept;
    juce::MPENote* lastNotePlayed (int midiChannel) noexcept;
    const juce::MPENote* lastNotePlayed (int midiChannel) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (YEV_MPEInstrument)
};
} // namespace plugin::dsp
