#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

/*  YEV_NonMappableIconButton: an icon button of the editor shell, outside
    MIDI learn and the tooltip handler (the header's extend switch).

    The icon buttons of the editor share one drawing rule: the icon is drawn
    at opacity 0.6 while the mouse is over the button, otherwise at 1.0 while
    it is pressed, on or enabled, otherwise (disabled and off) at 0.1;
    centred in the button with its proportions kept. drawIcon is that rule,
    for every icon button to use. Message thread only.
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

    /** The opacity of the common rule for a button in this state. */
    static float getIconOpacity (const juce::Button& button, bool highlighted, bool down);

    /** Draws the icon by the common rule into the button's bounds; with
        onlyScaleDown an icon smaller than the button keeps its size. */
    static void drawIcon (juce::Graphics& g, const juce::Button& button, const juce::Drawable* icon,
                          bool highlighted, bool down, bool onlyScaleDown);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    std::unique_ptr<juce::Drawable> icon;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_NonMappableIconButton)
};
