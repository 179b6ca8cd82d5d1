/*
 * Keeps two themed drawables and picks one by toggle state at paint time. Both are loaded on a
 * theme change, so a toggle only needs a repaint and never a reload. Until the first themeChanged
 * both are null.
 */
#include "editor/controls/YEV_DualIconButton.h"

#include "editor/ThemeAssets.h"
#include "editor/controls/IconDrawing.h"

YEV_DualIconButton::YEV_DualIconButton (const juce::String& buttonName, const juce::String& offName,
                                        const juce::String& onName)
    : YEV_IconButton (buttonName, offName),
      offIconName (offName),
      onIconName (onName)
{
}

YEV_DualIconButton::YEV_DualIconButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                        const juce::String& buttonName, const juce::String& offName,
                                        const juce::String& onName)
    : YEV_DualIconButton (buttonName, offName, onName)
{
    // The delegated constructor has already finished the button, so the attachment connects to a
    // complete toggle.
    bindTo (state, parameterID);
}

YEV_DualIconButton::~YEV_DualIconButton() = default;

void YEV_DualIconButton::themeChanged (int theme)
{
    // The base version is not called: it would load the inherited icon, which paintButton here
    // does not draw.
    offIcon = getThemedDrawable (theme, offIconName);
    onIcon = getThemedDrawable (theme, onIconName);
    repaint();
}

void YEV_DualIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    controls::drawIconReducedToFit (g, getShownIcon(), getLocalBounds().toFloat(),
                                    controls::iconOpacity (*this, highlighted, down));
    paintLearnOverlay (g);
}
