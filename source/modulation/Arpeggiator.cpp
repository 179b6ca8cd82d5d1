/*
 * Turns the keys held down into a clocked run of single notes or generated steps and sends them,
 * with their expression, to the listeners. On the audio thread, process first takes a waiting
 * tempo, then the parameters, then the MIDI events, and only then runs the clock sample by sample.
 * Within a step, advanceSample ends the old note before play starts the next, drawn from NoteOrder
 * in mode 0 and from the generative player in other modes. The held list is shared by the MIDI
 * handling and NoteOrder, so a change to it must be followed by rebuild. What was sent is
 * remembered per note, so that its note-off matches even after keys, scale or channel have
 * changed.
 */
#include "Arpeggiator.h"

#include <algorithm>
#include <cmath>

#include "modulation/MusicalTables.h"
#include "parameters/ParameterBase.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"
#include "utilities/bv_ApproxEqual.h"

namespace
{
// Both names are looked up in the state tree, so renaming one would leave state saved under the
// old name unread.
const juce::Identifier isLockedID { "isLocked" };
const juce::Identifier genArpStateID { "GenArpState" };

/** Stream order of attachParameters and updateParameters. */
enum Stream
{
    // The values index the table in streamID as well as the bound streams, so an entry added or
    // moved here has to be moved there too.
    bypassStream = 0,
    modeStream,
    lengthRatioStream,
    intensityStream,
    evolveStream,
    rateStream,
    swingStream,
    octaveStream,
    playModeStream,
    gateStream,
    scaleStream
};

// Pointers are stored rather than copies, so the table costs no string copying. The index is not
// checked and must be a Stream value.
const juce::String& streamID (int index)
{
    namespace ids = ParameterIDs;
    static const juce::String* const order[] = { &ids::arpBypass, &ids::arpMode, &ids::genArpLengthRatio, &ids::genArpIntensity,
                                                 &ids::genArpEvolveAmount, &ids::arpRate, &ids::arpSwing, &ids::arpOctave,
                                                 &ids::arpPlayMode, &ids::arpGateLength, &ids::arpScale };
    return *order[index];
}

// k must be 1 to 31: with 0 the right shift would be by the full 32 bits, which C++ leaves
// undefined.
std::uint32_t rotl (std::uint32_t x, int k) noexcept { return (x << k) | (x >> (32 - k)); }

// One step of the xoshiro128+ generator. The state must not be all zero, since every later state
// and result would then be 0 as well.
std::uint32_t nextRandom (std::array<std::uint32_t, 4>& s) noexcept
{
    const auto result = s[0] + s[3];
    const auto t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl (s[3], 11);
    return result;
}

float nextUnit (std::array<std::uint32_t, 4>& s) noexcept
{
    // The upper 24 bits are used because a float holds any 24-bit integer exactly. The result
    // therefore lies in 0 to just under 1 and is never rounded up to 1.
    return (float) (nextRandom (s) >> 8) * 5.9604645e-8f; // 2^-24
}

// The remainder of a negative number is negative in C++, hence the second wrap: -1 gives -1, then
// 11, and stays 11.
int wrapPitchClass (int x) noexcept { return ((x % 12) + 12) % 12; }

/** The step length table of "Arp Rate", in quarter notes. */
constexpr float rateBeats[] = { 4.0f, 3.0f, 8.0f / 3.0f, 2.0f, 1.5f, 4.0f / 3.0f, 1.0f, 0.75f, 2.0f / 3.0f,
                                0.5f, 0.375f, 1.0f / 3.0f, 0.25f, 0.1875f, 1.0f / 6.0f, 0.125f, 0.0625f };
} // namespace

//==============================================================================
Arpeggiator::NoteOrder::NoteOrder (std::vector<HeldNote>& held, std::array<std::uint32_t, 4>& randomState)
    : heldNotes (held), random (randomState)
{
    // Reserved here so that the copy in rebuild needs no memory on the audio thread.
    sortedNotes.reserve (heldNoteCapacity);
}

