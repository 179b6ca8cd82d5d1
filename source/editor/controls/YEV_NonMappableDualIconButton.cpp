/*
 * Chooses between two themed drawables each time the button paints. The names are fixed at
 * construction, while themeChanged replaces both drawables. Painting goes through the base class's
 * drawIcon, not through its single icon member.
 */
#include "editor/controls/YEV_NonMappableDualIconButton.h"

#include "editor/ThemeAssets.h"

YEV_NonMappableDualIconButton::YEV_NonMappableDualIconButton (const juce::String& name,
                                                              const juce::String& offName,
                                                              const juce::String& onName)
    : YEV_NonMappableIconButton (name),
      offIconName (offName),
      onIconName (onName)
{
}

YEV_NonMappableDualIconButton::~YEV_NonMappableDualIconButton()
{
    onIcon.reset();
    offIcon.reset();
}

void YEV_NonMappableDualIconButton::themeChanged (int theme)
{
    // Both are reloaded, shown or not, because a later toggle only selects and never loads.
    offIcon = getThemedDrawable (theme, offIconName);
    onIcon = getThemedDrawable (theme, onIconName);
    repaint();
}

void YEV_NonMappableDualIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawIcon (g, *this, getToggleState() ? onIcon.get() : offIcon.get(), highlighted, down, true);
}
