#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "bv_AudioMidiSettingsWindow.h"
#include "bv_PluginSettingsComponent.h"

namespace brenvo::gui
{
/** The settings dialogue's body: in the standalone program the audio and
    MIDI section of its holder, then the rows of settings. */
class PluginSettingsWindow : public juce::Component
{
public:
    /** The section is built only when runsStandalone is true and the
        standalone program's window is on the desktop. */
    PluginSettingsWindow (std::shared_ptr<juce::ValueTree> settings,
                          const std::vector<PluginSettingsComponent::Setting>& settingsList,
                          juce::AudioProcessor* processor, bool runsStandalone);
    ~PluginSettingsWindow() override;

    PluginSettingsComponent& getRows() noexcept { return rows; }
    AudioMidiSettingsWindow* getAudioMidiSection() const noexcept { return audioMidiSection.get(); }
    std::shared_ptr<juce::ComboBox> getChannelBox() const noexcept { return channelBox; }

    /** The height that shows everything: the rows and the section. */
    int getContentHeight() const;

    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    juce::AudioProcessor* processor;
    PluginSettingsComponent rows;
    std::unique_ptr<AudioMidiSettingsWindow> audioMidiSection;
    std::shared_ptr<juce::ComboBox> channelBox;
    std::shared_ptr<juce::ValueTree> settings;

    void buildAudioMidiSection (StandalonePluginHolder& holder);
    void placeRows();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettingsWindow)
};
} // namespace brenvo::gui
