/*
 * Turns MIDI messages into a list of sounding MPE notes, kept in the order they started, and tells
 * the listeners of each start, change and release. A message first updates the zone layout, which
 * decides whether a channel is a zone's master or one of its members, and is then routed to the
 * method for its kind. The value a channel last sent in each dimension is kept even while no note
 * sounds, so a later note can start from it. Afterwards a member channel's value goes to that
 * channel's newest held note, and a master channel's value to the whole zone. A released note is
 * reported while it is still in the list and removed afterwards.
 */
#include "YEV_MPEInstrument.h"

namespace plugin::dsp
{
namespace
{
// Marks a channel that has sent no low 7 bits yet. Controller values run from 0 to 127, so -1
// cannot be mistaken for a received one.
constexpr int noLsb = -1;

// True while the key itself is down, with or without the pedal. A note in the state sustained
// sounds by the pedal alone and does not count.
bool isHeld (const juce::MPENote& note) noexcept
{
    return note.keyState == juce::MPENote::keyDown || note.keyState == juce::MPENote::keyDownAndSustained;
}

// The middle velocity, 64 of 127, for releases that come without one of their own: note-ons at
// velocity 0, resets, and a key struck again.
juce::MPEValue releaseVelocity() noexcept { return juce::MPEValue::from7BitInt (64); }
} // namespace

YEV_MPEInstrument::YEV_MPEInstrument (juce::MPEZoneLayout layout)
    : juce::MPEInstrument (layout),
      zones (layout)
{
    // Reserving the full size here keeps push_back in noteOn from allocating or moving the notes.
    notes.reserve ((size_t) capacity);
    pressureLsb.fill (noLsb);
    timbreLsb.fill (noLsb);

    // Until a channel sends something, its notes start with no pressure and with bend and timbre
    // centred.
    for (const auto dimension : { pitchbendDimension, pressureDimension, timbreDimension })
        lastReceived[(size_t) dimension].fill (restingValue (dimension));
}

// Returns a reference into the note, so callers both compare and assign through it. Pitch bend
// leaves the switch and is returned below, which gives every path a return value.
juce::MPEValue& YEV_MPEInstrument::valueOf (juce::MPENote& note, Dimension dimension) noexcept
{
    switch (dimension)
    {
        case pressureDimension: return note.pressure;
        case timbreDimension: return note.timbre;
        case pitchbendDimension: break;
    }

    return note.pitchbend;
}

// Pressure rests at its minimum, because it only pushes one way. Bend and timbre move both ways
// from their centre.
juce::MPEValue YEV_MPEInstrument::restingValue (Dimension dimension) noexcept
{
    return dimension == pressureDimension ? juce::MPEValue::minValue() : juce::MPEValue::centreValue();
}

//==============================================================================
void YEV_MPEInstrument::processNextMidiEvent (const juce::MidiMessage& message)
{
    // Zone setup messages change the layout here, before the channel tests below consult it. The
    // message still goes on through the branches afterwards.
    zones.processNextMidiEvent (message);
    const auto channel = message.getChannel();

    // Passing true lets note-ons at velocity 0 in as well, so they are dealt with here and not by
    // the note-off branch.
    if (message.isNoteOn (true))
    {
        // A note-on at velocity 0 is a note-off whose velocity is unknown.
        if (message.getVelocity() == 0)
            noteOff (channel, message.getNoteNumber(), releaseVelocity());
        else
            noteOn (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    }
    else if (message.isNoteOff (false))
    {
        noteOff (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getVelocity()));
    }
    else if (message.isResetAllControllers() || message.isAllNotesOff())
    {
        // Both messages are controllers too, so they have to be tested before the general
        // controller branch, whose switch would ignore them.
        resetAllControllers (channel);
    }
    else if (message.isPitchWheel())
    {
        pitchbend (channel, juce::MPEValue::from14BitInt (message.getPitchWheelValue()));
    }
    else if (message.isChannelPressure())
    {
        pressure (channel, juce::MPEValue::from7BitInt (message.getChannelPressureValue()));
    }
    else if (message.isController())
    {
        const auto value = message.getControllerValue();
        // Joins the controller value, as the high 7 bits, with the channel's stored low bits:
        // value 64 and low bits 5 give 64 * 128 + 5 = 8197. Without stored low bits the 7-bit
        // conversion is used, which reaches the full range; low bits of 0 would stop 127 at 16256
        // of 16383.
        const auto withLsb = [value] (int lsb)
        {
            return lsb == noLsb ? juce::MPEValue::from7BitInt (value) : juce::MPEValue::from14BitInt (lsb + (value << 7));
        };

        switch (message.getControllerNumber())
        {
            case 64: sustainPedal (channel, message.isSustainPedalOn()); break;
            case 66: sostenutoPedal (channel, message.isSostenutoPedalOn()); break;
            case 70: pressure (channel, withLsb (pressureLsb[(size_t) channel - 1])); break;
            case 74: timbre (channel, withLsb (timbreLsb[(size_t) channel - 1])); break;
            // Low bits are only stored and change no note by themselves. They take effect with the
            // next controller 70 (or 74 for the timbre), so a sender has to send them first, and
            // they stay in use until replaced.
            case 102: pressureLsb[(size_t) channel - 1] = value; break;
            case 106: timbreLsb[(size_t) channel - 1] = value; break;
            default: break;
        }
    }
    else if (message.isAftertouch())
    {
        // Pressure per key is taken from a master channel only; member channels give their notes
        // pressure through channel pressure or controller 70.
        if (isMasterChannel (channel))
            polyAftertouch (channel, message.getNoteNumber(), juce::MPEValue::from7BitInt (message.getAfterTouchValue()));
    }
}

//==============================================================================
void YEV_MPEInstrument::noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity)
{
    if (! isUsingChannel (midiChannel))
        return;

    // The starting values are read before a note already playing on this key is removed below. A
    // key struck again while still held therefore starts from rest, not from the channel's last
    // values.
    juce::MPENote newNote (midiChannel,
                           midiNoteNumber,
                           midiNoteOnVelocity,
                           initialValue (midiChannel, pitchbendDimension),
                           initialValue (midiChannel, pressureDimension),
                           initialValue (midiChannel, timbreDimension),
                           memberChannelSustained[(size_t) midiChannel - 1] ? juce::MPENote::keyDownAndSustained
                                                                            : juce::MPENote::keyDown);

    const juce::ScopedLock sl (lock);
    // The total bend has to be in place before noteAdded, so the listeners get the right pitch
    // from the start.
    updateTotalPitchbend (newNote);

    // The same key on the same channel ends the note it is playing.
    if (auto* playing = findNote (midiChannel, midiNoteNumber))
    {
        playing->keyState = juce::MPENote::off;
        playing->noteOffVelocity = releaseVelocity();
        noteListeners.call ([playing] (Listener& l) { l.noteReleased (*playing); });
        removeNote (playing);
    }

    // Every channel and key has one entry at most, so the list never grows
    // past its reserved storage.
    if (notes.size() >= (size_t) capacity)
        return;

    notes.push_back (newNote);
    noteListeners.call ([&newNote] (Listener& l) { l.noteAdded (newNote); });
}

