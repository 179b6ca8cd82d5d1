#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <juce_audio_devices/juce_audio_devices.h>

namespace yev::test
{
/** A device that opens at once and runs no thread: the test drives its
    callback block by block with process(). */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    struct Setup
    {
        juce::Array<double> rates { 44100.0, 48000.0 };
        double reportedRate = 0.0;            // a fixed rate the device need not list; 0: the rate asked for
        std::optional<int> announcedSize;     // the buffer size it announces; unset: the size asked for
        int numInputs = 0;                    // input channels ("In 1", "In 2", ...)
    };

    FakeAudioDevice (const juce::String& deviceName, const juce::String& typeName, Setup setup,
                     std::function<void (FakeAudioDevice*)> onDestroyed);
    ~FakeAudioDevice() override;

    /** Runs the callback once with numSamples per channel: every input channel
        holds inputValue; extraOutputs more output channels than the device
        opened are handed over too. Returns the output the callback left. */
    const juce::AudioBuffer<float>& process (int numSamples, float inputValue = 0.0f, int extraOutputs = 0);
    const juce::AudioBuffer<float>& getLastInput() const noexcept { return inputBuffer; }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return setup.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double sampleRate,
                       int bufferSize) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* newCallback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    Setup setup;
    std::function<void (FakeAudioDevice*)> onDestroyed;
    double rate = 0.0;
    int blockSize = 512;
    bool opened = false;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::AudioBuffer<float> inputBuffer, outputBuffer;
};

/** A device type with one device, "<type name> Device", or none at all. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (const juce::String& typeName, juce::Array<double> rates = { 44100.0, 48000.0 },
                                  double reportedRate = 0.0);
    FakeAudioDeviceType (const juce::String& typeName, FakeAudioDevice::Setup setup, bool hasDevice = true);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    /** The device of this type that exists now, if any. */
    FakeAudioDevice* getDevice() const noexcept { return device; }

private:
    FakeAudioDevice::Setup setup;
    bool hasDevice = true;
    FakeAudioDevice* device = nullptr;
};
} // namespace yev::test