// Called after every change to the held notes. It sorts a fresh copy by pitch and then looks up
// the note last played, so the walk goes on from that note although its index may have moved.
void Arpeggiator::NoteOrder::rebuild()
{
    const auto& walkedBefore = walkedList();
    // Taken by value, because the sort below overwrites the list this entry may live in.
    const auto current = position >= 0 && (size_t) position < walkedBefore.size() ? walkedBefore[(size_t) position] : HeldNote {};

    // Insertion sort: stable, in place, and it never allocates.
    sortedNotes.assign (heldNotes.begin(), heldNotes.end());
    for (size_t i = 1; i < sortedNotes.size(); ++i)
        for (size_t j = i; j > 0 && sortedNotes[j].note < sortedNotes[j - 1].note; --j)
            std::swap (sortedNotes[j], sortedNotes[j - 1]);

    const auto& walked = walkedList();
    const auto found = std::find (walked.begin(), walked.end(), current);
    // When the note is gone, -1 makes an ascending walk go on at index 0, since getNext adds 1
    // first.
    position = found != walked.end() ? (int) std::distance (walked.begin(), found) : -1;
}

// Steps away from 0 in the direction of the range's sign and wraps back to 0. Range 2 gives 0, 1,
// 2, 0; range -2 gives 0, -1, -2, 0, as the remainder keeps the sign of the octave. The divisor is
// at least 1 in size, so range 0 simply stays at 0.
void Arpeggiator::NoteOrder::advanceOctave()
{
    const int dir = octaveRange < 0 ? -1 : 1;
    octave = (octave + dir) % (octaveRange + dir);
}

// Draws a note, and with an octave range also an octave, independently of the walk's position. The
// octave goes out through octaveShift, and the entry itself keeps the pitch of the key.
Arpeggiator::HeldNote Arpeggiator::NoteOrder::randomPick (int& octaveShift)
{
    const auto n = (int) heldNotes.size();
    const auto u = nextUnit (random);

    // The draw can land on -0.5, which rounds away from every held note.
    const auto index = n <= 1 ? 0 : juce::jlimit (0, n - 1, (int) std::round (u * (float) n - 0.5f));
    const auto entry = index < n ? heldNotes[(size_t) index] : HeldNote {};

    octaveShift = 0;

    if (octaveRange != 0)
    {
        const int lo = std::min (octaveRange, 0), hi = std::max (octaveRange, 0);
        const auto u2 = nextUnit (random);
        // Gives each octave from lo to hi an equal share of the draw. With range -1, lo is -1 and
        // hi is 0: a draw of 0.25 gives 0.5 - 1 - 0.5 = -1, and 0.75 gives 0. The limit catches a
        // draw of 0, which rounds to one below lo.
        octaveShift = juce::jlimit (lo, hi, (int) std::round (u2 * (float) (hi - lo + 1) + (float) lo - 0.5f));
    }

    return entry;
}

// Gives the next note to play, along with the key it came from. The key stays unshifted, because
// channel and pressure are stored per key and not per sounding note.
Arpeggiator::NoteOrder::Next Arpeggiator::NoteOrder::getNext()
{
    if (restart)
    {
        restart = false;
        octave = 0;

        if (heldNotes.empty())
            return {};

        // The first note after silence is the front of the held list, not the lowest or highest
        // pitch. The position is then set to that note, so the walk continues from it.
        const auto first = heldNotes.front();

        if (playMode == playPlayed)
        {
            position = 0;
        }
        else
        {
            const auto found = std::find (sortedNotes.begin(), sortedNotes.end(), first);
            position = found != sortedNotes.end() ? (int) std::distance (sortedNotes.begin(), found) : -1;
        }

        return { first.note, first.velocity, first.note };
    }

    const auto n = (int) heldNotes.size();

    if (n == 0)
        return {};

    const int step = ascending ? 1 : -1;
    // Adding n keeps the sum from going negative when walking down: with 4 notes, position 0 goes
    // to (-1 + 4 + 0) % 4 = 3. The remainder also brings a position back into range after notes
    // were released.
    position = (step + n + position) % n;

    HeldNote entry;
    int shift = 0;

    switch (playMode)
    {
        case playUp:
            if (position == 0)
                advanceOctave();
            entry = sortedNotes[(size_t) position];
            break;

        case playDown:
            // A downward walk reaches the top index by wrapping from 0, so this is where a new
            // pass, and with it the next octave, begins.
            if (position == n - 1)
                advanceOctave();
            entry = sortedNotes[(size_t) position];
            break;

        case playUpDown:
            position = std::min (position, n - 1);
            // The direction turns at the ends without repeating them: three notes give 0, 1, 2, 1,
            // 0. The octave moves only at the bottom, so a rise and the fall after it share one
            // octave. With a single note this branch runs at each step.
            if (position == 0)
            {
                ascending = true;
                advanceOctave();
            }
            else if (position == n - 1)
            {
                ascending = false;
            }
            entry = sortedNotes[(size_t) position];
            break;

        case playPlayed:
            // Walks the held list itself instead of the sorted copy, so its order decides.
            if (position == 0)
                advanceOctave();
            entry = heldNotes[(size_t) position];
            break;

        case playRandom:
            entry = randomPick (shift);
            break;

        default:
            break;
    }

    // The result may lie outside 0 to 127 here; startStep checks it after the scale has been
    // applied.
    return { entry.note + 12 * shift + 12 * octave, entry.velocity, entry.note };
}

