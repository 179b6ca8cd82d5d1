#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

/*  YEV_NonMappableIconButton: an icon button of the editor shell, outside
    MIDI learn and the tooltip handler (the header's extend switch).

    It draws by the icon buttons' common rule (IconDrawing.h): the icon
    centred with its proportions kept, its opacity telling what the button
    is doing. Message thread only.
*/
class YEV_NonMappableIconButton : public juce::Button
{
public:
    explicit YEV_NonMappableIconButton (const juce::String& name);
    ~YEV_NonMappableIconButton() override;

    /** Binds the toggle state to a boolean or choice parameter. */
    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    void setIcon (std::unique_ptr<juce::Drawable> newIcon);
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> icon;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_NonMappableIconButton)
};
