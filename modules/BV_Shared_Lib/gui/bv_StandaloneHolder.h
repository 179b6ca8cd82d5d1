#pragma once

#include <functional>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

/*  What the audio and MIDI section of the settings dialogue needs of the
    standalone program's holder: its device manager, its preferred channel
    configuration, its mute-input value and whether the processor could feed
    its output back into its input.

    The standalone program registers a finder at start; the settings body asks
    it for the holder each time it is built. Without a finder (plug-in builds,
    tests that register none) there is no holder and no section.
*/
namespace brenvo::gui
{
class StandaloneHolder
{
public:
    struct ChannelPair
    {
        int inputs = 0, outputs = 0;
    };

    virtual ~StandaloneHolder() = default;

    virtual juce::AudioDeviceManager& getDeviceManager() = 0;

    /** The preferred input/output channel counts; empty when none is set. */
    virtual juce::Array<ChannelPair> getChannelConfiguration() const = 0;

    /** Whether audio input is muted (saved with the device setup). */
    virtual juce::Value& getShouldMuteInput() = 0;

    /** True when the processor has both inputs and outputs. */
    virtual bool getProcessorHasPotentialFeedbackLoop() const = 0;
};

using StandaloneHolderFinder = std::function<StandaloneHolder*()>;

/** Registers (or, with an empty function, removes) the process's finder.
    Message thread only. */
void setStandaloneHolderFinder (StandaloneHolderFinder finder);

/** The holder of the running standalone program, or nullptr. */
StandaloneHolder* findStandaloneHolder();
} // namespace brenvo::gui
