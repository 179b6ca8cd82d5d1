/*
 * Supplies the shared frame colour, frame drawing and title set-up as free functions that keep no
 * state.
 */
#include "editor/modulation/ModSourceLayout.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

namespace modsource
{
juce::Colour borderColour (int theme)
{
    // Every theme but 0 gets the outline, at alpha 0x4C: 76 of 255, about 30 percent.
    return theme == 0 ? juce::Colour (ThemeColours::transparent) : juce::Colour (0xFF383C3Fu).withAlpha ((juce::uint8) 0x4C);
}

void drawBorder (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    // The line is centred on the edge, so it reaches 1 beyond `area`.
    g.drawRoundedRectangle (area, 8.0f, 2.0f);
}

void addTitle (juce::Component& owner, juce::Label& title, const juce::String& text)
{
    title.setName (text + " Title");
    controls::addLabel (owner, title, text);
    title.setJustificationType (juce::Justification::centred);
    title.setFont (makeBoundedFont());
}
} // namespace modsource
