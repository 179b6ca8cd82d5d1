#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "utilities/bv_SafeXml.h"

#include "dsp/Prefetch.h"
#include "editor/PluginEditor.h"
#include "ksv/bv_GzipValueTree.h"

float PluginProcessor::outputGain() noexcept
{
    static const float gain = std::pow (10.0f, -0.3f);
    return gain;
}

PluginProcessor::PluginProcessor() : PluginProcessor (StandaloneChoice::fromWrapperType) {}

PluginProcessor::PluginProcessor (bool runsStandalone)
    : PluginProcessor (runsStandalone ? StandaloneChoice::yes : StandaloneChoice::no)
{
}

// The base is built before the members, so its wrapper type is known here.
PluginProcessor::PluginProcessor (StandaloneChoice choice)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      timeInfo (choice == StandaloneChoice::fromWrapperType ? wrapperType == wrapperType_Standalone
                                                            : choice == StandaloneChoice::yes),
      userSettings(),
      modulators (timeInfo, userSettings),
      parameters (*this, modulators),
      xyPadMappings (parameters, instanceSettings.getTree()),
      midiCCManager (parameters.getValueTreeState(), getPropsFile(), "Master Volume"),
      arpeggiator (timeInfo, parameters.getValueTreeState()),
      patchManager (parameters.getValueTreeState(), getPropsFile()),
      referenceTone (instanceSettings.getTree()),
      synth (patchManager, parameters, modulators, timeInfo, globalTuning, midiCCManager, arpeggiator),
      effectsStage (parameters, timeInfo),
      secondEffectsStage (parameters, timeInfo),
      lockManager (parameters.getValueTreeState(), instanceSettings.getTree(), arpeggiator.getStateTree()),
      standalone (timeInfo.isStandaloneApp())
{
    patchManager.setEngine (&parameters, &modulators, &xyPadMappings, &arpeggiator);

    // The second effects chain plays only while the first fades out for a
    // patch change (or the other way round): it lives in the first's spare
    // memory rather than in memory of its own.
    secondEffectsStage.shareMemoryWith (effectsStage);

    patchManager.addListener (&appliedPatchListener);

    // A patch the user picks in the library (or by a program change) builds
    // its new waveforms' tables beside the rest of its load, while the old
    // patch plays on, and waits for them only before it is handed to the
    // audio thread (patchApplied). A host's restore, and any load while the
    // host renders offline, builds them in place.
    patchManager.onLibraryLoad = [this] (bool loading)
    { synth.getSampleManager().setBuildsInBackground (loading && ! isNonRealtime()); };

    // The oscillators follow a patch's waveforms as soon as its parameters
    // are set, before its modulation: a host whose audio runs while it
    // restores hears the old patch's modulation while the tables are built,
    // and the new modulation with the old parameters only for as long as
    // the modulation itself takes to apply.
    patchManager.onParameterDataApplied = [this] { followSourceParameters(); };

    arpeggiator.setSynthNotes (&synth.getHeldNotes());
    arpeggiator.addListener (&synth);
    synth.bindUserSettings (userSettings.getTree());

    userSettings.loadFromPropsFile();

    activeMidiChannel.referTo (userSettings.getTree(), StateIDs::activeMidiChannel, nullptr, 0);
    mpe.referTo (userSettings.getTree(), StateIDs::mpe, nullptr, false);

    // A throw-away instance made to describe the plug-in loads no patch.
    if (wrapperType != wrapperType_AAX)
        patchManager.loadDefaultPatch();

    messageThreadHold.release();
}

