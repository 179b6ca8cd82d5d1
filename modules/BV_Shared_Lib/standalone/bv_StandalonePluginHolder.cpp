/*
 * Hosts one processor between an audio device and a settings store. Device blocks travel from the
 * device manager through the size enforcer, then through the holder's own callback, which may swap
 * the input for silence, and on into the player, which runs the processor. The constructor depends
 * on its order: the processor first, because it can decide the channel counts, then the callbacks,
 * the device, the saved state and last the hand-over to the player. The message thread and the
 * device thread share the mute choice through an atomic flag.
 */
#include "bv_StandalonePluginHolder.h"

#include "utilities/bv_SafeXml.h"

namespace brenvo
{
namespace
{
// These texts are the format of the stored settings: with a changed key, what was saved under the
// old one is no longer found.
const juce::String audioSetupKey { "audioSetup" };
const juce::String shouldMuteInputKey { "shouldMuteInput" };
const juce::String filterStateKey { "filterState" };
} // namespace

StandalonePluginHolder::StandalonePluginHolder (juce::PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                const juce::Array<PluginInOuts>& channels, Replacements replacements)
    : settings (settingsToUse, takeOwnershipOfSettings),
      channelConfiguration (channels),
      options (preferredSetupOptions != nullptr
                   ? std::make_unique<juce::AudioDeviceManager::AudioDeviceSetup> (*preferredSetupOptions)
                   : nullptr),
      createProcessor (std::move (replacements.createProcessor))
{
    // The listener is told later, through the message loop. Until then muteInput keeps its initial
    // true, so the input starts muted.
    shouldMuteInput.addListener (this);
    shouldMuteInput = true;

    for (auto& type : replacements.deviceTypes)
        deviceManager.addAudioDeviceType (std::move (type));

    createPlugin();

    auto inputChannels = channelConfiguration.isEmpty()
                             ? (processor != nullptr ? processor->getMainBusNumInputChannels() : 0)
                             : (int) channelConfiguration.getReference (0).numIns;

    // Registered before the device opens, so that the device's start passes through the enforcer
    // and the buffers are sized before the first block.
    deviceManager.addAudioCallback (&maxSizeEnforcer);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    reloadAudioDeviceState (inputChannels > 0, preferredDefaultDeviceName, options.get());
    // The device may already be running here, but the player has no processor yet, so no block is
    // rendered while the state is being restored.
    reloadPluginState();
    startPlaying();
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    // The processor state is not saved here: savePluginState has to be called while the processor
    // still exists. The device state below needs only the manager and the settings.
    deletePlugin();
    saveAudioDeviceState();

    // The enforcer and the player are declared after the device manager and so are destroyed
    // before it. They must be unregistered first, or the manager could call objects that are gone.
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (&maxSizeEnforcer);
}

//==============================================================================
void StandalonePluginHolder::createPlugin()
{
    // The player holds a plain pointer, so it must let go before the assignment below destroys the
    // old processor. The new one is not handed over here; startPlaying has to follow.
    if (processor != nullptr)
        stopPlaying();

    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    // A JUCE processor picks up this type in its base constructor. It is therefore set just before
    // creation and reset right after, so that it does not carry over to a processor made
    // elsewhere.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor = createProcessor ? createProcessor() : std::unique_ptr<juce::AudioProcessor> (::createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    jassert (processor != nullptr);
    if (processor == nullptr)
        return;

    processor->disableNonMainBuses();
    // Provisional figures for the time before a device runs; the player prepares the processor
    // with the device's own rate and block size.
    processor->setRateAndBufferSizeDetails (44100.0, 512);

    // 0 inputs and 2 outputs give false; 2 inputs and 2 outputs give true.
    processorHasPotentialFeedbackLoop = getNumInputChannels() > 0 && getNumOutputChannels() > 0;
}

void StandalonePluginHolder::deletePlugin()
{
    // The device thread may be rendering, so the player is emptied before the processor is
    // destroyed.
    stopPlaying();
    processor = nullptr;
}

void StandalonePluginHolder::startPlaying() { player.setProcessor (processor.get()); }

void StandalonePluginHolder::stopPlaying() { player.setProcessor (nullptr); }

//==============================================================================
void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    processor->getStateInformation (data);
    settings->setValue (filterStateKey, data.toBase64Encoding());
}

void StandalonePluginHolder::reloadPluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock data;
    // A missing entry, or text that does not decode to at least one byte, leaves the processor in
    // the state it was created with.
    if (data.fromBase64Encoding (settings->getValue (filterStateKey)) && data.getSize() > 0)
        processor->setStateInformation (data.getData(), (int) data.getSize());
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // The result may be null when there is no explicit setup to keep; the settings then store an
    // empty value under the key.
    auto xml = deviceManager.createStateXml();
    settings->setValue (audioSetupKey, xml.get());
    settings->setValue (shouldMuteInputKey, (bool) shouldMuteInput.getValue());
}

void StandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput,
                                                     const juce::String& preferredDefaultDeviceName,
                                                     const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetup)
{
    std::unique_ptr<juce::XmlElement> savedState;

    if (settings != nullptr)
    {
        // Through our own scan: the framework's parser hangs on some texts.
        savedState = parseXmlSafely (settings->getValue (audioSetupKey));
        shouldMuteInput.setValue (settings->getBoolValue (shouldMuteInputKey, true));
        // The value tells its listeners later; the first blocks already obey it.
        muteInput = (bool) shouldMuteInput.getValue();
    }

    auto inputs = getNumInputChannels();
    auto outputs = getNumOutputChannels();

    // A MIDI effect has no audio channels of its own. One output is requested so that a device
    // opens and its blocks drive the processor.
    if (inputs == 0 && outputs == 0 && processor != nullptr && processor->isMidiEffect())
        outputs = 1;

    // A saved setup with another root, or one that fails, opens the default
    // device; no device at all leaves the manager empty. Either way the
    // program goes on, so the error text is not needed.
    deviceManager.initialise (enableAudioInput ? inputs : 0, outputs, savedState.get(), true,
                              preferredDefaultDeviceName, preferredSetup);
}

