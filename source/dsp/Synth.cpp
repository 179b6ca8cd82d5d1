#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/LaneKernels.h"
#include "modulation/Modulators.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "midi/bv_MidiCCManager.h"
#include "processor/PatchManager.h"
#include "processor/StateIDs.h"

namespace plugin::dsp
{
namespace
{
int toVelocityByte (float velocity) noexcept
{
    return juce::jlimit (0, 127, (int) std::lround (velocity * 127.0f));
}
} // namespace

Synth::Synth (::PatchManager& patchManagerToUse,
              plugin::Parameters& parameterSet,
              plugin::Modulators& modulatorSet,
              TimeInfoProvider& timeInfo,
              GlobalTuningProvider& globalTuning,
              brenvo::MidiCCManager& ccManager,
              Arpeggiator& arpeggiatorToUse)
    : juce::MPESynthesiser (noteInstrument),
      patchManager (&patchManagerToUse),
      parameters (&parameterSet),
      modulators (&modulatorSet),
      midiCCManager (&ccManager),
      arpeggiator (&arpeggiatorToUse)
{
    juce::ignoreUnused (timeInfo);

    channelPitchBend.fill (8192);
    noteInstrument.addListener (this);

    auto& state = parameters->getValueTreeState();

    for (int i = 0; i < numVoices; ++i)
    {
        auto* voice = new Voice (state, *parameters, *modulators, globalTuning, i, sampleManager);
        voice->setHeldNotes (&heldNotes);
        voice->setInstrument (&noteInstrument);
        voice->setAlternatePanToggle (&alternatePanToggle);
        addVoice (voice);
    }

    heldNotes.reserve ((size_t) maxHeldNotes + 1);
    heldByHold.reserve ((size_t) maxHeldNotes + 1);
    usableVoices.reserve ((size_t) numVoices);

    masterGain.setRampDurationSeconds (0.25);

    voiceList.reserve ((size_t) numVoices);

    for (auto* voice : voices)
    {
        auto* synthVoice = static_cast<Voice*> (voice);
        synthVoice->setHeldNotes (&heldNotes);
        voiceList.push_back (synthVoice);
    }

    allocateStreams ((size_t) numStreams);
    setLaneCount (lanes::maxLaneCount());
}

Synth::~Synth()
{
    noteInstrument.removeListener (this);

    // The voices' oscillators leave their banks (taking the banks' locks)
    // when they go. The base class would delete them only after this
    // class's members, the banks among them, are gone, so they go first,
    // while everything they hold on to is whole.
    clearVoices();
}

//==============================================================================
void Synth::linkParameterStreams()
{
    static const juce::StringArray ids { ParameterIDs::masterVolume, ParameterIDs::voices,
                                         ParameterIDs::voiceMode,    ParameterIDs::hold,
                                         ParameterIDs::portamentoTime, ParameterIDs::unison,
                                         ParameterIDs::detune,       ParameterIDs::pitchBendRange,
                                         ParameterIDs::vcaMode,      ParameterIDs::arpBypass };

    for (int i = 0; i < ids.size(); ++i)
        if (auto* parameter = parameters->getParameter (ids[i]))
            setStream ((size_t) i, parameter->getMonoStreamSlot());
}

void Synth::bindUserSettings (juce::ValueTree& tree)
{
    userSettingsTree = tree;
    mpe.referTo (userSettingsTree, StateIDs::mpe, nullptr, false);

    for (auto* voice : voiceList)
        voice->setUserSettings (tree);
}

void Synth::setCurrentPlaybackSampleRate (double newRate)
{
    // The framework would turn the voices off while it holds voicesLock, and
    // turning them off releases the instrument's notes, whose callbacks take
    // the instrument's lock: the reverse of the render path's order. Here the
    // note-state lock, voicesLock and the instrument are each taken alone.
    // The framework's base releases the notes of the instrument it holds by
    // reference only through that class; ours are released here, as it would.
    if (newRate != getSampleRate())
        noteInstrument.releaseAllNotes();

    juce::MPESynthesiserBase::setCurrentPlaybackSampleRate (newRate);
    turnOffAllVoices (false);

    const juce::ScopedLock sl (voicesLock);

    for (auto* voice : voices)
        voice->setCurrentSampleRate (newRate);
}

void Synth::prepare (const juce::dsp::ProcessSpec& spec)
{
    subBlockSize = (int) spec.maximumBlockSize;
    linkParameterStreams();
    setCurrentPlaybackSampleRate (spec.sampleRate);

    for (int i = 0; i < voices.size(); ++i)
    {
        Voice* voice = nullptr;
        {
            const juce::ScopedLock sl (voicesLock);
            voice = static_cast<Voice*> (voices.getUnchecked (i));
        }
        voice->prepare (spec);
    }

    arpeggiator->attachParameters (parameters->getValueTreeState());
    arpeggiator->setSampleRate ((double) (float) spec.sampleRate);

    // The gain starts at the current volume rather than ramping up from 0.
    if (auto* volume = parameters->getValueTreeState().getRawParameterValue (ParameterIDs::masterVolume))
        masterGain.setGainLinear (volume->load());

    masterGain.prepare (spec);
    voiceSettingsApplied = false;
    fadingVoices = 0;
    lastStartedVoice.store (voiceList.empty() ? nullptr : voiceList.front());

    // As after a patch change: the first note takes a new instance's side.
    alternatePanToggle = true;
}

//==============================================================================
float Synth::streamValue (int stream, int sampleIndex) const noexcept
{
    if (streams == nullptr || ! hasMonoStream ((size_t) stream))
        return 0.0f;

    return getMonoValue ((size_t) stream, juce::jlimit (0, juce::jmax (0, subBlockSize - 1), sampleIndex));
}

void Synth::beginSubBlock (int numSamples)
{
    inSubBlock = true;
    subBlockLength = numSamples;
    renderedUpTo = 0;
    eventSample = 0;
}

void Synth::renderSubBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int numSamples)
{
    const bool newPatch = patchChangePending.exchange (false);

    if (newPatch)
    {
        cutReleasedVoices();

        {
            const juce::ScopedLock sl (voicesLock);

            // The loaded patch starts with the oscillators where a new
            // instance's start: their phases run freely from note to note,
            // and where they stand against each other sets the level of a
            // patch that plays two of them on one pitch. Nor does its first
            // note glide from a note of the old patch: only a key still held
            // through the load is something to glide from.
            for (auto* voice : voiceList)
            {
                voice->restartOscillatorsWhenSilent();

                if (voice->getCurrentlyPlayingNote().keyState == juce::MPENote::off)
                    voice->forgetGlideOrigin();
            }

            // A voice cut for the new patch fades out on its own: the next
            // mono note starts on a free voice, from silence, as in a new
            // instance, instead of waiting for that fade on this one.
            if (auto* last = lastStartedVoice.load(); last != nullptr && last->getCurrentlyPlayingNote().keyState == juce::MPENote::off)
                lastStartedVoice.store (nullptr);

            // Voices that alternate left and right start on the side a new
            // instance's first note takes, whatever the old patch played.
            alternatePanToggle = true;
        }

        modulators->setPressures (0.0f);
    }

    updateFromParameters();

    if (newPatch)
    {
        // The patch's volume from its first note, as in a new instance.
        masterGain.reset();
        restartHeldThroughChange();
    }

    dispatchingMidi = true;
    renderNextBlock (buffer, midi, 0, numSamples);
    dispatchingMidi = false;
    inSubBlock = false;

    buffer.setNotClear();
    juce::dsp::AudioBlock<float> block (buffer);
    masterGain.process (juce::dsp::ProcessContextReplacing<float> (block));
}