//==============================================================================
Arpeggiator::Arpeggiator (TimeInfoProvider& timeInfoToUse, juce::AudioProcessorValueTreeState& state)
    : noteOrder (heldNotes, random),
      arpState (StateIDs::arpState),
      generativePlayer (state),
      timeInfo (timeInfoToUse)
{
    setHostSynced (! timeInfo.isStandaloneApp());
    buildRateTable();
    SequencerBase::setRate (0);
    seedRandom();

    // A key that was never pressed has no channel of its own, which a generated note can run into;
    // it then uses channel 1.
    noteChannel.fill (1);
    // 8192 is the centre of the 14-bit wheel range, so notes started before any wheel message are
    // not bent.
    pitchBend.fill (8192);
    // handleMidiInput adds keys only up to this capacity, so the list never grows on the audio
    // thread.
    keysDown.reserve (heldNoteCapacity);
    updateGateAndSwing();

    timeInfo.addListener (this);
    allocateStreams (numStreams);
}

Arpeggiator::~Arpeggiator()
{
    // The provider holds a pointer to this object and would otherwise call it after its end. The
    // provider itself must outlive the arpeggiator, which keeps a reference to it.
    timeInfo.removeListener (this);
}

// Spreads one clock value over the four state words with the SplitMix64 steps: a fixed increment
// before each word, then shifts and multiplications, of which the low 32 bits are kept. Starting
// times a millisecond apart thus give quite different states.
void Arpeggiator::seedRandom()
{
    auto x = (std::uint64_t) juce::Time::currentTimeMillis();

    for (auto& word : random)
    {
        x += 0x9e3779b97f4a7c15ull;
        auto z = x;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        word = (std::uint32_t) (z ^ (z >> 31));
    }
}

void Arpeggiator::buildRateTable()
{
    rateTable.assign (std::begin (rateBeats), std::end (rateBeats));
}

void Arpeggiator::attachParameters (juce::AudioProcessorValueTreeState& state)
{
    allocateStreams (numStreams);

    // A parameter that is missing or of another class gets no stream here, and updateParameters
    // then leaves the matching setting alone.
    for (int i = 0; i < numStreams; ++i)
        if (auto* parameter = dynamic_cast<ParameterBase*> (state.getParameter (streamID (i))))
            setStream ((size_t) i, parameter->getMonoStreamSlot());
}

//==============================================================================
void Arpeggiator::addListener (Listener* listener)
{
    // A listener entered twice would receive each note twice.
    if (listener != nullptr && ! listeners.contains (listener))
        listeners.add (listener);
}

void Arpeggiator::removeListener (Listener* listener) { listeners.remove (listener); }

void Arpeggiator::sendNoteOn (int channel, int note, float velocity, int offset)
{
    // Note-on, note-off and pressure pass the same test, so a note held back at its start gets no
    // stray note-off later.
    if (isPlayableNote (note))
        listeners.call ([&] (Listener& l) { l.arpNoteOn (channel, note, velocity, offset); });
}

void Arpeggiator::sendNoteOff (int channel, int note, float velocity, int offset)
{
    if (isPlayableNote (note))
        listeners.call ([&] (Listener& l) { l.arpNoteOff (channel, note, velocity, offset); });
}

void Arpeggiator::sendNotePressure (int channel, int note, float pressure)
{
    if (isPlayableNote (note))
        listeners.call ([&] (Listener& l) { l.arpPolyPressure (channel, note, pressure); });
}

void Arpeggiator::sendChannelPressure (int channel, float pressure)
{
    listeners.call ([&] (Listener& l) { l.arpChannelPressure (channel, pressure); });
}

void Arpeggiator::sendTimbre (int channel, float value)
{
    listeners.call ([&] (Listener& l) { l.arpTimbre (channel, value); });
}

void Arpeggiator::sendPitchBend (int channel, int value)
{
    listeners.call ([&] (Listener& l) { l.arpPitchBend (channel, value); });
}

