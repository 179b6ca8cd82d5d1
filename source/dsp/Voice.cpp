#include "Voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "dsp/LaneKernels.h"
#include "dsp/YEV_AudioSampleManager.h"
#include "modulation/ADSR.h"
#include "modulation/Modulators.h"
#include "modulation/SourceFactory.h"
#include "modulation/YEV_NoiseLFO.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"

namespace plugin::dsp
{
namespace
{
bool isBusy (const GainStage::Lane& lane) noexcept { return lane.buffer != nullptr; }
bool isBusy (const FilterA::Lane& lane) noexcept { return lane.buffer != nullptr; }
bool isBusy (const FilterBSection::Lane& lane) noexcept { return lane.channel != nullptr; }

enum PanStream
{
    panModeStream = 0,
    panSpreadStream = 1
};

enum PanMode
{
    keyPan = 0,
    alternatePan = 1,
    randomPan = 2
};
} // namespace

//==============================================================================
Voice::Pan::Pan()
    : random (juce::Random::getSystemRandom().nextInt64())
{
    allocateStreams (2);
}

void Voice::Pan::startRamp (float newTarget) noexcept
{
    target = newTarget;

    if (stepsPerRamp <= 0)
    {
        current = target;
        remainingSteps = 0;
        return;
    }

    remainingSteps = stepsPerRamp;
    step = (target - current) / (float) stepsPerRamp;
}

void Voice::Pan::advance (int numSamples) noexcept
{
    if (remainingSteps > numSamples)
    {
        current += step * (float) numSamples;
        remainingSteps -= numSamples;
    }
    else
    {
        current = target;
        remainingSteps = 0;
    }
}

//==============================================================================
Voice::Voice (juce::AudioProcessorValueTreeState& parameterState,
              plugin::Parameters& parameterSet,
              plugin::Modulators& modulatorSet,
              GlobalTuningProvider& tuning,
              int index,
              YEV_AudioSampleManager& sampleManager)
    : voiceIndex (index),
      parameters (&parameterSet),
      modulators (&modulatorSet),
      globalTuning (&tuning),
      generatorStage (parameterState, parameterSet, index,
                      sampleManager.getBankA(), sampleManager.getBankB(), sampleManager.getBankMod(),
                      sampleManager.getNoisePool()),
      filterStage (parameterState, parameterSet, index)
{
    const auto& envelopes = modulators->getSlot (Modulation::EnvASlot).getSourceList (Modulation::envelopeKind);

    if (juce::isPositiveAndBelow (voiceIndex, envelopes.size()))
        ampEnvelope = static_cast<Modulation::ADSR*> (envelopes.getUnchecked (voiceIndex));

    // A voice made on its own (tests) still alternates its pan.
    alternatePanToggle = &ownAlternatePanToggle;

    globalTuning->addListener (this);
    tuningChanged (globalTuning->getFrequency());
}

Voice::~Voice()
{
    globalTuning->removeListener (this);

    if (instrument != nullptr)
        instrument->removeListener (this);
}

//==============================================================================
void Voice::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = (float) spec.sampleRate;
    const auto blockSize = (int) spec.maximumBlockSize;

    generatorStage.prepare (rate, (float) blockSize);
    filterStage.prepare (rate, (float) blockSize);

    pan.stepsPerRamp = (int) std::floor (spec.sampleRate * 0.01);
    pan.remainingSteps = 0;
    pan.current = pan.target;

    pan.boundVoice = voiceIndex;
    pan.setStream (panModeStream, parameters->getVoiceStream (ParameterIDs::panMode, voiceIndex));
    pan.setStream (panSpreadStream, parameters->getVoiceStream (ParameterIDs::panSpread, voiceIndex));

    // Nothing to glide from: the voice's first note starts at its pitch, and
    // its oscillators where a new instance's start, so that a render after
    // preparing does not depend on what was played before.
    playedSincePrepare = false;
    restartOscillatorsAtEnd = false;
    restartOscillatorsBeforeNote = false;
    generatorStage.restartOscillators();

    gateEnvelope.setSampleRate (spec.sampleRate);
    gateEnvelope.setParameters ({ gateAttackSeconds, 0.0f, 1.0f, gateReleaseSeconds });
    gateMovingFor = 0;
    gateAttackSamples = (int) std::ceil (gateAttackSeconds * spec.sampleRate);
    gateReleaseSamples = (int) std::ceil (gateReleaseSeconds * spec.sampleRate);
    gateBlend.prepare (spec.sampleRate, cutFadeSeconds);
    gateBlend.jumpTo (gateMode ? 1.0f : 0.0f);
    gatedBuffer.setSize (1, blockSize, false, true, true);