void Synth::cutReleasedVoices()
{
    const juce::ScopedLock sl (voicesLock);

    for (auto* voice : voiceList)
        if (voice->isActive() && voice->getCurrentlyPlayingNote().keyState == juce::MPENote::off)
            voice->noteStopped (false);
}

void Synth::cutVoicesForPatchChange()
{
    const juce::ScopedLock sl (voicesLock);
    numHeldThroughChange = 0;

    for (auto* voice : voiceList)
    {
        if (! voice->isActive())
            continue;

        const auto note = voice->getCurrentlyPlayingNote();
        const auto end = heldThroughChange.begin() + numHeldThroughChange;
        const bool listed = std::any_of (heldThroughChange.begin(), end, [&note] (const juce::MPENote& n) { return n.noteID == note.noteID; });

        if (note.isValid() && note.keyState != juce::MPENote::off && ! listed)
            heldThroughChange[(size_t) numHeldThroughChange++] = note;

        voice->noteStopped (false);
    }

    for (size_t v = 0; v < voiceList.size(); ++v)
        if (voiceList[v]->isActive() && voiceList[v]->isFadingOut())
            fadingVoices |= 1u << v;

    fadingGain = masterGain.getGainLinear();
    moveMonoStreamsOffFadingVoices();

    // A mono note held through the change starts on a free voice at once
    // rather than wait for this one's fade.
    if (auto* last = lastStartedVoice.load(); last != nullptr && isFading (last->getVoiceIndex()))
        lastStartedVoice.store (nullptr);
}

