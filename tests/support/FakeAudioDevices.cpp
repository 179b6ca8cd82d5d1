/*
 * Imitates sound hardware without a thread. The type hands out a device by name, open() settles
 * its active channels, rate and block size, start() attaches a callback, and process() then runs
 * that callback on the calling thread. stop() detaches the callback, and both close() and the
 * destructor go through it. The type keeps a non-owning pointer to the device it created last,
 * which the device's destructor clears through the function it was given.
 */
#include "FakeAudioDevices.h"

namespace yev::test
{
FakeAudioDevice::FakeAudioDevice (const juce::String& deviceName, const juce::String& deviceTypeName, Setup deviceSetup,
                                  std::function<void (FakeAudioDevice*)> whenDestroyed)
    : AudioIODevice (deviceName, deviceTypeName), setup (std::move (deviceSetup)), onDestroyed (std::move (whenDestroyed))
{
}

FakeAudioDevice::~FakeAudioDevice()
{
    // Comes first so that a callback still attached gets audioDeviceStopped() before the owner
    // hears that the device is going.
    close();
    if (onDestroyed)
        onDestroyed (this);
}

juce::StringArray FakeAudioDevice::getInputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < setup.numInputs; ++i)
        names.add ("In " + juce::String (i + 1));
    return names;
}

juce::String FakeAudioDevice::open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double sampleRate,
                                    int bufferSize)
{
    activeInputs = inputs;
    // Drops requested channels the device lacks. With numInputs 1 and bits 0 and 1 asked for, the
    // range starts at bit 1 and only bit 0 stays. An empty request has highest bit -1, so the
    // length is 0.
    activeInputs.setRange (setup.numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1), false);
    activeOutputs = outputs;
    activeOutputs.setRange (2, juce::jmax (0, activeOutputs.getHighestBit() + 1), false);
    // A fixed rate wins over the request, and a request of 0 falls back to the first listed rate,
    // 44100 with the default setup.
    rate = setup.reportedRate > 0.0 ? setup.reportedRate : (sampleRate > 0.0 ? sampleRate : setup.rates.getFirst());
    blockSize = setup.announcedSize.has_value() ? *setup.announcedSize : (bufferSize > 0 ? bufferSize : 512);
    opened = true;
    return {};
}

void FakeAudioDevice::close()
{
    stop();
    opened = false;
}

void FakeAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    // A second start() while a callback is attached is ignored; stop() has to come first.
    if (newCallback != nullptr && callback == nullptr)
    {
        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }
}

void FakeAudioDevice::stop()
{
    // The member is emptied before the call, so isPlaying() is already false inside
    // audioDeviceStopped() and a repeated stop() notifies nobody.
    if (auto* old = std::exchange (callback, nullptr))
        old->audioDeviceStopped();
}

const juce::AudioBuffer<float>& FakeAudioDevice::process (int numSamples, float inputValue, int extraOutputs)
{
    const auto numIns = activeInputs.countNumberOfSetBits();
    const auto numOuts = activeOutputs.countNumberOfSetBits() + extraOutputs;

    inputBuffer.setSize (numIns, numSamples);
    for (int c = 0; c < numIns; ++c)
        juce::FloatVectorOperations::fill (inputBuffer.getWritePointer (c), inputValue, numSamples);

    outputBuffer.setSize (numOuts, numSamples);
    // A channel the callback leaves unwritten shows up as 12345 in the result, as does the whole
    // buffer when no callback is attached.
    for (int c = 0; c < numOuts; ++c)
        juce::FloatVectorOperations::fill (outputBuffer.getWritePointer (c), 12345.0f, numSamples); // stale data

    if (callback != nullptr)
        callback->audioDeviceIOCallbackWithContext (inputBuffer.getArrayOfReadPointers(), numIns,
                                                    outputBuffer.getArrayOfWritePointers(), numOuts, numSamples, {});

    return outputBuffer;
}

//==============================================================================
FakeAudioDeviceType::FakeAudioDeviceType (const juce::String& deviceTypeName, juce::Array<double> availableRates,
                                          double fixedRate)
    : FakeAudioDeviceType (deviceTypeName, FakeAudioDevice::Setup { std::move (availableRates), fixedRate, {}, 0 })
{
}

FakeAudioDeviceType::FakeAudioDeviceType (const juce::String& deviceTypeName, FakeAudioDevice::Setup deviceSetup,
                                          bool withDevice)
    : AudioIODeviceType (deviceTypeName), setup (std::move (deviceSetup)), hasDevice (withDevice)
{
}

juce::StringArray FakeAudioDeviceType::getDeviceNames (bool wantInputNames) const
{
    juce::ignoreUnused (wantInputNames);
    if (! hasDevice)
        return {};

    return { getTypeName() + " Device" };
}

int FakeAudioDeviceType::getDefaultDeviceIndex (bool) const { return hasDevice ? 0 : -1; }

int FakeAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* d, bool) const
{
    return d != nullptr && d->getName() == getTypeName() + " Device" ? 0 : -1;
}

juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputDeviceName,
                                                        const juce::String& inputDeviceName)
{
    const auto name = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;
    if (! hasDevice || name != getTypeName() + " Device")
        return nullptr;

    // The caller owns the device, but the lambda holds this type, so the type must outlive it. The
    // comparison keeps a newer device's pointer intact when an older one is destroyed later.
    device = new FakeAudioDevice (name, getTypeName(), setup, [this] (FakeAudioDevice* gone) {
        if (device == gone)
            device = nullptr;
    });
    return device;
}
} // namespace yev::test
