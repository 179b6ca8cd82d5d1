#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_utils/juce_audio_utils.h>

#include "BareProcessor.h"
#include "FakeAudioDevices.h"
#include "WindowHost.h"
#include "standalone/bv_StandaloneFilterWindow.h"

namespace yev::test
{
/** Sets the framework's record of the plug-in client in use for a scope
    (the standalone holder sets it to Standalone and leaves it so). */
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type)
        : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    }
    ~ScopedWrapperType() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous; }

    juce::AudioProcessor::WrapperType previous;
};

/** A small processor for the standalone layer's tests: records every block
    (its length, where its first output channel starts, the first input
    sample), every state it is given and when it is destroyed; it writes 0.25
    into every output sample. With inputs it has a stereo input bus. Its
    editor is the framework's generic one over one parameter, "Gain". */
class ProbeProcessor : public BareProcessor
{
public:
    struct Block
    {
        int numSamples = 0;
        const float* firstOutput = nullptr;
        float firstInput = 0.0f;
    };

    explicit ProbeProcessor (bool withInputs = false, std::function<void()> onDestroyed = {});
    ~ProbeProcessor() override;

    const juce::String getName() const override { return "Probe"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int size) override;

    std::vector<Block> blocks;
    std::vector<juce::MemoryBlock> statesGiven;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    juce::AudioParameterFloat* gain = nullptr;

private:
    std::function<void()> onDestroyed;
};

/** The standalone window on the desktop, over the given device types (the
    platform's own when empty) and processor factory, with the display held
    for this process while it lives. The settings dialogue finds it. The
    window's quit only records that it was asked. */
class TestStandaloneWindow
{
public:
    TestStandaloneWindow (juce::PropertySet* settings, brenvo::StandalonePluginHolder::Replacements replacements);
    ~TestStandaloneWindow();

    brenvo::StandaloneFilterWindow& window() const noexcept { return *filterWindow; }
    brenvo::StandalonePluginHolder& holder() const noexcept { return *filterWindow->getPluginHolder(); }
    juce::AudioDeviceManager& manager() const noexcept { return holder().deviceManager; }

    /** Deletes the window (its holder saves the device setup). */
    void close();

    int quitRequests = 0;

private:
    ScopedWrapperType wrapperType { juce::PluginHostType::jucePlugInClientCurrentWrapperType };
    ScopedDisplayLock displayLock;
    std::unique_ptr<brenvo::StandaloneFilterWindow> filterWindow;
};

/** Replacements of fake device types named as given and a probe processor. */
brenvo::StandalonePluginHolder::Replacements fakeDevicesAndProbe (juce::StringArray typeNames,
                                                                  FakeAudioDevice::Setup setup = {});
} // namespace yev::test