    voiceBuffer.setSize ((int) spec.numChannels, blockSize, false, true, true);
    voiceBuffer.clear();

    // Preparing silences the voice at once: nothing plays while no block runs.
    dcBlocker.prepare (spec.sampleRate);
    cutFadeLength = juce::jmax (1, (int) std::round (spec.sampleRate * cutFadeSeconds));
    cutFadeRemaining = -1;
    startPending = false;
    waitingForSubBlock = false;
    letGo = false;
    gateEnvelope.reset();
    clearNote();
    active.store (false);

    const auto& noiseLfos = modulators->getSlot (Modulation::NoiseLfoSlot).getSourceList (Modulation::noiseLfoKind);

    if (juce::isPositiveAndBelow (voiceIndex, noiseLfos.size()))
        if (auto* noiseLfo = Modulation::SourceFactory::asNoiseLfo (noiseLfos.getUnchecked (voiceIndex)))
            noiseLfo->setNoiseTable (generatorStage.getNoiseTap());

    filterStage.setFilterBModSource (generatorStage.getModTap());
}

//==============================================================================
float Voice::panTargetForNote() noexcept
{
    if (pan.getStream (panModeStream) == nullptr)
        return 0.0f;

    switch ((int) pan.getStreamValue (panModeStream, 0))
    {
        case keyPan:
            // Beyond two octaves from the centre the position would leave the
            // pan law's range and turn one side's gain negative.
            return juce::jlimit (-1.0f, 1.0f, (float) (noteNumber - pan.centreNote) / 24.0f);

        case alternatePan:
        {
            auto& toggle = *alternatePanToggle;
            toggle = ! toggle;
            return toggle ? -1.0f : 1.0f;
        }

        case randomPan:
            return std::min (pan.random.nextFloat(), 0.9999999f) * 2.0f - 1.0f;

        default:
            return 0.0f;
    }
}

void Voice::noteStarted()
{
    letGo = false;
    const bool otherNotesHeld = heldNotes != nullptr && heldNotes->size() > 1;
    const bool continuesLegato = legato && otherNotesHeld;

    // A voice that still sounds (stolen, or restarted in mono) first fades
    // out what it plays; the new note starts when that fade has ended.
    if (active.load() && ! continuesLegato && ! waitingForSubBlock)
    {
        startPending = true;
        beginCutFade();
        return;
    }

    active.store (true);
    beginNote();
}

void Voice::beginNote() noexcept
{
    const auto note = getCurrentlyPlayingNote();
    noteBend = 0.0;
    noteNumber = (int) note.initialNote;
    const auto velocity = note.noteOnVelocity.asUnsignedFloat();

    const auto start = std::exchange (nextStart, NoteStart {});

    if (std::exchange (restartOscillatorsBeforeNote, false))
        generatorStage.restartOscillators();

    if (const auto time = std::exchange (portamentoTimeForNote, std::nullopt))
        generatorStage.setPortamentoTime (*time);

    generatorStage.letFadeTablesGo();
    updatePitch();
    pan.startRamp (panTargetForNote());
    generatorStage.setNote (noteNumber, playedSincePrepare && ! start.afterSilence);
    playedSincePrepare = true;

    notePressureChanged();
    noteTimbreChanged();
    notePitchbendChanged();

    const bool otherNotesHeld = heldNotes != nullptr && heldNotes->size() > 1;

    if (! (legato && otherNotesHeld) || start.whole)
    {
        modulators->noteStarted (voiceIndex, noteNumber, velocity);

        // A note heard from its own sample runs its envelopes from there. One
        // that waits for the next sub-block runs them from that sub-block's
        // start: run here, they would already be into the attack when it is
        // first heard, and it would begin with a step.
        if (! waitingForSubBlock && juce::isPositiveAndBelow (start.sample, start.subBlockLength))
            modulators->renderEnvelopesFrom (voiceIndex, start.sample, start.subBlockLength - start.sample);
    }

    gateEnvelope.noteOn();
    gateStageStarted (gateAttackSamples);
}