//==============================================================================
void Arpeggiator::updateParameters (int startSample)
{
    // Without streams the values last given to the setters stay in force.
    if (streams == nullptr)
        return;

    // Returns whether the control is bound, and leaves value untouched if it is not, so that the
    // matching setter is not called with a leftover of the control read before it.
    const auto read = [this, startSample] (int i, float& value)
    {
        if (! hasMonoStream ((size_t) i))
            return false;

        value = getMonoValue ((size_t) i, startSample);
        return true;
    };

    float v = 0.0f;
    // A nonzero value switches the arpeggiator on here, whatever the stream's name suggests. These
    // lines run at every process call, so setters that stop notes or work out the timing again
    // return early when nothing has changed.
    if (read (bypassStream, v)) setActive ((int) v != 0);
    if (read (modeStream, v)) setMode ((int) v);
    if (read (lengthRatioStream, v)) generativePlayer.setLengthRatio (v);
    if (read (intensityStream, v)) generativePlayer.setIntensity ((int) v);
    if (read (evolveStream, v)) generativePlayer.setEvolveAmount ((int) v);
    if (read (rateStream, v)) setRate ((int) v);
    if (read (swingStream, v)) setSwing (v);
    if (read (octaveStream, v)) setOctaveRange ((int) v);
    if (read (playModeStream, v)) setPlayMode ((int) v);
    if (read (gateStream, v)) setGateLength (v);
    if (read (scaleStream, v)) setScale ((int) v);
}

void Arpeggiator::setActive (bool shouldBeActive)
{
    if (enabled == shouldBeActive)
        return;

    // Switching off goes through reset, which sends the note-offs still due and forgets the keys.
    // Nothing is left to resume when it is switched on again.
    if (! shouldBeActive)
    {
        enabled = false;
        reset();
        return;
    }

    enabled = true;

    // The synthesiser's own notes end; keys still down join the arpeggio only
    // when they are pressed again. The notes are copied first: each note-off
    // takes its note out of the synthesiser's list while it is being read.
    if (synthNotes != nullptr)
    {
        // The held list serves as scratch space, since filling it only up to its capacity
        // allocates nothing. It is emptied again below, or these notes would be arpeggiated.
        heldNotes.clear();

        for (const auto& note : *synthNotes)
            if (heldNotes.size() < heldNotes.capacity())
                heldNotes.push_back ({ (int) note.initialNote, (float) note.noteOnVelocity.as14BitInt() / 16383.0f });

        for (const auto& note : heldNotes)
            listeners.call ([&] (Listener& l) { l.arpNoteOff (midiChannel, note.note, note.velocity, 0); });

        heldNotes.clear();
    }
}

// Held keys are entered in different places in the two kinds of mode, the note order or the
// player's lanes, so they are not carried over. The reset forgets them, and keys still down must
// be pressed again.
void Arpeggiator::setMode (int newMode)
{
    if (newMode == arpMode)
        return;

    stopStep();
    stopGenerativeNotes();
    arpMode = newMode;
    reset();
}

void Arpeggiator::setRate (int newRateIndex)
{
    if (newRateIndex == rateIndex)
        return;

    // The gate and swing points are kept in samples, so they have to be worked out again after the
    // step length changes.
    SequencerBase::setRate (newRateIndex);
    updateGateAndSwing();
}

void Arpeggiator::setSwing (float newSwing)
{
    if (brenvo::approximatelyEqual (newSwing, swing))
        return;

    swing = newSwing;
    updateGateAndSwing();
}

void Arpeggiator::setGateLength (float newGateLength)
{
    if (brenvo::approximatelyEqual (newGateLength, gateLength))
        return;

    gateLength = newGateLength;
    updateGateAndSwing();
}

void Arpeggiator::setPlayMode (int newPlayMode)
{
    if (newPlayMode == noteOrder.playMode)
        return;

    noteOrder.playMode = newPlayMode;
    // Only the up and down mode turns the direction by itself. The others need it set here, or a
    // change away from the downward mode would keep walking down.
    noteOrder.ascending = newPlayMode != playDown;
}

// The octave now playing is left as it is until advanceOctave or a restart of the order next sets
// it.
void Arpeggiator::setOctaveRange (int range) { noteOrder.octaveRange = range; }

void Arpeggiator::setScale (int newScale)
{
    if (newScale == scale)
        return;

    // The sounding notes were snapped to the old scale.
    if (! heldNotes.empty())
        stopStep();

    scale = newScale;
}

