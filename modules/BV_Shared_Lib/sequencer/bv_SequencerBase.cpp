/*
 * Clocks a step pattern into MIDI notes, one sample at a time. Each process call first takes held
 * keys and pressure from the buffer, then follows the host's play head at the start of a block,
 * and then steps through the samples. Tempo, sample rate and rate index together give
 * samplesPerStep, against which sampleInStep counts. stepIndex is the position to play next, while
 * currentStepIndex holds the step that was last started, so its values stay put when the position
 * moves on.
 */
#include "bv_SequencerBase.h"

#include <algorithm>
#include <cmath>

namespace brenvo
{
namespace
{
// An index past the end appends one value at the end, not at that index: with three values, index
// 10 fills element 3. Steps must therefore be filled in ascending order.
template <typename T>
void setOrAppend (std::vector<T>& values, T value, int index)
{
    if (index < 0)
        return;

    if ((size_t) index < values.size())
        values[(size_t) index] = value;
    else
        values.push_back (value);
}

template <typename T>
T elementOrZero (const std::vector<T>& values, int index)
{
    return index >= 0 && (size_t) index < values.size() ? values[(size_t) index] : T {};
}

double nearest (double x) { return std::round (x); }
} // namespace

SequencerBase::SequencerBase()
{
    stepNotes.reserve ((size_t) numSteps);
    stepGates.reserve ((size_t) numSteps);
    stepVelocities.reserve ((size_t) numSteps);
    // This capacity is also the limit addHeldNote checks, so taking a key never makes the vector
    // grow.
    heldNotes.reserve (heldNoteCapacity);
    scratchMidi.ensureSize (3080);
}

//==============================================================================
void SequencerBase::setRate (int newRateIndex)
{
    // An index outside the table gives steps of zero length. At 48000 Hz and 120 bpm a beat has
    // 24000 samples, so 0.25 beats per step gives 6000; rounding up keeps a very short step from
    // becoming zero samples.
    rateIndex = newRateIndex;
    beatsPerStep = newRateIndex >= 0 && (size_t) newRateIndex < rateTable.size() ? rateTable[(size_t) newRateIndex] : 0.0f;
    samplesPerBeat = (int) (sampleRate / ((float) bpm / 60.0f));
    samplesPerStep = (int) std::ceil ((float) samplesPerBeat * beatsPerStep);
}

void SequencerBase::setSampleRate (double newSampleRate)
{
    sampleRate = (float) newSampleRate;
    SequencerBase::setRate (rateIndex);
    updateGate();
}

void SequencerBase::setBpm (double newBpm)
{
    // A tempo that is missing, zero or broken would make every step endless.
    if (! std::isfinite (newBpm) || newBpm <= 0.0)
        newBpm = 120.0;

    // The host's tempo arrives here on every synced block. Without this return an unchanged tempo
    // would cut the sounding note each time.
    if (newBpm == bpm)
        return;

    bpm = newBpm;
    SequencerBase::setRate (rateIndex);
    updateGate();
    stopStep();
    stepIndex = getStepFromPpq();
}

int SequencerBase::getStepFromPpq() const
{
    if (beatsPerStep <= 0.0f)
        return 0;

    auto p = ppqPosition;

    // A position within a tenth of a beat of a whole beat counts as that beat, so 3.95 is read as
    // 4.
    if (std::abs (p - nearest (p)) < 0.1)
        p = nearest (p);

    // The loop's end is the same moment as its start, so the step is taken from the start.
    if (isLooping && p == nearest (loopEndPpq))
        p = loopStartPpq;

    // The fraction of the cycle picks the nearest step. With 16 steps of 0.25 beats, position 5.5
    // is 1.375 cycles, and 0.375 * 16 gives step 6. Rounding can reach 16 near the end, which
    // wraps to 0.
    const auto x = (float) (p / ((float) cycleSteps * beatsPerStep));
    const auto i = (int) std::round ((x - std::trunc (x)) * (float) cycleSteps);
    return i < cycleSteps ? i : 0;
}

//==============================================================================
void SequencerBase::syncToPlayHead (juce::AudioPlayHead* playHead)
{
    if (! isHostSynced() || playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    if (position->getIsPlaying() != hostPlaying)
    {
        hostPlaying = position->getIsPlaying();

        if (! hostPlaying)
        {
            clearHeldNotes();
            stopStep();
        }
    }

    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && *ppq != ppqPosition)
        ppqPosition = *ppq;

    // A negative position, as in a count-in, would give getStepFromPpq a negative fraction and so
    // a negative step.
    ppqPosition = std::max (ppqPosition, 0.0);

    if (const auto samples = position->getTimeInSamples(); samples.hasValue() && *samples != timeInSamples)
        timeInSamples = *samples;

    if (const auto loop = position->getLoopPoints(); loop.hasValue()
                                                     && (loop->ppqStart != loopStartPpq || loop->ppqEnd != loopEndPpq))
    {
        loopStartPpq = loop->ppqStart;
        loopEndPpq = loop->ppqEnd;
    }

    isLooping = position->getIsLooping();

    const auto tempo = position->getBpm();
    // Comes after the position and loop are stored, because a tempo change reads both to find the
    // new step.
    setBpm (tempo.hasValue() && *tempo > 0.0 ? *tempo : 120.0);

    // Before the rate is known a step has no length; there is no position in
    // it to follow yet.
    if (! isActive() && samplesPerStep > 0)
    {
        // The remainder of a negative time is negative; adding one step brings it into range. With
        // 6000 samples per step, -100 becomes 5900.
        sampleInStep = (int) (((timeInSamples % samplesPerStep) + samplesPerStep) % samplesPerStep);
        stepIndex = getStepFromPpq();
    }
}

//==============================================================================
int SequencerBase::channelOf (const juce::MidiMessage& message) noexcept
{
    const auto status = message.getRawData()[0];
    // Channels count from 1, so 0x93 gives 4; system messages have no channel and give 0.
    return status >= 0xF0 ? 0 : (status & 0x0F) + 1;
}

bool SequencerBase::hasValidDataBytes (const juce::MidiMessage& message) noexcept
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    // System exclusive carries its own framing; only channel messages index.
    if (size < 1 || data[0] >= 0xF0)
        return true;