void Voice::noteStopped (bool allowTailOff)
{
    const bool otherNotesHeld = heldNotes != nullptr && heldNotes->size() > 1;

    if (legato && otherNotesHeld && allowTailOff)
        return;

    // A note stopped before the fade it waited for has ended is never heard.
    if (startPending)
    {
        startPending = false;
        clearCurrentNote();
        return;
    }

    if (! allowTailOff && active.load())
    {
        // The note is let go at once, but the sound fades out: envelopes and
        // sources keep their values until the fade has ended.
        if (zoneLayout.isActive())
            modulators->setReleaseVelocity (voiceIndex, getCurrentlyPlayingNote().noteOffVelocity.asUnsignedFloat());

        beginCutFade();
        clearCurrentNote();
        return;
    }

    modulators->noteStopped (voiceIndex, allowTailOff);

    if (zoneLayout.isActive())
        modulators->setReleaseVelocity (voiceIndex, getCurrentlyPlayingNote().noteOffVelocity.asUnsignedFloat());

    gateEnvelope.noteOff();
    gateStageStarted (gateReleaseSamples);

    if (! allowTailOff)
    {
        clearNote();
        letGo = ! active.load();
    }
}

void Voice::setGateMode (bool shouldUseGate) noexcept
{
    if (shouldUseGate == gateMode)
        return;

    gateMode = shouldUseGate;

    if (active.load())
        gateBlend.moveTo (gateMode ? 1.0f : 0.0f);
    else
        gateBlend.jumpTo (gateMode ? 1.0f : 0.0f);
}

void Voice::beginCutFade() noexcept
{
    if (cutFadeRemaining < 0)
        cutFadeRemaining = cutFadeLength;
}

void Voice::applyCutFade (int startSample, int numSamples) noexcept
{
    auto* data = voiceBuffer.getWritePointer (0, startSample);
    const auto step = juce::MathConstants<float>::pi / (float) cutFadeLength;

    // A raised cosine: it leaves the sound with no bend in its level, so the
    // fade adds no step of its own to the waveform's.
    for (int i = 0; i < numSamples; ++i)
    {
        if (cutFadeRemaining > 0)
        {
            --cutFadeRemaining;
            data[i] *= 0.5f - 0.5f * std::cos (step * (float) cutFadeRemaining);
        }
        else
        {
            data[i] = 0.0f;
        }
    }
}

void Voice::startPendingNote() noexcept
{
    startPending = false;
    cutFadeRemaining = -1;

    // The old sound is gone: the new note starts its envelopes from silence.
    // They are rendered ahead of the voice, so it stays silent until the next
    // sub-block, which they render for the new note.
    if (ampEnvelope != nullptr)
        ampEnvelope->getGenerator().reset();

    gateEnvelope.reset();

    // Nor may the offset filter remember the old sound's last sample: it
    // would meet the new note's first as a step and carry it as an offset.
    dcBlocker.reset();
    waitingForSubBlock = true;
    beginNote();
}

void Voice::endVoice (bool wasCut) noexcept
{
    if (wasCut)
    {
        modulators->noteStopped (voiceIndex, false);

        if (ampEnvelope != nullptr)
            ampEnvelope->getGenerator().reset();

        gateEnvelope.reset();
    }

    cutFadeRemaining = -1;
    dcBlocker.reset();
    clearNote();
    generatorStage.letFadeTablesGo();
    active.store (false);
    gateBlend.jumpTo (gateMode ? 1.0f : 0.0f);

    if (std::exchange (restartOscillatorsAtEnd, false))
        generatorStage.restartOscillators();
}

void Voice::restartOscillatorsWhenSilent() noexcept
{
    // A silent voice's oscillators are touched only by its next note: the
    // block that takes the patch leaves them where they lie in memory.
    if (active.load())
        restartOscillatorsAtEnd = true;
    else
        restartOscillatorsBeforeNote = true;
}

void Voice::clearNote() noexcept
{
    voiceBuffer.clear();
    modulators->resetTransformedSources (voiceIndex);
    clearCurrentNote();
}

//==============================================================================
void Voice::notePressureChanged()
{
    if (startPending)
        return;

    modulators->setPressure (voiceIndex, getCurrentlyPlayingNote().pressure.asUnsignedFloat());
}

void Voice::noteTimbreChanged()
{
    if (startPending)
        return;

    modulators->setTimbre (voiceIndex, getCurrentlyPlayingNote().timbre.asUnsignedFloat());
}

void Voice::notePitchbendChanged()
{
    if (startPending)
        return;

    noteBend = bendFrom14Bit ((int) getCurrentlyPlayingNote().pitchbend.as14BitInt());
    updatePitch();
}