//==============================================================================
int Arpeggiator::snapToScale (int note) const noexcept
{
    // One number holds both mask row and root: scale 15 gives row 14 / 12 = 1 and root 14 % 12 =
    // 2. Scale 0 means no scale and is sorted out below, before row or root is used.
    const int row = (scale - 1) / 12;
    const int root = (scale - 1) % 12;

    if (scale <= 0 || row >= (int) scaleMasks.size())
        return note;

    const auto& mask = scaleMasks[(size_t) row];
    const int d = wrapPitchClass (note - root);

    if (mask[(size_t) d] != 0)
        return note;

    // Searches outwards a semitone at a time, upwards first, so on a tie the higher note wins: if
    // 60 and 62 are in the scale and 61 is not, 61 becomes 62. The result can pass 127 or fall
    // below 0, which callers have to check.
    for (int k = 1; k < 12; ++k)
    {
        if (mask[(size_t) wrapPitchClass (d + k)] != 0)
            return note + k;

        if (mask[(size_t) wrapPitchClass (d - k)] != 0)
            return note - k;
    }

    // Reached only when the mask has no note set at all.
    return note;
}

// Here row counts the masks from 0 and root is given separately, unlike the combined number in
// scale. The note may lie below the root, as the difference is wrapped.
bool Arpeggiator::isInScale (int note, int root, int row) noexcept
{
    if (row < 0 || row >= (int) scaleMasks.size())
        return false;

    return scaleMasks[(size_t) row][(size_t) wrapPitchClass (note - root)] != 0;
}

//==============================================================================
void Arpeggiator::process (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples, int startSample)
{
    // Swapping in 0 takes each tempo once, with 0 standing for none waiting. This comes before the
    // check for enabled, so the tempo also stays current while the arpeggiator is off.
    if (const auto tempo = pendingTempo.exchange (0.0f, std::memory_order_acquire); tempo > 0.0f)
        applyTempo ((double) tempo);

    // Has to run while disabled too, because one of these controls is what switches the
    // arpeggiator on.
    updateParameters (startSample);

    if (! enabled)
        return;

    constexpr int chunk = 32;

    // The call's events are taken once: what stays in the buffer (pitch bend,
    // controllers) was passed on already and is not sent again per chunk.
    handleMidiInput (midi);

    for (int o = 0; o < numSamples; o += chunk)
    {
        const auto length = std::min (chunk, numSamples - o);

        // The play head describes the start of the audio block, so it is read only by the chunk
        // that begins at sample 0.
        if (o + startSample == 0)
            syncToPlayHead (playHead);

        // Without a step length (not prepared yet) there is no clock to run.
        if (! enabled || heldNotes.empty() || samplesPerStep <= 0)
        {
            if (resetPending)
            {
                // The clock is not running here to set the offset, and the note-offs sent by reset
                // need the position of this chunk.
                sampleOffset = o + startSample;
                reset();
                resetPending = false;
            }

            continue;
        }

        for (int i = 0; i < length; ++i)
            clockOneSample (o + startSample, i);
    }
}