PluginProcessor::~PluginProcessor()
{
    // Released when the last member has gone.
    messageThreadHold.acquire();

    patchManager.removeListener (&appliedPatchListener);
    patchManager.onLibraryLoad = nullptr;
    patchManager.onParameterDataApplied = nullptr;
    arpeggiator.removeListener (&synth);
    saveUserProps();
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The voices, modulators and parameters it resizes are what the message
    // thread's deliveries and displays work on. (The standalone application
    // prepares from its audio device, whose thread may hold locks the
    // message thread waits for; host threads are the plug-in's concern.)
    std::optional<brenvo::MessageThreadHold> hold;

    if (! standalone)
        hold.emplace();

    maxBlockSize = samplesPerBlock;
    subBlockSize = std::clamp<juce::int64> (samplesPerBlock, 0, maxSubBlockSize);

    const auto numOutputs = getTotalNumOutputChannels();

    if (renderBuffer.getNumChannels() != numOutputs || renderBuffer.getNumSamples() != (int) subBlockSize)
        renderBuffer.setSize (numOutputs, (int) subBlockSize);

    renderBuffer.clear();

    outgoingBuffer.setSize (numOutputs, (int) subBlockSize);

    timeInfo.setSampleRate ((float) sampleRate);
    referenceTone.prepare (sampleRate);
    midiCCManager.setSampleRate ((double) (float) sampleRate);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) subBlockSize, (juce::uint32) numOutputs };

    // Room for a generous amount of MIDI per sub-block, so the block loop
    // does not grow the buffers.
    midiScratch.ensureSize ((size_t) (16 * std::max (maxBlockSize, subBlockSize)));
    midiSlice.ensureSize ((size_t) (16 * subBlockSize));

    modulators.prepare ((int) sampleRate, (int) subBlockSize);
    parameters.prepareToPlay ((float) sampleRate, (int) subBlockSize);
    synth.prepare (spec);
    arpeggiator.attachParameters (parameters.getValueTreeState());
    arpeggiator.setSampleRate (sampleRate);
    liveEffects = &effectsStage;
    outgoingEffects = &secondEffectsStage;
    effectsStage.prepare ((float) sampleRate);
    secondEffectsStage.prepare ((float) sampleRate);
    scopeTap.prepare ((int) subBlockSize);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto c = getTotalNumInputChannels(); c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());

    // Before any prepareToPlay there is nothing to render with: the block
    // stays silent instead of looping on sub-blocks of zero samples.
    if (subBlockSize <= 0 || renderBuffer.getNumSamples() < subBlockSize)
    {
        buffer.clear();
        midi.clear();
        return;
    }

    // A patch applied since the last block is heard whole from this one:
    // before any note, its parameters stand at their values.
    if (appliedPatchPending.exchange (false, std::memory_order_acq_rel))
    {
        beginOutgoingPatch();
        parameters.jumpToValues();
        synth.takeAppliedPatch();
    }

    if (isNonRealtime())
        loadPendingSourcesForOfflineRender();

    if (auto* hostPlayHead = getPlayHead())
    {
        timeInfo.updateFromPlayHead (*hostPlayHead);
        dawSyncHandler.updateFromPlayHead (hostPlayHead);
    }
    else
    {
        timeInfo.servicePendingNotification();
    }

    globalTuning.servicePendingNotification();

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    filterMidiChannel (midi);
    midiCCManager.processMidi (midi);
    synth.getKeyboardState().processNextMidiBuffer (midi, 0, numSamples, true);
    patchManager.processAuditionMidi (midi, numSamples);
    patchManager.processProgramChanges (midi);

    auto* currentProbe = probe.load();
    const auto displaysFed = areDisplaysFed();
    modulators.setDisplaysFed (displaysFed);

    for (int pos = 0; pos < numSamples;)
    {
        if (! renderBuffer.hasBeenCleared())
            renderBuffer.clear();

        const auto n = (int) std::min<juce::int64> (subBlockSize, numSamples - pos);

        sliceMidi (midi, pos, n);

        if (currentProbe != nullptr)
            currentProbe->subBlockMidi (midiSlice, pos);

        // A voice whose fade for a new patch has ended plays the new one.
        if (const auto ended = synth.releaseEndedFades(); ended != 0)
            parameters.releaseVoiceStreams (ended);

        processControlBlocks (n);

        synth.beginSubBlock (n);
        arpeggiator.process (midiSlice, getPlayHead(), n, 0);
        synth.renderSubBlock (renderBuffer, midiSlice, n);

        // The old patch's voices fade through the chain that played them,
        // or, when that could not be kept, through the chain playing.
        const bool outgoingChain = outgoingEffects->isFadingOut();

        if (! outgoingChain)
            mixOutgoingPatch (numChannels, n);

        liveEffects->process (renderBuffer, numChannels, n);

        if (outgoingChain)
            mixOutgoingPatch (numChannels, n);

        if (currentProbe != nullptr)
            currentProbe->subBlockRendered (renderBuffer, pos, n);

        if (displaysFed)
            scopeTap.push (renderBuffer, n);

        for (int c = 0; c < numChannels; ++c)
        {
            if (c < renderBuffer.getNumChannels() && ! renderBuffer.hasBeenCleared())
                buffer.copyFrom (c, pos, renderBuffer, c, 0, n);
            else
                buffer.clear (c, pos, n);
        }

        pos += n;
    }

    buffer.applyGain (outputGain());
    referenceTone.addTo (buffer, numSamples);
    midi.clear();

    // The tails fade out from the next block on rather than stop in one sample.
    if (effectsResetPending)
    {
        liveEffects->fadeOutAndReset();
        effectsResetPending = false;
    }
}