void YEV_MPEInstrument::noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity)
{
    const juce::ScopedLock sl (lock);

    if (notes.empty() || ! isUsingChannel (midiChannel))
        return;

    auto* note = findNote (midiChannel, midiNoteNumber);

    if (note == nullptr)
        return;

    // With the pedal down the note lives on as sustained; otherwise it ends. The state must change
    // before the lastNotePlayed test below, or this note would still count as held and the
    // channel's values would not be reset.
    note->keyState = note->keyState == juce::MPENote::keyDownAndSustained ? juce::MPENote::sustained
                                                                          : juce::MPENote::off;
    note->noteOffVelocity = midiNoteOffVelocity;

    // The channel's last key is up: its expression starts from rest again.
    if (lastNotePlayed (midiChannel) == nullptr)
        for (const auto dimension : { pressureDimension, pitchbendDimension, timbreDimension })
            lastReceived[(size_t) dimension][(size_t) midiChannel - 1] = restingValue (dimension);

    if (note->keyState == juce::MPENote::off)
    {
        // The listeners read the note inside the list, so it can be erased only after they have
        // been called.
        noteListeners.call ([note] (Listener& l) { l.noteReleased (*note); });
        removeNote (note);
    }
    else
    {
        noteListeners.call ([note] (Listener& l) { l.noteKeyStateChanged (*note); });
    }
}

void YEV_MPEInstrument::pitchbend (int midiChannel, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);
    updateDimension (midiChannel, pitchbendDimension, value);
}