void Arpeggiator::handleMidiInput (juce::MidiBuffer& midi)
{
    if (! enabled)
        return;

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        const auto channel = channelOf (message);

        if (message.isNoteOn())
        {
            const auto key = message.getNoteNumber();

            // Keys and values come from the raw buffer: 0-127 only.
            if (! isMidiDataByte (key) || ! isMidiDataByte (message.getVelocity()))
                continue;

            // A key pressed on two channels is entered twice; its first release takes out both
            // entries.
            if (keysDown.size() < keysDown.capacity())
                keysDown.push_back (key);

            // Remembered per key, so that the arpeggiated note goes out on the channel its key
            // came in on, where that channel's bend and timbre apply.
            noteChannel[(size_t) key] = channel;
            addHeldNote (key, message.getFloatVelocity());
        }
        else if (message.isNoteOff (true))
        {
            // The argument true in the test above makes a note-on with velocity 0 count as a
            // release, as MIDI defines it.
            const auto key = message.getNoteNumber();

            if (! isMidiDataByte (key))
                continue;

            keysDown.erase (std::remove (keysDown.begin(), keysDown.end(), key), keysDown.end());

            // While latched, the note plays on without its key. setLatch finds such notes later by
            // comparing the held list with keysDown.
            if (! latch)
                removeHeldNote (key);
        }
        else if (message.isAftertouch())
        {
            const auto key = message.getNoteNumber();
            const auto value = message.getAfterTouchValue();

            if (! isMidiDataByte (key) || ! isMidiDataByte (value))
                continue;

            channelPressureMode = false;
            // Kept as well as sent, because sendExpression repeats it for each later note from
            // this key.
            pressures[(size_t) key] = (float) value;

            // Pressure has to reach the note that sounds and not the key: in octave 1 without a
            // scale, key 60 is sent as 72. Adding the octave after snapping gives the same note as
            // startStep, which snaps last, since the scale repeats every 12 semitones.
            const int shift = arpMode == 0 ? 12 * noteOrder.octave : 0;
            sendNotePressure (channel, shift + (scale != 0 ? snapToScale (key) : key), (float) value);
        }
        else if (message.isChannelPressure())
        {
            if (! isMidiDataByte (message.getChannelPressureValue()))
                continue;

            channelPressure[(size_t) channel] = message.getChannelPressureValue();
            sendChannelPressure (channel, (float) channelPressure[(size_t) channel]);
        }
        else if (message.isControllerOfType (74))
        {
            if (! isMidiDataByte (message.getControllerValue()))
                continue;

            // Controller 74 is the timbre dimension of MPE, kept per channel for the notes still
            // to start.
            timbre[(size_t) channel] = message.getControllerValue();
            sendTimbre (channel, (float) timbre[(size_t) channel]);
        }
        else if (message.isPitchWheel())
        {
            if (! hasValidDataBytes (message))
                continue;

            pitchBend[(size_t) channel] = message.getPitchWheelValue();
            sendPitchBend (channel, pitchBend[(size_t) channel]);
        }
        else if (message.isAllNotesOff() || message.isAllSoundOff())
        {
            // A panic stops the arpeggio too: its sounding note ends and the
            // held and latched notes are forgotten, so nothing plays on.
            reset();
            // The reset has just been done, so a postponed one must not follow it.
            resetPending = false;
        }
    }

    removeHandledEvents (midi);
}

//==============================================================================
void Arpeggiator::addHeldNote (int note, float velocity)
{
    // Tested before the note is added, since only the first key into an empty list restarts the
    // order.
    if (heldNotes.empty())
        noteOrder.restart = true;

    SequencerBase::addHeldNote (note, velocity);

    if (arpMode == 0)
        noteOrder.rebuild();
    else
        generativePlayer.addNote (note, velocity);
}

void Arpeggiator::removeHeldNote (int note)
{
    SequencerBase::removeHeldNote (note);

    if (arpMode == 0)
    {
        noteOrder.rebuild();
    }
    else
    {
        // A key held twice (two channels, or pressed again while latched) may
        // own two lanes; the release frees them all.
        for (int lane = 0; lane < YEV_GA_Player::numLanes; ++lane)
            generativePlayer.releaseNote (note);

        sendNoteOff (midiChannel, note, 0.0f, sampleOffset);
    }
}

void Arpeggiator::clearHeldNotes()
{
    heldNotes.clear();
    // No note-offs are sent from here. The next process call finds the list empty and does the
    // full reset, with a valid sample position for them.
    resetPending = true;
    noteOrder.rebuild();
    generativePlayer.clearNotes();
}

void Arpeggiator::setLatch (bool shouldLatch)
{
    if (shouldLatch == latch)
        return;

    latch = shouldLatch;

    if (latch)
        return;

    // With no key down, every held note was there only through the latch, so all go at once.
    if (keysDown.empty())
    {
        clearHeldNotes();
        return;
    }

    // Every entry before index i belongs to a key that is down.
    for (size_t i = 0; i < heldNotes.size();)
    {
        // A removal moves the next entry to index i, so i advances only when the entry stays. The
        // loop ends only if removeHeldNote really takes out the note it is given.
        const auto note = heldNotes[i].note;

        if (std::find (keysDown.begin(), keysDown.end(), note) == keysDown.end())
            removeHeldNote (note);
        else
            ++i;
    }
}

// Ends what sounds and returns to the start of step 0 with no keys. Bend, channel pressure and
// timbre are kept, as they describe the channels and still hold for the next note.
void Arpeggiator::reset()
{
    stopStep();
    keysDown.clear();
    heldNotes.clear();
    noteOrder.rebuild();
    generativePlayer.clearNotes();
    sampleInStep = 0;
    stepIndex = 0;
    noteOffset = 0;
    pressures.fill (0.0f);
    channelPressureMode = false;
}