int StandalonePluginHolder::getNumInputChannels() const
{
    if (processor == nullptr)
        return 0;

    // Only the first entry of a given configuration counts, and it takes precedence over the
    // processor's own main bus.
    return channelConfiguration.isEmpty() ? processor->getMainBusNumInputChannels()
                                          : (int) channelConfiguration.getReference (0).numIns;
}

int StandalonePluginHolder::getNumOutputChannels() const
{
    if (processor == nullptr)
        return 0;

    return channelConfiguration.isEmpty() ? processor->getMainBusNumOutputChannels()
                                          : (int) channelConfiguration.getReference (0).numOuts;
}

void StandalonePluginHolder::valueChanged (juce::Value& value) { muteInput = (bool) value.getValue(); }

//==============================================================================
void StandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                               int numInputChannels, float* const* outputChannelData,
                                                               int numOutputChannels, int numSamples,
                                                               const juce::AudioIODeviceCallbackContext& context)
{
    // Relaxed order is enough, because the flag announces no other data. It is read once per
    // block, so a change takes effect at a block boundary.
    if (muteInput.load (std::memory_order_relaxed))
    {
        // A block longer than the buffer sized at start only reaches here
        // from a device that announced no size: it then gets no input.
        if (numSamples <= emptyBuffer.getNumSamples())
        {
            emptyBuffer.clear();
            inputChannelData = emptyBuffer.getArrayOfReadPointers();
            numInputChannels = emptyBuffer.getNumChannels();
        }
        else
        {
            inputChannelData = nullptr;
            numInputChannels = 0;
        }
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData,
                                             numOutputChannels, numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // Allocated here so that the block callback never has to. The buffer has one channel per
    // active input, and a negative announced size becomes 0.
    emptyBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(),
                         juce::jmax (0, device->getCurrentBufferSizeSamples()));
    emptyBuffer.clear();

    player.audioDeviceAboutToStart (device);
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    // With 0 samples left, a muted block of any positive length would take the branch without
    // input until the next start sizes the buffer again.
    emptyBuffer.setSize (0, 0);
}

//==============================================================================
void StandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceIOCallbackWithContext (
    const float* const* inputChannelData, int numInputChannels, float* const* outputChannelData, int numOutputChannels,
    int numSamples, const juce::AudioIODeviceCallbackContext& context)
{
    // Only the channels the device announced at start go on; any others it
    // hands over are left silent.
    const auto ins = juce::jmin (numInputChannels, (int) storedInputChannels.size());
    const auto outs = juce::jmin (numOutputChannels, (int) storedOutputChannels.size());

    // If 2 outputs were announced and 4 arrive, outs is 2 and channels 2 and 3 are cleared here,
    // since the inner callback never sees them.
    for (int channel = outs; channel < numOutputChannels; ++channel)
        if (outputChannelData[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputChannelData[channel], numSamples);

    // Without an announced size nothing could be prepared for this block:
    // whatever the callback leaves is silence, never the device's old data.
    if (maximumSize <= 0)
        for (int channel = 0; channel < outs; ++channel)
            if (outputChannelData[channel] != nullptr)
                juce::FloatVectorOperations::clear (outputChannelData[channel], numSamples);

    // A block that fits goes on with the device's own pointers; the stored arrays are needed only
    // for splitting.
    if (maximumSize <= 0 || numSamples <= maximumSize)
    {
        inner.audioDeviceIOCallbackWithContext (inputChannelData, ins, outputChannelData, outs, numSamples, context);
        return;
    }

    // With a maximum of 512, a block of 1200 samples goes on as 512, 512 and 176, starting at 0,
    // 512 and 1024.
    for (int position = 0; position < numSamples;)
    {
        const auto length = juce::jmin (maximumSize, numSamples - position);

        // A null pointer marks an unused channel and must stay null: with an offset added it would
        // look like a valid one.
        for (int channel = 0; channel < ins; ++channel)
            storedInputChannels[(size_t) channel] =
                inputChannelData[channel] != nullptr ? inputChannelData[channel] + position : nullptr;

        for (int channel = 0; channel < outs; ++channel)
            storedOutputChannels[(size_t) channel] =
                outputChannelData[channel] != nullptr ? outputChannelData[channel] + position : nullptr;

        inner.audioDeviceIOCallbackWithContext (storedInputChannels.data(), ins, storedOutputChannels.data(), outs,
                                                 length, context);
        position += length;
    }
}

void StandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // The array sizes also serve as the channel limits in the callback, so all three values must
    // be set before the inner callback starts.
    maximumSize = device->getCurrentBufferSizeSamples();
    storedInputChannels.resize ((size_t) device->getActiveInputChannels().countNumberOfSetBits());
    storedOutputChannels.resize ((size_t) device->getActiveOutputChannels().countNumberOfSetBits());

    inner.audioDeviceAboutToStart (device);
}

void StandalonePluginHolder::CallbackMaxSizeEnforcer::audioDeviceStopped() { inner.audioDeviceStopped(); }
} // namespace brenvo
