#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "gui/bv_StandaloneHolder.h"

namespace yev::test
{
/** A device type with one stereo output device that opens at once and runs
    no thread. The device reports the rate it was asked for, or a fixed one
    when `reportedRate` is set (a rate the device need not list). */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (const juce::String& typeName, juce::Array<double> rates = { 44100.0, 48000.0 },
                                  double reportedRate = 0.0);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    juce::Array<double> rates;
    double reportedRate;
};

/** The standalone holder the settings body finds, over a test's device
    manager; registered for its lifetime. */
class FakeStandaloneHolder : public brenvo::gui::StandaloneHolder
{
public:
    explicit FakeStandaloneHolder (juce::AudioDeviceManager& manager);
    ~FakeStandaloneHolder() override;

    juce::AudioDeviceManager& getDeviceManager() override { return manager; }
    juce::Array<ChannelPair> getChannelConfiguration() const override { return configuration; }
    juce::Value& getShouldMuteInput() override { return muteInput; }
    bool getProcessorHasPotentialFeedbackLoop() const override { return feedbackLoop; }

    juce::Array<ChannelPair> configuration;
    juce::Value muteInput { juce::var (false) };
    bool feedbackLoop = false;

private:
    juce::AudioDeviceManager& manager;
};
} // namespace yev::test
