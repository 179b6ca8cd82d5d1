#pragma once

#include "bv_AudioDeviceSelectorComponent.h"
#include "standalone/bv_StandalonePluginHolder.h"

namespace brenvo::gui
{
/** The standalone program's audio and MIDI section of the settings dialogue:
    the device selector, and the feedback-loop mute for a processor that has
    both inputs and outputs. Listens to the user settings for
    "activeMidiChannel" and moves the channel box (without writing back). */
class AudioMidiSettingsWindow : public juce::Component, public juce::ValueTree::Listener
{
public:
    AudioMidiSettingsWindow (StandalonePluginHolder& holder, juce::AudioDeviceManager& deviceManager,
                             int maxInputChannels, int maxOutputChannels);

    AudioDeviceSelectorComponent& getDeviceSelector() noexcept { return deviceSelector; }
    juce::ToggleButton& getMuteButton() noexcept { return muteButton; }

    /** The selector's height, plus the feedback-loop row when it shows. */
    int getRecommendedHeight() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    StandalonePluginHolder& holder;
    AudioDeviceSelectorComponent deviceSelector;
    juce::Label feedbackLabel { "Feedback Loop:", "Feedback Loop:" };
    juce::ToggleButton muteButton { "Mute audio input" };
    bool isResizing = false;

    bool showsFeedbackRow() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioMidiSettingsWindow)
};
} // namespace brenvo::gui