void Synth::moveMonoStreamsOffFadingVoices()
{
    const auto monoVoice = parameters->getMonoVoiceIndex();

    if (monoVoice < 0 || ((fadingVoices >> monoVoice) & 1u) == 0)
        return;

    // The synthesiser, the arpeggiator and the effects read the new patch
    // from a voice it reaches, as they would after a note of it.
    for (int v = 0; v < numVoices; ++v)
    {
        if (((fadingVoices >> v) & 1u) == 0)
        {
            parameters->setMonoVoice (v);
            return;
        }
    }
}

std::uint32_t Synth::releaseEndedFades() noexcept
{
    std::uint32_t ended = 0;

    for (size_t v = 0; v < voiceList.size(); ++v)
        if (((fadingVoices >> v) & 1u) != 0 && ! (voiceList[v]->isActive() && voiceList[v]->isFadingOut()))
            ended |= 1u << v;

    if (ended == 0)
        return 0;

    fadingVoices &= ~ended;

    // What the new patch handed every other voice meanwhile.
    for (size_t v = 0; v < voiceList.size(); ++v)
    {
        if (((ended >> v) & 1u) == 0)
            continue;

        auto* voice = voiceList[v];
        voice->setPortamentoTime (appliedPortamentoTime);
        voice->setPitchBendRange (appliedPitchBendRange);
        voice->setGateMode (appliedVcaMode);
        voice->setUnisonDetune (unisonDetuneFor ((int) v));
    }

    return ended;
}

void Synth::restartHeldThroughChange()
{
    const auto* listed = heldThroughChange.begin();
    const auto* listedEnd = listed + std::exchange (numHeldThroughChange, 0);

    if (listed == listedEnd)
        return;

    const juce::ScopedLock sl (voicesLock);

    // In the order the keys went down; gone with a change of mode or voice
    // count, and in mono, legato and unison only the newest sounds.
    for (size_t i = 0; i < heldNotes.size(); ++i)
    {
        const auto note = heldNotes[i];
        const bool sounded = std::any_of (listed, listedEnd, [&note] (const juce::MPENote& n) { return n.noteID == note.noteID; });

        if (! sounded || ((voiceMode != polyMode || unison) && i + 1 != heldNotes.size()))
            continue;

        // The new patch's note from silence, envelopes and all, as when
        // the key is struck.
        for (auto* voice : voiceList)
            voice->startNextNoteWhole (true);

        startNote (note);
    }

    for (auto* voice : voiceList)
        voice->startNextNoteWhole (false);
}

void Synth::renderFadingVoices (juce::AudioBuffer<float>& buffer, int numSamples)
{
    {
        const juce::ScopedLock sl (voicesLock);
        std::array<Voice*, numVoices> fading {};
        int numFading = 0;

        for (size_t v = 0; v < voiceList.size(); ++v)
            if (((fadingVoices >> v) & 1u) != 0 && voiceList[v]->isActive())
                fading[(size_t) numFading++] = voiceList[v];

        if (numFading == 0)
            return;

        Voice::renderVoices (fading.data(), numFading, laneCount.load(), buffer, 0, numSamples);
    }

    // At the old patch's volume, the one it faded out with.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.applyGain (c, 0, numSamples, fadingGain);
}

