/*
 * Turns the font resources built into the program into typefaces and makes fonts that sit on them.
 * The constructor loads each row of the face table into the slot of the same index, then wraps the
 * Lato slots with a second face for symbols. makeFont resolves family and style to a face and asks
 * the one shared instance for it, so the first request does the loading.
 */
#include "gui/bv_EmbeddedFonts.h"

#include <BinaryData.h>

#include <optional>

#include "gui/bv_FallbackTypeface.h"

namespace brenvo::gui
{
namespace
{
/** The face that draws what a Lato face lacks (symbols users type, such as
    "♪"): DejaVu covers far more, at a matching weight. None for the DejaVu
    faces themselves. */
std::optional<FontFace> symbolFaceFor (FontFace face)
{
    switch (face)
    {
        case FontFace::latoRegular:
        case FontFace::latoSemibold:
            return FontFace::sansCondensed;
        case FontFace::latoBold:
        case FontFace::latoBlack:
            return FontFace::sansCondensedBold;
        case FontFace::sansCondensed:
        case FontFace::sansCondensedBold:
        case FontFace::serifItalic:
            break;
    }

    return std::nullopt;
}
} // namespace

EmbeddedFonts::EmbeddedFonts()
{
    for (size_t i = 0; i < fontFaceFiles.size(); ++i)
    {
        int size = 0;

        // A resource that is not found leaves its slot null, which the second pass and makeFont
        // both check for.
        if (const auto* data = BinaryData::getNamedResource (fontFaceFiles[i].resourceName, size); data != nullptr && size > 0)
            typefaces[i] = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    // A second pass, so that every plain face is loaded before one is taken as a fallback. The
    // DejaVu slots are never wrapped, so fallbacks do not chain.
    for (size_t i = 0; i < fontFaceFiles.size(); ++i)
        if (const auto symbolFace = symbolFaceFor (fontFaceFiles[i].face))
            if (auto fallback = getTypeface (*symbolFace); fallback != nullptr && typefaces[i] != nullptr)
                typefaces[i] = new FallbackTypeface (typefaces[i], fallback);
}

const EmbeddedFonts& EmbeddedFonts::getInstance()
{
    static const EmbeddedFonts instance;
    return instance;
}

juce::Typeface::Ptr EmbeddedFonts::getTypeface (FontFace face) const
{
    for (size_t i = 0; i < fontFaceFiles.size(); ++i)
        if (fontFaceFiles[i].face == face)
            return typefaces[i];

    return {};
}

juce::Font makeFont (const juce::String& family, float height, const juce::String& style)
{
    const auto face = findFontFace (family.toStdString(), style.toStdString());

    // Without a typeface the caller still gets a usable font of the height asked for.
    if (auto typeface = EmbeddedFonts::getInstance().getTypeface (face))
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}
} // namespace brenvo::gui
