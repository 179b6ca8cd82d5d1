#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/YEV_TooltipClient.h"

/*  YEV_IconKnob: a small knob that shows a themed icon inside its arc and
    knows no parameter (the pressure rise and fall times). Its name is also
    its tooltip. The look-and-feel that draws it asks for the icon.
    Message thread only. */
class YEV_IconKnob : public juce::Slider,
                     public YEV_TooltipClient,
                     public YEV_ThemeManager::Listener
{
public:
    YEV_IconKnob (const juce::String& knobName, const juce::String& iconName);
    ~YEV_IconKnob() override;

    void themeChanged (int theme) override;

    const juce::String& getIconName() const noexcept { return iconName; }
    const juce::Drawable* getIcon() const noexcept { return icon.get(); }

private:
    juce::String iconName;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_IconKnob)
};