static_assert (Synth::numVoices <= Voice::maxLaneVoices, "every voice has a lane");

void Synth::setLaneCount (int count) noexcept
{
    const auto limit = std::min (count, lanes::maxLaneCount());
    const auto* supported = std::find_if (std::begin (lanes::supportedLaneCounts), std::end (lanes::supportedLaneCounts),
                                          [limit] (int n) { return n <= limit; });
    laneCount.store (supported != std::end (lanes::supportedLaneCounts) ? *supported : 1);
}

void Synth::renderNextSubBlock (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples)
{
    {
        const juce::ScopedLock sl (voicesLock);
        std::array<Voice*, numVoices> active {};
        int numActive = 0;

        // The voices fading out for a new patch render on their own
        // (renderFadingVoices), into the old patch's effects.
        for (size_t v = 0; v < voiceList.size(); ++v)
            if (voiceList[v]->isActive() && ((fadingVoices >> v) & 1u) == 0 && numActive < numVoices)
                active[(size_t) numActive++] = voiceList[v];

        Voice::renderVoices (active.data(), numActive, laneCount.load(), outputAudio, startSample, numSamples);
    }

    renderedUpTo = startSample + numSamples;
}

void Synth::updateFromParameters()
{
    masterGain.setGainLinear (streamValue (masterVolumeStream));

    setVoiceMode ((int) streamValue (voiceModeStream));
    setPolyphony ((int) streamValue (voicesStream));
    setHold (streamValue (holdStream) != 0.0f);

    // Each of these goes to every voice; a value that stands still is left
    // where the voices have it already.
    const auto portamentoTime = streamValue (portamentoTimeStream);
    const auto firstUpdate = ! std::exchange (voiceSettingsApplied, true);

    if (firstUpdate || portamentoTime != appliedPortamentoTime)
        setPortamentoTime (portamentoTime);

    // Unison stacks the voices of one key, so it has no meaning while every
    // key gets its own voice: under POLY it stays off and the stored switch
    // comes back with MONO or LEGATO.
    setUnison (streamValue (unisonStream) != 0.0f && voiceMode != polyMode);
    setDetune (streamValue (detuneStream));

    if (const auto bendRange = (int) streamValue (pitchBendRangeStream); firstUpdate || bendRange != appliedPitchBendRange)
        setPitchBendRange (bendRange);

    if (const auto vcaMode = streamValue (vcaModeStream) != 0.0f; firstUpdate || vcaMode != appliedVcaMode)
        setVcaMode (vcaMode);

    setArpeggiatorOn (streamValue (arpBypassStream) != 0.0f);
}

//==============================================================================
void Synth::setVoiceMode (int mode)
{
    if (mode == voiceMode)
        return;

    if (voiceMode == polyMode)
    {
        if (heldNotes.size() > 1)
            heldNotes.erase (heldNotes.begin(), heldNotes.end() - 1);

        lastStartedVoice.store (nullptr);
    }

    voiceMode = mode;

    for (auto* voice : voiceList)
        voice->setLegato (mode == legatoMode);

    turnOffAllVoices (false);
}

void Synth::setPolyphony (int newPolyphony)
{
    newPolyphony = juce::jlimit (1, numVoices, newPolyphony);

    if (newPolyphony == polyphony)
        return;

    turnOffAllVoices (false);

    {
        const juce::ScopedLock sl (voicesLock);

        for (auto i = (size_t) std::min (polyphony, newPolyphony); i < voiceList.size(); ++i)
            voiceList[i]->noteStopped (false);
    }

    polyphony = newPolyphony;
    updateUnisonDetune();
}