//==============================================================================
void Arpeggiator::updateGateAndSwing()
{
    // Steps run in pairs on an even grid of S samples, and swing only delays the start within the
    // odd step. With S = 1000, swing 0.25 and gate 0.9, the long step is 1250 and the delay 250.
    // The even note would end at 1125, which is sample 125 of the odd step, so gateWraps is set.
    // The odd note lasts 749 * 0.9, or 674 samples, and ends at 924.
    const auto S = samplesPerStep;

    if (S <= 0)
    {
        swingDelay = 0;
        evenGateEnd = 0;
        oddGateLength = 1;
        gateWraps = false;
        return;
    }

    // The cap keeps the delayed start of the odd note inside its own step however large the swing
    // is.
    const auto longStep = std::min ((int) std::rint ((1.0f + swing) * (float) S), 2 * S - 3);
    // One sample is taken off so that an odd note at full gate ends inside its step: in the
    // example above 250 + 749 = 999, the last sample before the next step.
    const auto shortStep = std::max ((int) std::rint ((1.0f - swing) * (float) S) - 1, 1);

    const auto oldDelay = swingDelay;
    swingDelay = longStep - S;
    evenGateEnd = (int) std::rint ((float) longStep * gateLength);
    // At least 1, so the end never falls on the sample where the note starts.
    oddGateLength = std::max ((int) std::rint ((float) shortStep * gateLength), 1);
    gateWraps = evenGateEnd >= S;

    if (gateWraps)
        evenGateEnd %= S;

    // A note that should already have ended under the new timing ends now.
    if (noteSounding)
    {
        // advanceSample looks for the exact end sample and would miss one that has just moved
        // behind the clock, so such notes are ended here. The last case below is an odd note begun
        // at the old delay while the new one is still ahead: it ends now and starts again there.
        if (stepIndex % 2 == 0)
        {
            if (! gateWraps && sampleInStep >= evenGateEnd)
                stopStep();
        }
        else if ((gateWraps && sampleInStep >= evenGateEnd)
                 || sampleInStep >= swingDelay + oddGateLength
                 || (oldDelay < sampleInStep && sampleInStep < swingDelay))
        {
            stopStep();
        }
    }
}

void Arpeggiator::advanceSample()
{
    const bool even = stepIndex % 2 == 0;

    if (even)
    {
        // Ends are handled before the start below, so when both fall on one sample the note-off
        // goes out first. The comparison is for equality, which needs every sample of the step to
        // be visited.
        if (! gateWraps && sampleInStep == evenGateEnd)
            stopStep();
    }
    else if (sampleInStep == swingDelay + oddGateLength || (gateWraps && sampleInStep == evenGateEnd))
    {
        stopStep();
    }

    const int start = ! even && swing > 0.0f ? swingDelay : 0;

    if (sampleInStep == start && ! heldNotes.empty())
        play();
}

void Arpeggiator::play()
{
    // Whatever a timing change left sounding ends before the next note starts.
    if (noteSounding)
        stopStep();

    if (arpMode == 0)
        startStep();
    else
        playGenerativeStep();
}

// Called after the note-on, so that each new note starts with the present state of its channel and
// key. note is the pitch sent, while key selects the stored pressure and is limited to the table's
// range.
void Arpeggiator::sendExpression (int channel, int note, int key)
{
    sendPitchBend (channel, pitchBend[(size_t) channel]);
    sendChannelPressure (channel, (float) channelPressure[(size_t) channel]);
    sendTimbre (channel, (float) timbre[(size_t) channel]);
    sendNotePressure (channel, note, pressures[(size_t) juce::jlimit (0, 127, key)]);
}

void Arpeggiator::startStep()
{
    stepStartSample = sampleInStep;

    const auto next = noteOrder.getNext();
    // Limited because it is used as an index into the tables for the 128 keys.
    sourceNote = juce::jlimit (0, 127, next.sourceKey);
    // The octave shift is already included here, so what is snapped is the pitch that will be
    // heard.
    const auto note = scale != 0 ? snapToScale (next.note) : next.note;
    currentNote = note;

    const auto channel = noteChannel[(size_t) sourceNote];
    currentChannel = channel;

    // A note shifted or snapped outside the MIDI range is not played at all.
    classicNoteOn = isPlayableNote (note);

    if (classicNoteOn)
    {
        sendNoteOn (channel, note, next.velocity, sampleOffset);
        sendExpression (channel, note, sourceNote);
    }

    // Also set when the note was out of range, so that the step runs its usual course;
    // classicNoteOn alone decides whether a note-off is sent.
    noteSounding = true;
}