void YEV_MPEInstrument::pressure (int midiChannel, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);
    updateDimension (midiChannel, pressureDimension, value);
}

void YEV_MPEInstrument::timbre (int midiChannel, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);
    updateDimension (midiChannel, timbreDimension, value);
}

// Matches channel and key, so other notes on the same channel keep their pressure. Notes held by
// the pedal alone are included, unlike with channel pressure on a member channel.
void YEV_MPEInstrument::polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value)
{
    const juce::ScopedLock sl (lock);

    for (auto i = notes.size(); i-- > 0;)
    {
        auto& note = notes[i];

        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber && note.pressure != value)
        {
            note.pressure = value;
            notifyDimensionChanged (note, pressureDimension);
        }
    }
}

void YEV_MPEInstrument::sustainPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);
    pedal (midiChannel, isDown, false);
}

void YEV_MPEInstrument::sostenutoPedal (int midiChannel, bool isDown)
{
    const juce::ScopedLock sl (lock);
    pedal (midiChannel, isDown, true);
}

//==============================================================================
void YEV_MPEInstrument::resetAllControllers (int midiChannel)
{
    // Per zone, on its master channel: every note of the zone ends.
    if (! isMasterChannel (midiChannel))
        return;

    // The master channels are 1 for the lower zone and 16 for the upper. The test above has let
    // only an active master through, so anything but 1 means the upper zone.
    const auto zone = midiChannel == 1 ? zones.getLowerZone() : zones.getUpperZone();

    // Running from the end lets a note be erased on the way: only notes already visited move down,
    // and the next index stays valid.
    for (auto i = notes.size(); i-- > 0;)
    {
        auto* note = &notes[i];

        if (zone.isUsing (note->midiChannel))
        {
            note->keyState = juce::MPENote::off;
            note->noteOffVelocity = releaseVelocity();
            noteListeners.call ([note] (Listener& l) { l.noteReleased (*note); });
            removeNote (note);
        }
    }
}

void YEV_MPEInstrument::pedal (int midiChannel, bool isDown, bool isSostenuto)
{
    // Pedals act on a whole zone, from its master channel. Sostenuto is
    // treated as a second sustain pedal for the notes already held.
    if (! isMasterChannel (midiChannel))
        return;

    const auto zone = midiChannel == 1 ? zones.getLowerZone() : zones.getUpperZone();

    for (auto i = notes.size(); i-- > 0;)
    {
        auto* note = &notes[i];

        if (! zone.isUsing (note->midiChannel))
            continue;

        // A held note goes from keyDown to keyDownAndSustained when the pedal goes down. If its
        // key is released first, noteOff makes it sustained, and lifting the pedal ends it. If the
        // pedal is lifted first, it returns to keyDown and sounds until its key is up.
        if (note->keyState == juce::MPENote::keyDown && isDown)
            note->keyState = juce::MPENote::keyDownAndSustained;
        else if (note->keyState == juce::MPENote::sustained && ! isDown)
            note->keyState = juce::MPENote::off;
        else if (note->keyState == juce::MPENote::keyDownAndSustained && ! isDown)
            note->keyState = juce::MPENote::keyDown;

        if (note->keyState == juce::MPENote::off)
        {
            noteListeners.call ([note] (Listener& l) { l.noteReleased (*note); });
            removeNote (note);
        }
        else
        {
            noteListeners.call ([note] (Listener& l) { l.noteKeyStateChanged (*note); });
        }
    }

    // Sostenuto catches only the notes already held, so it must not touch the flags that make new
    // notes start sustained.
    if (isSostenuto)
        return;

    // Notes that start on the zone's channels while the pedal is down start sustained.
    memberChannelSustained[(size_t) midiChannel - 1] = isDown;
    // Members count up from channel 2 in the lower zone and down from channel 15 in the upper, so
    // step and end test depend on the zone. With five members these are 2 to 6 and 15 to 11.
    const auto first = zone.getFirstMemberChannel(), last = zone.getLastMemberChannel();
    const auto step = zone.isLowerZone() ? 1 : -1;

    for (int channel = first; zone.isLowerZone() ? channel <= last : channel >= last; channel += step)
        memberChannelSustained[(size_t) channel - 1] = isDown;
}

