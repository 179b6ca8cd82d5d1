#include "gui/bv_EmbeddedFonts.h"

#include <BinaryData.h>

namespace brenvo::gui
{
EmbeddedFonts::EmbeddedFonts()
{
    for (size_t i = 0; i < fontFaceFiles.size(); ++i)
    {
        int size = 0;

        if (const auto* data = BinaryData::getNamedResource (fontFaceFiles[i].resourceName, size); data != nullptr && size > 0)
            typefaces[i] = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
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

    if (auto typeface = EmbeddedFonts::getInstance().getTypeface (face))
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}
} // namespace brenvo::gui