double Voice::bendFrom14Bit (int value) noexcept
{
    if (value > 8191)
        return (double) (value - 8192) / 8191.0;

    return (double) value * std::pow (2.0, -13.0) - 1.0;
}

void Voice::updatePitch() noexcept
{
    const bool mpeOn = userSettingsTree.isValid() && (bool) mpe.get();
    const double offset = globalBend * (double) pitchBendRange + (mpeOn ? 48.0 * noteBend : 0.0);
    const auto semitones = (float) offset;

    if (semitones != pitchOffset)
    {
        pitchOffset = semitones;
        generatorStage.setPitchBend (semitones);
    }
}

void Voice::tuningChanged (float newFrequency)
{
    generatorStage.setTuning (newFrequency);
}

void Voice::zoneLayoutChanged()
{
    if (instrument != nullptr)
        zoneLayout = instrument->getZoneLayout();
}

//==============================================================================
void Voice::setPitchBendRange (int semitones) noexcept
{
    if (semitones != pitchBendRange)
    {
        pitchBendRange = semitones;
        updatePitch();
    }
}

void Voice::setPortamentoTime (float normalisedTime)
{
    // A glide needs the time only from the next note on: a patch change,
    // which re-times every voice, leaves the silent ones to take it then.
    if (! active.load())
    {
        portamentoTimeForNote = normalisedTime;
        return;
    }

    portamentoTimeForNote.reset();
    generatorStage.setPortamentoTime (normalisedTime);
}

void Voice::setUnisonDetune (float semitones) noexcept
{
    if (semitones != unisonDetune)
    {
        unisonDetune = semitones;
        generatorStage.setUnisonDetune (semitones);
    }
}

void Voice::setGlobalPitchBend (int value14Bit) noexcept
{
    globalBend = bendFrom14Bit (value14Bit);
    updatePitch();
}

void Voice::setModWheel (float value) noexcept
{
    modulators->setModWheel (voiceIndex, value);
}

void Voice::setPressure (float value) noexcept
{
    modulators->setPressure (voiceIndex, value);
}

void Voice::setInstrument (juce::MPEInstrument* newInstrument)
{
    if (instrument != nullptr)
        instrument->removeListener (this);

    instrument = newInstrument;

    if (instrument != nullptr)
        instrument->addListener (this);

    zoneLayoutChanged();
}

void Voice::setUserSettings (juce::ValueTree& tree)
{
    userSettingsTree = tree;
    mpe.referTo (userSettingsTree, StateIDs::mpe, nullptr, false);
}

//==============================================================================
void Voice::renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    auto* self = this;
    renderVoices (&self, 1, 1, output, startSample, numSamples);
}