    for (int i = 1; i < size; ++i)
        if (! isMidiDataByte (data[i]))
            return false;

    return true;
}

void SequencerBase::handleMidiInput (juce::MidiBuffer& midi)
{
    if (isActive())
    {
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();

            if (! acceptsChannel (channelOf (message)) || ! hasValidDataBytes (message))
                continue;

            // A note-on with velocity 0 fails this test and is taken as a release by the next one.
            if (message.isNoteOn())
                addHeldNote (message.getNoteNumber(), message.getFloatVelocity());
            else if (message.isNoteOff (true))
                removeHeldNote (message.getNoteNumber());
            else if (message.isAftertouch())
            {
                channelPressureMode = false;
                pressures[(size_t) message.getNoteNumber()] = (float) message.getAfterTouchValue();
            }
            else if (message.isChannelPressure())
            {
                channelPressureMode = true;
                // Channel pressure shares slot 0 with the pressure of note 0; channelPressureMode
                // tells startStep how to read it.
                pressures[0] = (float) message.getChannelPressureValue();
            }
        }
    }

    if (enabled)
        removeHandledEvents (midi);
}

void SequencerBase::removeHandledEvents (juce::MidiBuffer& midi)
{
    scratchMidi.clear();

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        const bool handled = (message.isNoteOnOrOff() || message.isAftertouch() || message.isChannelPressure())
                             && acceptsChannel (channelOf (message));

        if (! handled)
            scratchMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    }

    midi.swapWith (scratchMidi);
}

//==============================================================================
bool SequencerBase::shouldRun() const
{
    if (! enabled)
        return false;

    // Held keys take precedence over the host's transport: in this mode the sequencer runs even
    // while the host is stopped.
    if (isActive())
        return ! heldNotes.empty();

    if (isHostSynced())
        return hostPlaying;

    return true;
}

void SequencerBase::clockOneSample (int startSample, int i)
{
    // Wrapping before advanceSample lets the new step start on this very sample. In host sync
    // without held-key mode, stepIndex is left to syncToPlayHead.
    if (sampleInStep >= samplesPerStep)
    {
        sampleInStep = 0;

        if (! isHostSynced() || isActive())
            stepIndex = stepIndex + 1 < cycleSteps ? stepIndex + 1 : 0;
    }

    // Events that the step hooks emit for this sample carry its own position.
    sampleOffset = startSample + i;
    advanceSample();
    ++sampleInStep;
}