void Arpeggiator::stopStep()
{
    if (classicNoteOn)
    {
        // The channel it started on: the key may have been pressed again on
        // another channel since.
        sendNoteOff (currentChannel, currentNote, 0.0f, sampleOffset);
        classicNoteOn = false;
    }

    // The lanes are ended as well, so callers can stop everything without asking for the mode.
    stopGenerativeNotes();
    noteSounding = false;
}

void Arpeggiator::playGenerativeStep()
{
    stepStartSample = sampleInStep;
    const auto& output = generativePlayer.getNextStep();

    for (size_t i = 0; i < lanes.size(); ++i)
    {
        // The lane keeps its own copy of what is sent, because its note-off comes later and must
        // name the same note and channel.
        auto& lane = lanes[i];
        lane.note = output[i].note;
        lane.velocity = output[i].velocity;
        lane.gate = output[i].gate;
        lane.on = output[i].on;
        // Loses no sounding note, since play has ended them all before this step.
        lane.sounding = false;

        if (! lane.on)
            continue;

        // Taken before the note is snapped, because channels and pressures are stored under the
        // unsnapped key.
        sourceNote = juce::jlimit (0, 127, lane.note);

        if (scale != 0)
            lane.note = snapToScale (lane.note);

        currentNote = lane.note;

        const auto g = juce::jlimit (0.0f, 1.0f, gateLength * lane.gate);

        if (! brenvo::approximatelyEqual (g, gateLength))
        {
            // The setting itself is overwritten, since the gate points are worked out from it.
            // With the gate control bound, the next updateParameters puts the control's value
            // back.
            gateLength = g;
            updateGateAndSwing();
        }

        lane.channel = noteChannel[(size_t) sourceNote];

        if (isPlayableNote (lane.note))
        {
            sendNoteOn (lane.channel, lane.note, lane.velocity, sampleOffset);
            sendExpression (lane.channel, lane.note, sourceNote);
            lane.sounding = true;
            noteSounding = true;
        }
    }
}

void Arpeggiator::stopGenerativeNotes()
{
    for (auto& lane : lanes)
    {
        if (lane.sounding)
        {
            sendNoteOff (lane.channel, lane.note, 0.0f, sampleOffset);
            lane.sounding = false;
        }
    }

    // A classic note may still be sounding when only the lanes are stopped, and it must keep its
    // place in the gate handling.
    noteSounding = classicNoteOn;
}

//==============================================================================
void Arpeggiator::timeInfoChanged (TimeInfoProvider::TimeInfo newTime)
{
    // The clock and the sounding notes belong to the audio thread, and a
    // notification may come from another one.
    pendingTempo.store (newTime.bpm, std::memory_order_release);
}

void Arpeggiator::applyTempo (double tempo)
{
    // An unchanged tempo leaves the running note alone, and a value that is not finite or not
    // above 0 is ignored.
    if (std::isfinite (tempo) && tempo > 0.0 && tempo != bpm)
    {
        bpm = tempo;
        // The base version is called directly: the arpeggiator's own setRate would return at once,
        // as the index has not changed.
        SequencerBase::setRate (rateIndex);
        stopStep();
        stepIndex = getStepFromPpq();
    }

    // Comes last because the gate points depend on the step length set above.
    updateGateAndSwing();
}

//==============================================================================
juce::ValueTree& Arpeggiator::getStateTree()
{
    const auto genArpState = generativePlayer.getStateTree();

    // A ValueTree is a handle to shared data, so the player's tree is added once and later changes
    // to it show up here by themselves. The test keeps repeated calls from adding it again.
    if (arpState.indexOf (genArpState) < 0)
        arpState.appendChild (genArpState, nullptr);

    return arpState;
}

bool Arpeggiator::isPatternLocked() const
{
    return (bool) arpState.getProperty (isLockedID, false);
}

void Arpeggiator::loadStateTree (juce::ValueTree tree)
{
    // A locked pattern stays as it is when other state is loaded. The lock is read from the
    // present state, not from the tree being loaded, and counts as off when it was never set.
    if (isPatternLocked())
        return;

    // Only the generative part is taken from the tree; the properties of arpState, the lock among
    // them, are not changed here.
    generativePlayer.loadStateTree (tree.getChildWithName (genArpStateID));
}

void Arpeggiator::randomisePattern()
{
    generativePlayer.randomisePattern();
    generativePlayer.publishPattern();
}

void Arpeggiator::randomisePattern (std::uint32_t seed)
{
    generativePlayer.randomisePattern (seed);
    generativePlayer.publishPattern();
}