void Voice::renderVoices (Voice* const* voices, int numVoices, int laneCount,
                          juce::AudioBuffer<float>& output, int startSample, int numSamples)
{
    std::array<Voice*, maxLaneVoices> rendering {};
    int numRendering = 0;

    for (int v = 0; v < numVoices; ++v)
    {
        if (numRendering < maxLaneVoices && voices[v]->beginRender (startSample, numSamples))
            rendering[(size_t) numRendering++] = voices[v];
        else
            jassert (numRendering < maxLaneVoices || ! voices[v]->isActive());
    }

    if (numRendering == 0)
        return;

    // Chunk by chunk, every voice runs its generator and reads its filter
    // controls; then in groups: the gain stages placed before the filters,
    // Filter B where the routing puts it before Filter A, Filter A, Filter
    // B where it comes after Filter A, and the gain stages placed after the
    // filters.
    YEV_ProcessorBase::forEachChunk (startSample, numSamples, [&] (int chunkStart, int chunkLength)
    {
        for (int v = 0; v < numRendering; ++v)
        {
            auto& voice = *rendering[(size_t) v];
            voice.generatorStage.updateControls (chunkStart);
            voice.generatorStage.processChunk (voice.voiceBuffer, voice.voiceBuffer.getNumChannels(), chunkStart, chunkLength);
            voice.filterStage.updateControls (chunkStart);
            voice.filterStage.renderBeforeSwitch (voice.voiceBuffer, chunkStart, chunkLength);
        }

        runGainStages (rendering.data(), numRendering, laneCount, 0, chunkStart, chunkLength);

        std::array<FilterA::Lane, maxLaneVoices> filterALanes {};

        for (int v = 0; v < numRendering; ++v)
        {
            auto& voice = *rendering[(size_t) v];

            if (auto* target = voice.filterStage.beginFilters (voice.voiceBuffer, chunkStart, chunkLength))
                filterALanes[voice.laneSlot()] = { &voice.filterStage.getFilterA(), target, voice.filterStage.isFilterAOn() };
        }

        runFilterBs (rendering.data(), numRendering, laneCount, false, chunkStart, chunkLength);

        runInGroups (filterALanes, laneCount, [&] (const FilterA::Lane* group, int width)
        {
            FilterA::processLanes (group, width, chunkStart, chunkLength);
        });

        runFilterBs (rendering.data(), numRendering, laneCount, true, chunkStart, chunkLength);

        for (int v = 0; v < numRendering; ++v)
        {
            auto& voice = *rendering[(size_t) v];
            voice.filterStage.endFilters (voice.voiceBuffer, chunkStart, chunkLength);
        }

        runGainStages (rendering.data(), numRendering, laneCount, 1, chunkStart, chunkLength);

        for (int v = 0; v < numRendering; ++v)
        {
            auto& voice = *rendering[(size_t) v];
            voice.filterStage.blendSwitch (voice.voiceBuffer, chunkStart, chunkLength);
        }
    });

    // The voices' DC blockers run in step, so that their chains overlap.
    std::array<DcBlocker*, maxLaneVoices> blockers {};
    std::array<float*, maxLaneVoices> channels {};

    for (int v = 0; v < numRendering; ++v)
    {
        blockers[(size_t) v] = &rendering[(size_t) v]->dcBlocker;
        channels[(size_t) v] = rendering[(size_t) v]->voiceBuffer.getWritePointer (0, startSample);
    }

    DcBlocker::processInStep<maxLaneVoices> (blockers.data(), channels.data(), numRendering, numSamples);

    for (int v = 0; v < numRendering; ++v)
        rendering[(size_t) v]->finishRender (output, startSample, numSamples);
}

size_t Voice::laneSlot() const noexcept
{
    jassert (juce::isPositiveAndBelow (voiceIndex, maxLaneVoices));
    return (size_t) juce::jlimit (0, maxLaneVoices - 1, voiceIndex);
}

template <typename Lane, typename Function>
void Voice::runInGroups (const std::array<Lane, maxLaneVoices>& slots, int laneCount, Function&& process)
{
    // The busy lanes are packed in voice order, so no group carries idle
    // lanes but the last; a last group of one voice runs as a group of one.
    std::array<Lane, maxLaneVoices> packed {};
    int numBusy = 0;

    for (const auto& lane : slots)
        if (isBusy (lane))
            packed[(size_t) numBusy++] = lane;

    for (int first = 0; first < numBusy; first += laneCount)
    {
        const auto remaining = numBusy - first;
        const auto width = remaining >= laneCount ? laneCount
                         : remaining == 1        ? 1
                         : remaining <= 4        ? std::min (4, laneCount)
                         : remaining <= 8        ? std::min (8, laneCount)
                                                 : laneCount;
        process (packed.data() + first, width);
    }
}

void Voice::runGainStages (Voice* const* voices, int numVoices, int laneCount, int position,
                           int startSample, int numSamples) noexcept
{
    std::array<GainStage::Lane, maxLaneVoices> slots {};

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[v];

        if (voice.filterStage.getGainStagePosition() == position)
            slots[voice.laneSlot()] = { &voice.filterStage.getGainStage(), &voice.voiceBuffer, voice.voiceBuffer.getNumChannels() };
    }

    // Where the vectors hold 16 floats, the gain stages of more than eight
    // voices run in one group: their steps wait on each other, not on the
    // vector's width.
    const auto gainLaneCount = laneCount >= 8 ? std::max (laneCount, lanes::wideLaneCount()) : laneCount;

    runInGroups (slots, gainLaneCount, [&] (const GainStage::Lane* group, int width)
    {
        GainStage::processLanes (group, width, startSample, numSamples);
    });
}

void Voice::runFilterBs (Voice* const* voices, int numVoices, int laneCount, bool afterFilterA,
                         int startSample, int numSamples) noexcept
{
    std::array<FilterBSection::Lane, maxLaneVoices> slots {};

    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[v];
        slots[voice.laneSlot()] = voice.filterStage.filterBLane (voice.voiceBuffer, afterFilterA, voice.filterBCoefficients,
                                                                 startSample, numSamples);
    }

    runInGroups (slots, laneCount, [&] (const FilterBSection::Lane* group, int width)
    {
        FilterBSection::processLanes (group, width, startSample, numSamples);
    });
}

