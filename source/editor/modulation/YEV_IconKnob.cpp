/*
 * Reloads the drawable for the knob's fixed icon name whenever the theme changes; getIcon()
 * returns null until themeChanged() has first run.
 */
#include "editor/modulation/YEV_IconKnob.h"

#include "editor/ThemeAssets.h"

YEV_IconKnob::YEV_IconKnob (const juce::String& knobName, const juce::String& themedIconName)
    : juce::Slider (knobName),
      YEV_TooltipClient (static_cast<juce::Slider&> (*this)),
      iconName (themedIconName)
{
    setTooltipText (knobName);
}

YEV_IconKnob::~YEV_IconKnob() = default;

void YEV_IconKnob::themeChanged (int theme)
{
    icon = getThemedDrawable (theme, iconName);
    repaint();
}