void Synth::setHold (bool on)
{
    if (on == hold)
        return;

    hold = on;
    arpeggiator->setLatch (on);
    heldByHold.clear();

    if (on)
    {
        heldByHold.assign (heldNotes.begin(), heldNotes.end());
        return;
    }

    for (auto i = (int) heldNotes.size(); --i >= 0;)
    {
        const auto& note = heldNotes[(size_t) i];

        if (isValidNote (note) && ! keyboardState.isNoteOnForChannels (0xffff, (int) note.initialNote))
            heldNotes.erase (heldNotes.begin() + i);
    }

    const juce::ScopedLock sl (voicesLock);

    for (auto* voice : voiceList)
    {
        const auto note = voice->getCurrentlyPlayingNote();

        if (isValidNote (note) && ! keyboardState.isNoteOnForChannels (0xffff, (int) note.initialNote))
            voice->noteStopped (true);
    }
}

void Synth::setPortamentoTime (float normalisedTime)
{
    appliedPortamentoTime = normalisedTime;

    for (size_t v = 0; v < voiceList.size(); ++v)
        if (! isFading ((int) v))
            voiceList[v]->setPortamentoTime (normalisedTime);
}

void Synth::setUnison (bool on)
{
    if (on == unison)
        return;

    unison = on;
    updateUnisonDetune();
    restartForUnisonChange();
}

void Synth::setDetune (float newDetune)
{
    // The offsets follow "Voices" and "Unison" by themselves when those change.
    if (newDetune == detune)
        return;

    detune = newDetune;
    updateUnisonDetune();
}

void Synth::setPitchBendRange (int semitones)
{
    appliedPitchBendRange = semitones;

    for (size_t v = 0; v < voiceList.size(); ++v)
        if (! isFading ((int) v))
            voiceList[v]->setPitchBendRange (semitones);
}

void Synth::setVcaMode (bool on)
{
    appliedVcaMode = on;

    for (size_t v = 0; v < voiceList.size(); ++v)
        if (! isFading ((int) v))
            voiceList[v]->setGateMode (on);
}

void Synth::setArpeggiatorOn (bool on)
{
    if (on == arpeggiatorOn)
        return;

    arpeggiatorOn = on;
    turnOffAllVoices (false);

    if (on && hold)
        for (const auto& note : heldByHold)
            arpeggiator->addHeldNote ((int) note.initialNote, (float) note.noteOnVelocity.as14BitInt() / 16383.0f);
}

void Synth::setModWheel (int value)
{
    for (auto* voice : voiceList)
        voice->setModWheel ((float) value / 127.0f);
}

void Synth::setHoldParameter (bool on)
{
    if (auto* parameter = parameters->getValueTreeState().getParameter (ParameterIDs::hold))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (on ? 1.0f : 0.0f));
}

float Synth::unisonDetuneFor (int voice) const noexcept
{
    const auto p = polyphony;
    const auto d = detune;
    return (p == 1 || ! unison) ? 0.0f : d * 2.0f / (float) (p - 1) * (float) voice - d;
}

void Synth::updateUnisonDetune()
{
    for (size_t i = 0; i < voiceList.size(); ++i)
        if (! isFading ((int) i))
            voiceList[i]->setUnisonDetune (unisonDetuneFor ((int) i));
}

void Synth::restartForUnisonChange()
{
    if (heldNotes.empty())
        return;

    auto* keep = lastStartedVoice.load();

    if (! unison)
    {
        const juce::ScopedLock sl (voicesLock);

        for (auto* voice : voiceList)
            if (voice != keep)
                voice->noteStopped (false);

        return;
    }

    {
        const juce::ScopedLock sl (voicesLock);

        for (auto* voice : voiceList)
            voice->noteStopped (false);
    }

    // The newest held key keeps sounding, now on every unison voice.
    startNote (heldNotes.back());
}

//==============================================================================
bool Synth::isValidNote (const juce::MPENote& note) noexcept
{
    return note.midiChannel >= 1 && note.midiChannel <= 16 && note.initialNote < 128;
}

juce::MPEValue Synth::from7BitInt (int value) noexcept
{
    if (value <= 64)
        return juce::MPEValue::from14BitInt (value * 128);

    return juce::MPEValue::from14BitInt (8192 + (int) ((float) (value - 64) * 8191.0f / 63.0f));
}

