/*
 * Decides how strongly a button's icon shows and places the icon in its bounds.
 */
#include "editor/controls/IconDrawing.h"

namespace controls
{
float iconOpacity (const juce::Button& button, bool highlighted, bool down) noexcept
{
    // Tested first, so a button pressed under the mouse is drawn at 0.6, not 1.0.
    if (highlighted)
        return 0.6f;

    if (down || button.getToggleState() || button.isEnabled())
        return 1.0f;

    return 0.1f;
}

void drawIconFitted (juce::Graphics& g, const juce::Drawable* icon, juce::Rectangle<float> bounds, float opacity)
{
    if (icon != nullptr)
        icon->drawWithin (g, bounds, juce::RectanglePlacement::centred, opacity);
}

void drawIconReducedToFit (juce::Graphics& g, const juce::Drawable* icon, juce::Rectangle<float> bounds,
                           float opacity)
{
    // A 16 by 16 icon in 32 by 32 bounds keeps its size; a 64 by 64 one is halved.
    if (icon != nullptr)
        icon->drawWithin (g, bounds, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          opacity);
}
} // namespace controls
