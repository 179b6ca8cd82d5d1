#pragma once

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_NonMappableIconButton.h"

/*  YEV_NonMappableDualIconButton: a two-icon switch of the editor shell (the
    header's "Extend Button"): the on icon while its toggle state is on, the
    off icon otherwise. Both are themed icons, loaded when the theme manager
    tells the theme; until then the button draws nothing. Icons are only
    ever scaled down. Not part of MIDI learn. Message thread only.
*/
class YEV_NonMappableDualIconButton : public YEV_NonMappableIconButton,
                                      public YEV_ThemeManager::Listener
{
public:
    YEV_NonMappableDualIconButton (const juce::String& name, const juce::String& offIconName,
                                   const juce::String& onIconName);
    ~YEV_NonMappableDualIconButton() override;

    void themeChanged (int theme) override;

    const juce::String& getOffIconName() const noexcept { return offIconName; }
    const juce::String& getOnIconName() const noexcept { return onIconName; }
    const juce::Drawable* getOffIcon() const noexcept { return offIcon.get(); }
    const juce::Drawable* getOnIcon() const noexcept { return onIcon.get(); }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::String offIconName, onIconName;
    std::unique_ptr<juce::Drawable> offIcon, onIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_NonMappableDualIconButton)
};