void PluginProcessor::processControlBlocks (int numSamples, bool updateParameters) noexcept
{
    auto* currentProbe = updateParameters ? probe.load() : nullptr;
    const auto fullChunks = numSamples / controlChunkSize;
    const auto remainder = numSamples % controlChunkSize;

    modulators.setSoundingVoices (synth.getSoundingVoices());

    auto runChunk = [&] (int start, int n)
    {
        modulators.process (start, n);

        if (updateParameters)
            parameters.processPendingUpdates (start, n);

        if (currentProbe != nullptr)
            currentProbe->controlChunk (start, n);
    };

    for (int k = 0; k < fullChunks; ++k)
        runChunk (k * controlChunkSize, controlChunkSize);

    if (remainder != 0)
        runChunk (numSamples - remainder, remainder);
}

void PluginProcessor::beginOutgoingPatch() noexcept
{
    // Every voice fades out, held or not: a held key is taken by the new
    // patch from its first sample, as a note struck there, rather than meet
    // the new settings in mid-sound. The fading voices keep their streams,
    // so they end with the settings they were playing with, and the
    // modulation runs on for them as for every sounding voice.
    synth.cutVoicesForPatchChange();
    parameters.holdVoiceStreams (synth.getFadingVoices());

    // Nothing of the old patch sounds (no voice fades and the chain playing
    // has no tail): there is nothing to fade out, and that chain takes the
    // new patch itself.
    if (synth.getFadingVoices() == 0 && liveEffects->holdsNoSound())
    {
        liveEffects->startForPatchChange();
        return;
    }

    // The chain that played the old patch fades out on what its voices
    // still play; the other starts empty for the new patch, in the first
    // one's clean spare memory. A change that comes while the last one's
    // effects still fade, or before the memory a fade gave back is wiped,
    // leaves the chains as they are: the chain playing fades out its part
    // (the old voices' fade with it) and comes back in.
    if (outgoingEffects->isFadingOut() || ! liveEffects->canLendMemory (spareBytesAtPatchChange))
    {
        liveEffects->fadeOutAndReset();
        return;
    }

    liveEffects->lendMemory();
    std::swap (liveEffects, outgoingEffects);
    outgoingEffects->fadeOutForPatchChange();
    liveEffects->startForPatchChange();
}

