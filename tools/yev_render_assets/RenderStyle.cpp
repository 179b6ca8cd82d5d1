/*
 * Turns the style's JSON into palettes, geometry values and two typefaces that the drawing code
 * looks up by name. Loading reports trouble as returned text, while a later lookup of an unknown
 * name throws, so a missing entry shows only when something draws with it. Loading appends to the
 * palettes, so it is meant to run once per object.
 */
#include "RenderStyle.h"

#include "editor/ThemeColours.h"

#include <stdexcept>

namespace render
{
namespace
{
// Changes colour only on success. Six digits get full alpha, so "#102030" becomes 0xFF102030;
// eight digits carry alpha first, so "#80102030" has alpha 0x80.
bool parseColour (const juce::String& text, int theme, juce::Colour& colour)
{
    if (text.startsWith ("@"))
    {
        const auto* pair = ThemeColours::findPair (text.substring (1).toStdString());

        if (pair != nullptr)
            colour = (*pair)[theme];

        return pair != nullptr;
    }

    const auto hex = text.substring (1);

    if (! text.startsWith ("#") || ! hex.containsOnly ("0123456789abcdefABCDEF") || (hex.length() != 6 && hex.length() != 8))
        return false;

    colour = juce::Colour ((juce::uint32) hex.getHexValue64() | (hex.length() == 6 ? 0xFF000000u : 0u));
    return true;
}
} // namespace

juce::Colour Palette::operator() (const juce::String& name) const
{
    const auto found = colours.find (name);

    if (found == colours.end())
        throw std::runtime_error (("the style has no colour \"" + name + "\" in " + folder).toStdString());

    return found->second;
}

// Palettes are stored in the order of themes, and each keeps its position as its index. The first
// bad entry ends the load, with the palettes before it already stored.
juce::String RenderStyle::load (const juce::File& styleFile, const juce::File& fontFolder, const juce::StringArray& themes)
{
    juce::var style;

    if (const auto result = juce::JSON::parse (styleFile.loadFileAsString(), style); result.failed() || ! style.isObject())
        return "cannot read the style " + styleFile.getFullPathName() + ": " + result.getErrorMessage();

    for (int theme = 0; theme < themes.size(); ++theme)
    {
        const auto entries = style["palettes"][juce::Identifier (themes[theme])];

        if (auto* object = entries.getDynamicObject(); object == nullptr)
            return "the style has no palette " + themes[theme];

        Palette palette;
        palette.theme = theme;
        palette.folder = themes[theme];

        for (const auto& entry : entries.getDynamicObject()->getProperties())
        {
            juce::Colour colour;

            if (! parseColour (entry.value.toString(), theme, colour))
                return "bad colour " + entry.name.toString() + " = " + entry.value.toString() + " in " + themes[theme];

            palette.colours[entry.name.toString()] = colour;
        }

        palettes.push_back (palette);
    }

    // A style without a geometry object passes here; the first call of geometry then throws.
    if (auto* object = style["geometry"].getDynamicObject())
        geometryValues = object->getProperties();

    juce::String error;
    // Both faces share one error text, which loadFace writes only on failure. A good title face
    // therefore does not hide a bad label face, and if both fail the title's message remains.
    labelFace = loadFace (style["fonts"]["label"], fontFolder, error);
    titleFace = loadFace (style["fonts"]["title"], fontFolder, error);
    return error;
}

double RenderStyle::geometry (const juce::String& name) const
{
    if (const auto* value = geometryValues.getVarPointer (juce::Identifier (name)))
        return (double) *value;

    throw std::runtime_error (("the style has no geometry value \"" + name + "\"").toStdString());
}

juce::Typeface::Ptr RenderStyle::loadFace (const juce::var& role, const juce::File& fontFolder, juce::String& error)
{
    const auto face = brenvo::gui::findFontFace (role["family"].toString().toStdString(), role["style"].toString().toStdString());
    const auto file = fontFolder.getChildFile (brenvo::gui::fontFaceFile (face).fileName);

    auto data = std::make_unique<juce::MemoryBlock>();

    if (! file.loadFileAsData (*data) || data->isEmpty())
    {
        error = "cannot read the font " + file.getFullPathName();
        return {};
    }

    auto typeface = juce::Typeface::createSystemTypefaceFor (data->getData(), data->getSize());
    // Keeps the font's bytes alive as long as the style. The block is held by pointer, so its
    // address stays put when the vector grows.
    fontData.push_back (std::move (data));
    return typeface;
}
} // namespace render
