/*
 * Builds the editor's fonts from embedded faces and adapts a font to a width, either by height or
 * by horizontal scale alone.
 */
#include "editor/EditorFonts.h"

#include "gui/bv_EmbeddedFonts.h"

juce::Font makeHitchGroteskFont()
{
    return brenvo::gui::makeFont ("Hitch Grotesk", 20.0f).withPointHeight (20.0f).withExtraKerningFactor (0.02f);
}

juce::Font makeHikasamiFont()
{
    return brenvo::gui::makeFont ("Hikasami", 18.0f, "Bold").withPointHeight (18.0f);
}

juce::Font makeBoundedFont()
{
    return brenvo::gui::makeFont ("Bounded", 40.0f, "Bold").withPointHeight (40.0f);
}

juce::Font fitFontToWidth (juce::Font font, const juce::String& text, float maxWidth, float minimumScale)
{
    const auto width = font.getStringWidthFloat (text);

    // The zero test also keeps the division below valid.
    if (width <= maxWidth || width <= 0.0f)
        return font;

    // Text 200 wide for a maxWidth of 100 asks for 0.5, but a minimumScale of 0.6 wins.
    const auto scale = juce::jmax (minimumScale, juce::jmax (0.0f, maxWidth) / width);
    return font.withHeight (font.getHeight() * scale);
}

juce::Font narrowFontToWidth (juce::Font font, float textWidth, float maxWidth)
{
    if (textWidth <= maxWidth || textWidth <= 0.0f)
        return font;

    font.setHorizontalScale (font.getHorizontalScale() * juce::jmax (0.0f, maxWidth) / textWidth);
    return font;
}