void Synth::handleMidiEvent (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const auto size = message.getRawDataSize();

    if (size < 1)
        return;

    const auto status = (int) data[0];
    const auto kind = status & 0xF0;
    const int data1 = size > 1 ? data[1] : 0;
    const int data2 = size > 2 ? data[2] : 0;

    // A raw buffer may hold data bytes with the top bit set: such a channel
    // message is no MIDI, and its key or value would index past every table.
    if (status < 0xF0 && (data1 > 127 || data2 > 127))
        return;

    const bool isNoteOff = kind == 0x80 || (kind == 0x90 && data2 == 0);
    eventSample = (int) message.getTimeStamp();

    if (isNoteOff && streamValue (holdStream, (int) message.getTimeStamp()) != 0.0f && ! arpeggiator->isActive())
        return;

    if (kind == 0xB0 && data1 == 120)
    {
        turnOffAllVoices (false);
        return;
    }

    const int channelIndex = status & 0x0F;

    if (status < 0xF0)
    {
        if (kind == 0xD0)
            channelPressure[(size_t) channelIndex] = data1;
        else if (kind == 0xB0 && data1 == 74)
            channelTimbre[(size_t) channelIndex] = data2;
        else if (kind == 0xE0)
            channelPitchBend[(size_t) channelIndex] = data2 * 128 + data1;
    }

    const int channel = status >= 0xF0 ? 0 : channelIndex + 1;
    const bool mpeOn = userSettingsTree.isValid() && (bool) mpe.get();

    if (mpeOn && ! noteInstrument.isMasterChannel (channel))
    {
        juce::MPESynthesiser::handleMidiEvent (message);
        return;
    }

    switch (kind)
    {
        case 0xE0: applyGlobalPitchBend (message); break;
        case 0xA0: applyPolyPressure (message); break;
        case 0xB0: handleController (channel, data1, data2); break;
        case 0xC0: handleProgramChange (channel, data1); break;
        default: juce::MPESynthesiserBase::handleMidiEvent (message); break;
    }
}

void Synth::applyGlobalPitchBend (const juce::MidiMessage& message)
{
    const auto value = message.getPitchWheelValue();

    for (auto* voice : voiceList)
        voice->setGlobalPitchBend (value);
}

void Synth::applyPolyPressure (const juce::MidiMessage& message)
{
    const auto note = message.getNoteNumber();
    const auto pressure = (float) message.getAfterTouchValue() / 127.0f;

    for (auto* voice : voiceList)
        if ((int) voice->getCurrentlyPlayingNote().initialNote == note)
            modulators->setPressure (voice->getVoiceIndex(), pressure);
}

void Synth::handleController (int midiChannel, int controllerNumber, int controllerValue)
{
    if (! midiCCManager->isLearning())
        midiCCManager->handleControllerMessage (midiChannel, controllerNumber, controllerValue);

    switch (controllerNumber)
    {
        case 1: setModWheel (controllerValue); break;
        case 64: setHoldParameter (controllerValue > 63); break;
        case 120: turnOffAllVoices (false); break;
        case 123: turnOffAllVoices (true); break;
        default: break;
    }
}

void Synth::turnOffAllVoices (bool allowTailOff)
{
    {
        const juce::ScopedLock sl (voicesLock);

        for (auto* voice : voiceList)
        {
            // A silent voice that such a stop has let go since its last note
            // (an earlier change of voice mode, voice count or arpeggiator,
            // an all-sound-off) is left as that stop left it: stopped again,
            // it would only wake its envelopes and sources, and the next
            // modulation passes would render them for nothing.
            if (! allowTailOff && voice->isLetGo())
                continue;

            auto note = voice->getCurrentlyPlayingNote();
            note.noteOffVelocity = juce::MPEValue::from7BitInt (64);
            note.keyState = juce::MPENote::off;
            stopVoice (voice, note, allowTailOff);
        }
    }

    // Emptied before the instrument lets its notes go, so that a mono voice
    // does not restart the previous held note on the way out. Cleared, not
    // shrunk: the storage reserved for the audio thread stays.
    heldNotes.clear();

    // Outside voicesLock: the instrument's callbacks take it after the
    // instrument's own lock, as on the render path.
    if (noteInstrument.getNumPlayingNotes() > 0)
        noteInstrument.releaseAllNotes();
}