void YEV_MPEInstrument::updateDimension (int midiChannel, Dimension dimension, juce::MPEValue value)
{
    // Stored before the test for an empty list, since controllers sent just ahead of a note-on
    // must reach that note through initialValue. Channels run from 1 to 16, hence the - 1.
    lastReceived[(size_t) dimension][(size_t) midiChannel - 1] = value;

    if (notes.empty())
        return;

    if (isMemberChannel (midiChannel))
    {
        // Only the newest note whose key is down follows the channel. A note held by the pedal
        // alone keeps the expression it had at release.
        if (auto* note = lastNotePlayed (midiChannel))
            updateNoteDimension (*note, dimension, value);
    }
    else if (isMasterChannel (midiChannel))
    {
        updateMasterDimension (midiChannel == 1, dimension, value);
    }
}

void YEV_MPEInstrument::updateMasterDimension (bool lowerZone, Dimension dimension, juce::MPEValue value)
{
    const auto zone = lowerZone ? zones.getLowerZone() : zones.getUpperZone();

    if (! zone.isActive())
        return;

    for (auto i = notes.size(); i-- > 0;)
    {
        auto& note = notes[i];

        if (! zone.isUsing (note.midiChannel))
            continue;

        // A master bend adds to every note's own; pressure and timbre replace.
        if (dimension == pitchbendDimension)
        {
            // The note's own bend stays untouched. The total is worked out anew from the master
            // value in lastReceived, which updateDimension has stored before calling here.
            updateTotalPitchbend (note);
            noteListeners.call ([&note] (Listener& l) { l.notePitchbendChanged (note); });
        }
        else if (valueOf (note, dimension) != value)
        {
            valueOf (note, dimension) = value;
            notifyDimensionChanged (note, dimension);
        }
    }
}

void YEV_MPEInstrument::updateNoteDimension (juce::MPENote& note, Dimension dimension, juce::MPEValue value)
{
    if (valueOf (note, dimension) == value)
        return;

    valueOf (note, dimension) = value;

    // The total follows the note's own bend and must be current before the listeners are told.
    if (dimension == pitchbendDimension)
        updateTotalPitchbend (note);

    notifyDimensionChanged (note, dimension);
}

void YEV_MPEInstrument::notifyDimensionChanged (const juce::MPENote& note, Dimension dimension)
{
    switch (dimension)
    {
        case pressureDimension: noteListeners.call ([&note] (Listener& l) { l.notePressureChanged (note); }); break;
        case timbreDimension: noteListeners.call ([&note] (Listener& l) { l.noteTimbreChanged (note); }); break;
        case pitchbendDimension: noteListeners.call ([&note] (Listener& l) { l.notePitchbendChanged (note); }); break;
    }
}

juce::MPEValue YEV_MPEInstrument::initialValue (int midiChannel, Dimension dimension) const noexcept
{
    // A second note on a channel that is still playing one starts from rest;
    // otherwise from what the channel last received.
    if (lastNotePlayed (midiChannel) != nullptr)
        return restingValue (dimension);

    return lastReceived[(size_t) dimension][(size_t) midiChannel - 1];
}

// Adds the note's own bend and its zone's master bend, each scaled by its range in semitones. With
// ranges of 48 and 2, half an upward bend on both gives 24 + 1 = 25 semitones. A channel in
// neither active zone leaves the total as it was.
void YEV_MPEInstrument::updateTotalPitchbend (juce::MPENote& note) const noexcept
{
    auto zone = zones.getLowerZone();

    if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
    {
        zone = zones.getUpperZone();

        if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
            return;
    }

    // A note on the master channel has no bend of its own here: that channel's bend is already the
    // master part and would count twice.
    const auto own = zone.isUsingChannelAsMemberChannel (note.midiChannel)
                         ? note.pitchbend.asSignedFloat() * (float) zone.perNotePitchbendRange
                         : 0.0f;
    const auto master = lastReceived[pitchbendDimension][(size_t) zone.getMasterChannel() - 1].asSignedFloat()
                      * (float) zone.masterPitchbendRange;

    note.totalPitchbendInSemitones = own + master;
}

// The pointer must point into the list. Erasing moves the later notes down, so pointers to this
// note or later ones are no longer valid afterwards.
void YEV_MPEInstrument::removeNote (juce::MPENote* note)
{
    // Erasing keeps the order and never frees the storage.
    notes.erase (notes.begin() + (note - notes.data()));
}

