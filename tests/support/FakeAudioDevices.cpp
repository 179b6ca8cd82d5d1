#include "FakeAudioDevices.h"

namespace yev::test
{
namespace
{
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& deviceName, const juce::String& typeName, juce::Array<double> availableRates,
                     double fixedRate)
        : AudioIODevice (deviceName, typeName), rates (std::move (availableRates)), reportedRate (fixedRate)
    {
    }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return rates; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double sampleRate, int bufferSize) override
    {
        activeOutputs = outputs;
        rate = reportedRate > 0.0 ? reportedRate : (sampleRate > 0.0 ? sampleRate : rates.getFirst());
        blockSize = bufferSize > 0 ? bufferSize : 512;
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (newCallback != nullptr && callback == nullptr)
        {
            callback = newCallback;
            callback->audioDeviceAboutToStart (this);
        }
    }

    void stop() override
    {
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    ~FakeAudioDevice() override { close(); }

private:
    juce::Array<double> rates;
    double reportedRate, rate = 0.0;
    int blockSize = 512;
    bool opened = false;
    juce::BigInteger activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};
} // namespace

FakeAudioDeviceType::FakeAudioDeviceType (const juce::String& typeName, juce::Array<double> availableRates,
                                          double fixedRate)
    : AudioIODeviceType (typeName), rates (std::move (availableRates)), reportedRate (fixedRate)
{
}

juce::StringArray FakeAudioDeviceType::getDeviceNames (bool) const { return { getTypeName() + " Device" }; }

int FakeAudioDeviceType::getDefaultDeviceIndex (bool) const { return 0; }

int FakeAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    return device != nullptr && device->getName() == getTypeName() + " Device" ? 0 : -1;
}

juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputDeviceName,
                                                        const juce::String& inputDeviceName)
{
    const auto name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    if (name != getTypeName() + " Device")
        return nullptr;

    return new FakeAudioDevice (name, getTypeName(), rates, reportedRate);
}

FakeStandaloneHolder::FakeStandaloneHolder (juce::AudioDeviceManager& deviceManager) : manager (deviceManager)
{
    brenvo::gui::setStandaloneHolderFinder ([this] { return this; });
}

FakeStandaloneHolder::~FakeStandaloneHolder()
{
    brenvo::gui::setStandaloneHolderFinder ({});
}
} // namespace yev::test