//==============================================================================
void Synth::noteAdded (juce::MPENote newNote)
{
    const juce::ScopedLock sl (voicesLock);

    if (heldNotes.size() < heldNotes.capacity())
        heldNotes.push_back (newNote);

    startNote (newNote);
}

void Synth::noteReleased (juce::MPENote finishedNote)
{
    const juce::ScopedLock sl (voicesLock);

    stopVoicesForNote (finishedNote);

    if (voiceMode != polyMode && heldNotes.size() >= 2 && heldNotes.back().noteID == finishedNote.noteID)
    {
        auto previous = heldNotes[heldNotes.size() - 2];
        const auto channel = (size_t) (clampChannel (previous.midiChannel) - 1);
        previous.pressure = from7BitInt (channelPressure[channel]);
        previous.timbre = from7BitInt (channelTimbre[channel]);
        previous.pitchbend = juce::MPEValue::from14BitInt (channelPitchBend[channel]);
        startNote (previous);
    }

    removeHeldNote (finishedNote);
}

void Synth::startNote (juce::MPENote note)
{
    Voice* started = nullptr;

    // A note after silence (a load, a reset, or simply a pause) starts at its
    // own pitch; while anything sounds, a portamento glides as set.
    // The old patch's voices fading out for a new one count as silence.
    const bool afterSilence = std::none_of (voiceList.begin(), voiceList.end(), [this] (const Voice* voice)
                                            { return voice->isActive() && ! isFading (voice->getVoiceIndex()); });

    // Inside a sub-block whose modulation is already rendered, a note from
    // the sub-block's MIDI runs from its own sample (or from where the voices
    // have rendered to, when the framework hands the event over early); the
    // arpeggiator's notes, played before the voices render, from the
    // sub-block's first sample.
    auto startSample = -1;

    if (inSubBlock && subBlockLength > 0)
        startSample = dispatchingMidi ? juce::jlimit (std::min (renderedUpTo, subBlockLength - 1), subBlockLength - 1, eventSample)
                                      : 0;

    const auto startVoiceHere = [&] (Voice* voice)
    {
        voice->setNextNoteStart (afterSilence, startSample, subBlockLength);
        startVoice (voice, note);
    };

    if (unison)
    {
        const juce::ScopedLock sl (voicesLock);

        for (int i = 0; i < polyphony && i < (int) voiceList.size(); ++i)
            startVoiceHere (voiceList[(size_t) i]);

        started = voiceList.front();
    }
    else
    {
        for (auto* voice : voiceList)
        {
            if (voice->isActive() && voice->getCurrentlyPlayingNote().noteID == note.noteID
                && voice->getCurrentlyPlayingNote().isValid())
            {
                started = voice;
                break;
            }
        }

        if (started == nullptr)
        {
            if (voiceMode == polyMode)
                started = static_cast<Voice*> (findFreeVoice (note, true));
            else if ((started = lastStartedVoice.load()) == nullptr)
                started = static_cast<Voice*> (findFreeVoice (note, true));
        }

        if (started == nullptr)
            return;

        startVoiceHere (started);
    }

    lastStartedVoice.store (started);
    linkMonoStreams ((int) note.initialNote);
}

void Synth::linkMonoStreams (int noteNumber)
{
    // Every parameter follows the same voice: it is searched for once.
    parameters->setMonoVoice (ParameterBase::findMonoVoiceForNote (*this, noteNumber));
}

void Synth::stopVoicesForNote (juce::MPENote note)
{
    for (auto* voice : voices)
        if (voice->isActive() && voice->isCurrentlyPlayingNote (note))
            stopVoice (voice, note, true);
}

void Synth::removeHeldNote (juce::MPENote note)
{
    heldNotes.erase (std::remove_if (heldNotes.begin(), heldNotes.end(),
                                     [&] (const juce::MPENote& held) { return held.noteID == note.noteID; }),
                     heldNotes.end());
}

juce::MPESynthesiserVoice* Synth::findFreeVoice (juce::MPENote note, bool stealIfNoneAvailable) const
{
    const juce::ScopedLock sl (voicesLock);

    for (int i = 0; i < polyphony && i < (int) voiceList.size(); ++i)
        if (! voiceList[(size_t) i]->isActive())
            return voiceList[(size_t) i];

    if (stealIfNoneAvailable)
        return findVoiceToSteal (note);

    return nullptr;
}