void PluginProcessor::mixOutgoingPatch (int numChannels, int numSamples) noexcept
{
    const bool voicesFade = synth.getFadingVoices() != 0;
    const bool chainFades = outgoingEffects->isFadingOut();

    if (! voicesFade && ! chainFades)
        return;

    for (int c = 0; c < outgoingBuffer.getNumChannels(); ++c)
        outgoingBuffer.clear (c, 0, numSamples);

    if (voicesFade)
        synth.renderFadingVoices (outgoingBuffer, numSamples);

    if (chainFades)
        outgoingEffects->process (outgoingBuffer, numChannels, numSamples);

    const auto channels = std::min (renderBuffer.getNumChannels(), outgoingBuffer.getNumChannels());

    for (int c = 0; c < channels; ++c)
        renderBuffer.addFrom (c, 0, outgoingBuffer, c, 0, numSamples);
}

void PluginProcessor::loadPendingSourcesForOfflineRender()
{
    // A bounce must play a restored patch or an automated waveform from its
    // first block, and its host waits for every block: so the render thread
    // builds what the message thread has not reached yet. In real time only
    // the message thread builds, and the voices keep the old tables until
    // the new ones are complete.
    for (auto* voice : synth.getVoiceList())
        voice->getGeneratorStage().applyPendingSourceChanges();
}

bool PluginProcessor::isBuildingTablesInBackground() noexcept
{
    return synth.getSampleManager().isBuildingInBackground();
}

void PluginProcessor::keepTablesForFade()
{
    // A waveform parameter hands its table to every oscillator as it lands:
    // the voices that sound then fade out on the tables they play.
    for (auto* voice : synth.getVoiceList())
        voice->getGeneratorStage().keepTablesForFade (voice->isActive());
}

void PluginProcessor::followSourceParameters()
{
    for (auto* voice : synth.getVoiceList())
        voice->getGeneratorStage().followSourceParameters();
}

void PluginProcessor::patchApplied()
{
    // Only a library load builds in the background, always on the message
    // thread (nothing to wait for otherwise); a host's restore on a thread
    // of its own builds its tables in place.
    if (juce::MessageManager::existsAndIsCurrentThread())
        synth.getSampleManager().finishBuildsInBackground();

    handOverAppliedPatch();
}

void PluginProcessor::handOverAppliedPatch()
{
    // The tables are in the oscillators' requests before the flag goes up
    // (they were followed as the patch's parameter data was set), so the
    // block that takes the patch plays its waveforms.

    // The block that takes the patch runs through every slot's sources and
    // the parameters' streams first; the load has just pushed them out of
    // the cache. Only a hint: nothing is read and nothing waits.
    modulators.prefetchCurrentSources();
    parameters.prefetchStreams();

    // Then the voices and both effects chains (one fades the old patch
    // out, the other takes the new one).
    for (const auto* voice : synth.getVoiceList())
        plugin::dsp::prefetchRange (voice, sizeof (*voice));

    plugin::dsp::prefetchRange (&effectsStage, sizeof (effectsStage));
    plugin::dsp::prefetchRange (&secondEffectsStage, sizeof (secondEffectsStage));

    parameters.patchReadyToTake();
    appliedPatchPending.store (true, std::memory_order_release);
}

void PluginProcessor::sliceMidi (const juce::MidiBuffer& midi, int start, int length)
{
    midiSlice.clear();

    for (const auto metadata : midi)
    {
        const auto position = metadata.samplePosition;

        if (position < start)
            continue;

        if (position >= start + length)
            break;

        midiSlice.addEvent (metadata.data, metadata.numBytes, position - start);

        if (metadata.numBytes < 3)
            continue;

        const auto status = metadata.data[0];
        const bool isController = (status & 0xF0) == 0xB0;

        if (! isController || metadata.data[1] != 120)
            continue;

        const int channel = status >= 0xF0 ? 0 : (status & 0x0F) + 1;

        if (! (bool) mpe.get() || synth.isMasterChannel (channel))
            effectsResetPending = true;
    }
}