void SequencerBase::process (juce::MidiBuffer& midi, juce::AudioPlayHead* playHead, int numSamples, int startSample)
{
    handleMidiInput (midi);

    if (startSample == 0)
        syncToPlayHead (playHead);

    if (shouldRun())
    {
        for (int i = 0; i < numSamples; ++i)
            clockOneSample (startSample, i);
    }
    else if (resetPending)
    {
        // Runs once after the last key is released or the host stops. A new key in the same buffer
        // keeps the sequencer running, and the reset waits for the next pause.
        reset();
        resetPending = false;
    }
}

//==============================================================================
void SequencerBase::setActive (bool shouldBeActive) { enabled = shouldBeActive; }

void SequencerBase::setStepNote (int note, int index) { setOrAppend (stepNotes, note, index); }
void SequencerBase::setStepGate (float gate, int index) { setOrAppend (stepGates, gate, index); }
void SequencerBase::setStepVelocity (float velocity, int index) { setOrAppend (stepVelocities, velocity, index); }

int SequencerBase::getStepNote() const { return elementOrZero (stepNotes, currentStepIndex); }
float SequencerBase::getStepGate() const { return elementOrZero (stepGates, currentStepIndex); }
float SequencerBase::getStepVelocity() const { return elementOrZero (stepVelocities, currentStepIndex); }

bool SequencerBase::acceptsChannel (int channel) const { return channel == midiChannel; }

bool SequencerBase::isHostSynced() const { return hostSynced; }

void SequencerBase::addHeldNote (int note, float velocity)
{
    if (heldNotes.size() < heldNotes.capacity())
        heldNotes.push_back ({ note, velocity });
}

void SequencerBase::removeHeldNote (int note)
{
    // Removes every entry of this note, so a key recorded twice goes with one release.
    heldNotes.erase (std::remove_if (heldNotes.begin(), heldNotes.end(),
                                     [note] (const HeldNote& held) { return held.note == note; }),
                     heldNotes.end());

    if (heldNotes.empty())
        resetPending = true;
}

void SequencerBase::clearHeldNotes()
{
    heldNotes.clear();
    resetPending = true;
}

//==============================================================================
void SequencerBase::advanceSample()
{
    // The stop is capped at the step's last sample. With 6000 samples and a gate of 1.5 the gate
    // lasts 8999, but the note ends at 5999; otherwise the counter would wrap first and startStep
    // would find the old note still sounding.
    if (sampleInStep == 0)
        startStep();
    else if (sampleInStep == std::min (stepStartSample + gateSamples, samplesPerStep - 1))
        stopStep();
}

void SequencerBase::prepareStep()
{
    // Must precede updateGate, which reads the gate through currentStepIndex.
    currentStepIndex = stepIndex;
    updateGate();
}

void SequencerBase::updateGate()
{
    // At least 1, since sample 0 of a step is taken by its start. A gate of 0.5 over 6000 samples
    // gives 2999.
    gateSamples = std::max (1, (int) (getStepGate() * (float) samplesPerStep - 1.0f));
}

void SequencerBase::startStep()
{
    if (noteSounding)
        return;

    prepareStep();

    const int lastHeld = heldNotes.empty() ? 0 : heldNotes.back().note;

    // The last held key transposes the pattern relative to its first step: key 64 over a first
    // note of 60 adds 4, so a step of 67 plays 71.
    if (isActive())
        noteOffset = lastHeld - (stepNotes.empty() ? 0 : stepNotes.front());

    stepStartSample = sampleInStep;

    if (getStepGate() > 0.0f)
    {
        currentNote = juce::jlimit (0, 127, getStepNote() + noteOffset);
        sendNoteOn (midiChannel, currentNote, getStepVelocity(), sampleOffset);

        if (channelPressureMode)
            sendChannelPressure (midiChannel, pressures[0]);
        else
            sendNotePressure (midiChannel, currentNote, pressures[(size_t) juce::jlimit (0, 127, lastHeld)]);
    }

    // Set for a silent step too, so it is ended by stopStep like the others.
    noteSounding = true;
}

void SequencerBase::stopStep()
{
    sendNoteOff (midiChannel, currentNote, 0.0f, sampleOffset);
    noteSounding = false;
}

void SequencerBase::reset()
{
    // The note ends before the counters clear; with sampleInStep at 0, the next sample clocked can
    // start a step at once.
    stopStep();
    sampleInStep = 0;
    stepIndex = 0;
    noteOffset = 0;
    pressures.fill (0.0f);
    channelPressureMode = false;
}
} // namespace brenvo
