#pragma once

#include "editor/controls/YEV_IconButton.h"

/*  YEV_DualIconButton: an icon button that shows one themed icon while on
    (its "on" icon) and another while off, only ever reduced
    to fit. The bound form is named after its parameter and follows it
    through the framework's button attachment, so a host change flips the
    icon and a click is one gesture and one undo step. Message thread only.
*/
class YEV_DualIconButton : public YEV_IconButton
{
public:
    YEV_DualIconButton (const juce::String& buttonName, const juce::String& offIconName, const juce::String& onIconName);

    YEV_DualIconButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                        const juce::String& buttonName, const juce::String& offIconName, const juce::String& onIconName);

    ~YEV_DualIconButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void themeChanged (int theme) override;

    /** The icon the current state shows. */
    const juce::Drawable* getShownIcon() const noexcept { return getToggleState() ? onIcon.get() : offIcon.get(); }

private:
    juce::String offIconName, onIconName;
    std::unique_ptr<juce::Drawable> offIcon, onIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_DualIconButton)
};