void PluginProcessor::filterMidiChannel (juce::MidiBuffer& midi)
{
    const int channel = activeMidiChannel.get();

    if (! standalone || (bool) mpe.get() || channel == 0)
        return;

    midiScratch.clear();

    for (const auto metadata : midi)
    {
        if (metadata.numBytes <= 0)
            continue;

        const auto status = metadata.data[0];

        if (status < 0xF0 && (status & 0x0F) + 1 == channel)
            midiScratch.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);
    }

    midi.swapWith (midiScratch);
}

//==============================================================================
juce::ValueTree PluginProcessor::createStateTree() const
{
    auto& self = const_cast<PluginProcessor&> (*this);

    juce::ValueTree state (StateIDs::state);
    self.patchManager.appendCurrentPatchInfo (state);
    state.appendChild (modulators.toValueTree(), nullptr);
    state.appendChild (instanceSettings.getTree().createCopy(), nullptr);
    state.appendChild (dawSyncHandler.toValueTree(), nullptr);
    state.appendChild (self.xyPadMappings.getTree().createCopy(), nullptr);
    state.appendChild (self.arpeggiator.getStateTree().createCopy(), nullptr);
    state.appendChild (timeInfo.toValueTree(), nullptr);
    return state;
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const brenvo::MessageThreadHold hold;
    saveUserProps();

    if (auto xml = createStateTree().createXml())
        copyXmlToBinary (*xml, destination);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The standalone application starts from the default patch every time:
    // the state its holder saves at quit is handed back here and ignored.
    if (standalone || data == nullptr || sizeInBytes <= 8)
        return;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return;

    // The framework's reader takes whatever part of the text is there and its
    // XML parser returns what it read up to a cut. A project whose state was
    // cut short must not restore half a sound over the current one: the
    // whole declared text has to be present and parse without complaint.
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0 || length > sizeInBytes - 8)
        return;

    // Host state is foreign text like any file: it is UTF-8, shallow and
    // complete (its root closed) before the parser sees it.
    // The tree is built straight from the text; its root is taken in any
    // case, as the XML element's tag test takes it.
    const auto state = brenvo::parseValueTreeSafely (bytes + 8, (size_t) length);

    if (! state.isValid() || ! state.getType().toString().equalsIgnoreCase (StateIDs::state.toString()))
        return;

    const brenvo::MessageThreadHold hold;
    const auto modulatorTree = state.getChildWithName (StateIDs::modulators);
    const auto patternWasLocked = arpeggiator.isPatternLocked();

    // The patch manager applies the modulation, the pad assignments and the
    // pattern as parts of the patch, so they are not applied a second time
    // here. What it leaves is made up: a modulation tree it refused for its
    // shape is applied as far as it goes, and a pattern that the restored
    // settings have just unlocked is taken now.
    patchManager.restorePatchFromState (state);
    instanceSettings.loadFromState (state);
    dawSyncHandler.fromValueTree (state);

    const bool modulationLeft = modulatorTree.isValid() && ! PatchManager::isCompleteModulatorTree (modulatorTree);
    const bool patternLeft = patternWasLocked && ! arpeggiator.isPatternLocked();

    if (modulationLeft)
        modulators.fromValueTree (modulatorTree);

    if (patternLeft)
        arpeggiator.loadStateTree (state.getChildWithName (StateIDs::arpState));

    // A block that ran since the patch was handed over may have begun ramps
    // towards the parts that were only applied now.
    if (modulationLeft || patternLeft)
        handOverAppliedPatch();
}

bool PluginProcessor::saveUserProps()
{
    juce::ValueTree props (StateIDs::props);
    props.appendChild (userSettings.getTree().createCopy(), nullptr);

    if (auto& browserProps = patchManager.getProps(); browserProps != nullptr && browserProps->isValid())
        props.appendChild (browserProps->createCopy(), nullptr);

    props.appendChild (midiCCManager.createStateCopy(), nullptr);

    return brenvo::writeValueTreeToGzipFile (props, getPropsFile());
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
