#pragma once

/*  brenvo::StandalonePluginHolder: the standalone program's host for its one
    processor.

    It creates the processor with the standalone wrapper type, opens an audio
    device through its device manager (no inputs, two outputs for this
    instrument), feeds device blocks and the MIDI of every enabled MIDI input
    to the processor through its player, and keeps the device setup and the
    processor state in the program's settings file:
        "audioSetup"      the device manager's state ("DEVICESETUP", with the
                          enabled MIDI inputs), written when the holder goes;
        "shouldMuteInput" the mute-input value, written when the holder goes;
        "filterState"     the processor state in base 64, written by the
                          window on close and on a system quit request.

    Threads: construction, destruction and every state call run on the
    message thread. The device thread runs the callbacks; the block-size
    enforcer in front of them cuts device blocks down to the size the device
    announced at start, so the processor never sees a longer block. MIDI
    inputs write into the player's MIDI message collector from their own
    threads. The mute flag is atomic. No device at all is a normal state: the
    device manager stays empty and no callback runs. */

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_utils/juce_audio_utils.h>

namespace brenvo
{
class StandalonePluginHolder : public juce::AudioIODeviceCallback, private juce::Value::Listener
{
public:
    struct PluginInOuts
    {
        short numIns, numOuts;
    };

    /** What a test may put in place of the program's own parts. Both are used
        before the device manager is initialised. */
    struct Replacements
    {
        /** Makes the processor; empty: the program's createPluginFilter. */
        std::function<std::unique_ptr<juce::AudioProcessor>()> createProcessor;

        /** The device types the device manager offers; empty: the framework's
            own for the platform (ALSA and JACK here). */
        std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes;
    };

    StandalonePluginHolder (juce::PropertySet* settingsToUse, bool takeOwnershipOfSettings = true,
                            const juce::String& preferredDefaultDeviceName = {},
                            const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                            const juce::Array<PluginInOuts>& channels = {}, Replacements replacements = {});

    ~StandalonePluginHolder() override;

    //==============================================================================
    virtual void createPlugin();
    virtual void deletePlugin();

    void startPlaying();
    void stopPlaying();

    /** "filterState": the processor's state in base 64. */
    void savePluginState();
    void reloadPluginState();

    /** "audioSetup" and "shouldMuteInput". */
    void saveAudioDeviceState();
    void reloadAudioDeviceState (bool enableAudioInput, const juce::String& preferredDefaultDeviceName,
                                 const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions);

    int getNumInputChannels() const;
    int getNumOutputChannels() const;

    juce::Value& getMuteInputValue() noexcept { return shouldMuteInput; }
    bool getProcessorHasPotentialFeedbackLoop() const noexcept { return processorHasPotentialFeedbackLoop; }

    juce::PropertySet* getSettings() const noexcept { return settings.get(); }

    //==============================================================================
    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                           float* const* outputChannelData, int numOutputChannels, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    //==============================================================================
    /** Splits device blocks longer than the size announced at start. Without
        a positive announced size it passes blocks through whole, and it never
        passes more channels than the device announced. */
    class CallbackMaxSizeEnforcer : public juce::AudioIODeviceCallback
    {
    public:
        explicit CallbackMaxSizeEnforcer (juce::AudioIODeviceCallback& callbackIn) : inner (callbackIn) {}

        void audioDeviceIOCallbackWithContext (const float* const* inputChannelData, int numInputChannels,
                                               float* const* outputChannelData, int numOutputChannels,
                                               int numSamples,
                                               const juce::AudioIODeviceCallbackContext& context) override;
        void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
        void audioDeviceStopped() override;

        int getMaximumSize() const noexcept { return maximumSize; }

    private:
        juce::AudioIODeviceCallback& inner;
        int maximumSize = 0;
        std::vector<const float*> storedInputChannels;
        std::vector<float*> storedOutputChannels;
    };

    //==============================================================================
    juce::OptionalScopedPointer<juce::PropertySet> settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    juce::Array<PluginInOuts> channelConfiguration;

    // Set by createPlugin: a processor with inputs and outputs could feed
    // its output back into its input through the device.
    bool processorHasPotentialFeedbackLoop = true;
    std::atomic<bool> muteInput { true };
    juce::Value shouldMuteInput;
    juce::AudioBuffer<float> emptyBuffer;
    std::unique_ptr<juce::AudioDeviceManager::AudioDeviceSetup> options;

private:
    void valueChanged (juce::Value& value) override;

    std::function<std::unique_ptr<juce::AudioProcessor>()> createProcessor;
    CallbackMaxSizeEnforcer maxSizeEnforcer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};
} // namespace brenvo