bool Voice::beginRender (int startSample, int numSamples) noexcept
{
    if (numSamples <= 0 || startSample + numSamples > voiceBuffer.getNumSamples())
        return false;

    // A note that replaced a faded sound is heard from the next sub-block on.
    if (waitingForSubBlock)
    {
        if (startSample != 0)
            return false;

        waitingForSubBlock = false;
    }

    for (int c = 0; c < voiceBuffer.getNumChannels(); ++c)
        voiceBuffer.clear (c, startSample, numSamples);

    return true;
}

void Voice::finishRender (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    const bool ended = applyAmplitude (startSample, numSamples);
    const bool fading = cutFadeRemaining >= 0;

    if (fading)
        applyCutFade (startSample, numSamples);

    mixIntoOutput (output, startSample, numSamples);

    if ((fading && cutFadeRemaining == 0) || ended)
    {
        if (startPending)
            startPendingNote();
        else
            endVoice (fading);
    }
}

bool Voice::applyAmplitude (int startSample, int numSamples) noexcept
{
    const auto numChannels = voiceBuffer.getNumChannels();

    const auto applyGate = [&] (juce::AudioBuffer<float>& buffer)
    {
        gateEnvelope.applyEnvelopeToBuffer (buffer, startSample, numSamples);
        gateMovingFor = std::max (0, gateMovingFor - numSamples);
        return ! gateEnvelope.isActive();
    };

    // The envelope ran ahead over the whole sub-block: the note has ended
    // only where its output stays 0 from the end of this piece on. The last
    // samples of the release are still heard.
    const auto applyEnvA = [&]
    {
        if (ampEnvelope == nullptr)
            return false;

        ampEnvelope->applyToBuffer (voiceBuffer, 0, startSample, numSamples);

        if (numChannels == 2)
            ampEnvelope->applyToBuffer (voiceBuffer, 1, startSample, numSamples);

        return ! ampEnvelope->isActive() && ampEnvelope->getSilentFrom() <= startSample + numSamples;
    };

    if (gateBlend.isMoving() && startSample + numSamples <= gatedBuffer.getNumSamples())
    {
        // "Vca Mode" changed: both envelopes shape the sound, and the blend
        // moves from one to the other. The note ends when both have ended.
        gatedBuffer.copyFrom (0, startSample, voiceBuffer, 0, startSample, numSamples);
        const auto gateEnded = applyGate (gatedBuffer);
        const auto envAEnded = applyEnvA();

        auto* mixed = gatedBuffer.getWritePointer (0, startSample);
        gateBlend.blend (voiceBuffer.getReadPointer (0, startSample), mixed, numSamples);

        for (int c = 0; c < numChannels; ++c)
            voiceBuffer.copyFrom (c, startSample, mixed, numSamples);

        return gateEnded && envAEnded;
    }

    if (gateMode)
        return applyGate (voiceBuffer);

    followGateWhileUnused (numSamples);
    return applyEnvA();
}

void Voice::followGateWhileUnused (int numSamples) noexcept
{
    // Only the attack and the release move; held or idle, it stands still.
    for (const auto end = std::max (0, gateMovingFor - numSamples); gateMovingFor > end; --gateMovingFor)
        gateEnvelope.getNextSample();
}

void Voice::mixIntoOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    const auto end = startSample + numSamples;

    for (auto pos = startSample; pos < end; pos += panChunkSize)
        mixChunkIntoOutput (output, pos, std::min (panChunkSize, end - pos));
}

void Voice::mixChunkIntoOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    if (output.getNumChannels() != 2)
    {
        output.addFrom (0, startSample, voiceBuffer, 0, startSample, numSamples);
        return;
    }

    const auto spread = pan.getStream (panSpreadStream) != nullptr ? pan.getStreamValue (panSpreadStream, startSample)
                                                                   : 0.0f;
    const auto p0 = pan.current;
    pan.advance (numSamples);
    const auto p1 = pan.current;

    output.addFromWithRamp (0, startSample, voiceBuffer.getReadPointer (0, startSample), numSamples,
                            1.0f - p0 * spread, 1.0f - p1 * spread);
    output.addFromWithRamp (1, startSample, voiceBuffer.getReadPointer (0, startSample), numSamples,
                            1.0f + p0 * spread, 1.0f + p1 * spread);
}
} // namespace plugin::dsp
