#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The drawing rule the editor's icon buttons share: the icon's opacity
    says what the button is doing, and the icon is fitted, centred, into the
    button. Message thread. */
namespace controls
{
/** 0.6 under the mouse; else 1.0 while pressed, on or enabled; else 0.1. */
float iconOpacity (const juce::Button& button, bool highlighted, bool down) noexcept;

/** Draws the icon (if any) fitted into the bounds, centred, aspect kept. */
void drawIconFitted (juce::Graphics& g, const juce::Drawable* icon, juce::Rectangle<float> bounds, float opacity);

/** Draws the icon (if any) centred in the bounds, reduced to fit but never
    enlarged. */
void drawIconReducedToFit (juce::Graphics& g, const juce::Drawable* icon, juce::Rectangle<float> bounds,
                           float opacity);
} // namespace controls