//==============================================================================
bool YEV_MPEInstrument::isMemberChannel (int midiChannel) const noexcept
{
    return zones.getLowerZone().isUsingChannelAsMemberChannel (midiChannel)
        || zones.getUpperZone().isUsingChannelAsMemberChannel (midiChannel);
}

// An inactive zone has no master, so pedals, resets and master values on its channel do nothing.
bool YEV_MPEInstrument::isMasterChannel (int midiChannel) const noexcept
{
    const auto lower = zones.getLowerZone();
    const auto upper = zones.getUpperZone();

    return (lower.isActive() && midiChannel == lower.getMasterChannel())
        || (upper.isActive() && midiChannel == upper.getMasterChannel());
}

bool YEV_MPEInstrument::isUsingChannel (int midiChannel) const noexcept
{
    return zones.getLowerZone().isUsing (midiChannel) || zones.getUpperZone().isUsing (midiChannel);
}

void YEV_MPEInstrument::releaseAllNotes()
{
    const juce::ScopedLock sl (lock);

    // Notes are reported newest first and stay in the list until all have been reported; clearing
    // then keeps the reserved storage.
    for (auto i = notes.size(); i-- > 0;)
    {
        auto& note = notes[i];
        note.keyState = juce::MPENote::off;
        note.noteOffVelocity = releaseVelocity();
        noteListeners.call ([&note] (Listener& l) { l.noteReleased (note); });
    }

    notes.clear();
}

juce::MPENote YEV_MPEInstrument::getNote (int index) const noexcept
{
    // An index out of range gives a default note, which is not a valid one; the lookups below
    // answer the same way when nothing matches.
    return juce::isPositiveAndBelow (index, notes.size()) ? notes[(size_t) index] : juce::MPENote {};
}

juce::MPENote YEV_MPEInstrument::getNote (int midiChannel, int midiNoteNumber) const noexcept
{
    const auto* note = findNote (midiChannel, midiNoteNumber);
    return note != nullptr ? *note : juce::MPENote {};
}

juce::MPENote YEV_MPEInstrument::getNoteWithID (juce::uint16 noteID) const noexcept
{
    const juce::ScopedLock sl (lock);

    for (const auto& note : notes)
        if (note.noteID == noteID)
            return note;

    return {};
}

// Counts only notes whose key is down, so the result is a default note when the channel's notes
// sound by the pedal alone.
juce::MPENote YEV_MPEInstrument::getMostRecentNote (int midiChannel) const noexcept
{
    const auto* note = lastNotePlayed (midiChannel);
    return note != nullptr ? *note : juce::MPENote {};
}

juce::MPENote YEV_MPEInstrument::getMostRecentNoteOtherThan (juce::MPENote otherThanThisNote) const noexcept
{
    // The newest note is last in the list. Key state is not tested here, so a note held by the
    // pedal can be returned too.
    for (auto i = notes.size(); i-- > 0;)
        if (notes[i] != otherThanThisNote)
            return notes[i];

    return {};
}

//==============================================================================
const juce::MPENote* YEV_MPEInstrument::findNote (int midiChannel, int midiNoteNumber) const noexcept
{
    // Key state does not matter here, which is how noteOn also finds and replaces a note that only
    // the pedal holds.
    for (const auto& note : notes)
        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber)
            return &note;

    return nullptr;
}

juce::MPENote* YEV_MPEInstrument::findNote (int midiChannel, int midiNoteNumber) noexcept
{
    // std::as_const selects the const overload; without it this method would call itself forever.
    return const_cast<juce::MPENote*> (std::as_const (*this).findNote (midiChannel, midiNoteNumber));
}

const juce::MPENote* YEV_MPEInstrument::lastNotePlayed (int midiChannel) const noexcept
{
    // Callers such as noteOff already hold this lock. JUCE's CriticalSection can be entered again
    // by the same thread, so this does not block.
    const juce::ScopedLock sl (lock);

    for (auto i = notes.size(); i-- > 0;)
        if (notes[i].midiChannel == midiChannel && isHeld (notes[i]))
            return &notes[i];

    return nullptr;
}

juce::MPENote* YEV_MPEInstrument::lastNotePlayed (int midiChannel) noexcept
{
    return const_cast<juce::MPENote*> (std::as_const (*this).lastNotePlayed (midiChannel));
}
} // namespace plugin::dsp