juce::MPESynthesiserVoice* Synth::findVoiceToSteal (juce::MPENote note) const
{
    const juce::ScopedLock sl (stealLock);

    usableVoices.clear();

    for (int i = 0; i < polyphony && i < (int) voiceList.size(); ++i)
    {
        auto* voice = voiceList[(size_t) i];
        const auto position = std::upper_bound (usableVoices.begin(), usableVoices.end(), voice,
                                                [] (const Voice* a, const Voice* b) { return a->noteOnTime < b->noteOnTime; });
        usableVoices.insert (position, voice);
    }

    if (usableVoices.empty())
        return nullptr;

    const auto isPlayingButReleased = [] (const Voice* voice)
    { return voice->isActive() && voice->getCurrentlyPlayingNote().keyState == juce::MPENote::off; };

    Voice* low = nullptr;
    Voice* top = nullptr;

    for (auto* voice : usableVoices)
    {
        if (isPlayingButReleased (voice))
            continue;

        const auto number = voice->getCurrentlyPlayingNote().initialNote;

        if (low == nullptr || number < low->getCurrentlyPlayingNote().initialNote)
            low = voice;

        if (top == nullptr || number > top->getCurrentlyPlayingNote().initialNote)
            top = voice;
    }

    if (top == low)
        top = nullptr;

    if (isValidNote (note))
        for (auto* voice : usableVoices)
            if (voice->getCurrentlyPlayingNote().initialNote == note.initialNote)
                return voice;

    for (auto* voice : usableVoices)
        if (voice != low && voice != top && isPlayingButReleased (voice))
            return voice;

    for (auto* voice : usableVoices)
    {
        const auto keyState = voice->getCurrentlyPlayingNote().keyState;

        if (voice != low && voice != top && keyState != juce::MPENote::keyDown
            && keyState != juce::MPENote::keyDownAndSustained)
            return voice;
    }

    for (auto* voice : usableVoices)
        if (voice != low && voice != top)
            return voice;

    return top != nullptr ? top : low;
}

//==============================================================================
void Synth::sendToMidiHandler (int status, int channel, int data1, int data2, int sampleOffset)
{
    const auto message = juce::MidiMessage ((status & 0xF0) | (clampChannel (channel) - 1), data1, data2,
                                            (double) sampleOffset);
    handleMidiEvent (message);
}

// Notes the arpeggiator raises or lowers by octaves can leave the MIDI range:
// such a note is dropped, never folded back onto another key.
void Synth::arpNoteOn (int channel, int note, float velocity, int sampleOffset)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    sendToMidiHandler (0x90, channel, note, toVelocityByte (velocity), sampleOffset);
}

void Synth::arpNoteOff (int channel, int note, float velocity, int sampleOffset)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    sendToMidiHandler (0x80, channel, note, toVelocityByte (velocity), sampleOffset);
}

void Synth::arpPolyPressure (int channel, int note, float pressure)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    sendToMidiHandler (0xA0, channel, note, (int) pressure & 0x7F, 0);
}

void Synth::arpChannelPressure (int channel, float pressure)
{
    const auto message = juce::MidiMessage::channelPressureChange (clampChannel (channel), (int) pressure & 0x7F);
    handleMidiEvent (message);
}

void Synth::arpTimbre (int channel, float value)
{
    sendToMidiHandler (0xB0, channel, 74, (int) value & 0x7F, 0);
}

void Synth::arpPitchBend (int channel, int value)
{
    sendToMidiHandler (0xE0, channel, value & 0x7F, (value >> 7) & 0x7F, 0);
}

std::uint32_t Synth::getSoundingVoices() const noexcept
{
    std::uint32_t bits = 0;

    for (size_t v = 0; v < voiceList.size(); ++v)
        if (voiceList[v]->isActive())
            bits |= 1u << v;

    return bits;
}

void Synth::takeAppliedPatch() noexcept
{
    patchChangePending.exchange (true);
}
} // namespace plugin::dsp
