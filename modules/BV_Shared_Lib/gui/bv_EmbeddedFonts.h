#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

#include "gui/bv_FontRoles.h"

/*  The program's own fonts. Every face of the role table is created once
    from the named resources, on first use (never during static
    initialisation: the plug-in is a library a host loads and unloads), and
    kept for the life of the process.

    A font made by family name alone would be resolved through the default
    look-and-feel and JUCE's typeface cache, and on Linux a face created from
    memory is not findable by name, so such a font silently becomes a system
    face. Every font of a family the editor names therefore comes from
    makeFont, which builds it on the embedded typeface itself. Styles are
    separate faces: never make a table font bold or italic afterwards.

    Call from the message thread.
*/
namespace brenvo::gui
{
class EmbeddedFonts
{
public:
    /** The process's faces, created on the first call. */
    static const EmbeddedFonts& getInstance();

    /** The typeface of one face (null only when its resource is missing). */
    juce::Typeface::Ptr getTypeface (FontFace face) const;

private:
    EmbeddedFonts();

    std::array<juce::Typeface::Ptr, fontFaceFiles.size()> typefaces;
};

/** A font of the given family and style (see bv_FontRoles.h) and height,
    on its embedded typeface. */
juce::Font makeFont (const juce::String& family, float height, const juce::String& style = "Regular");
} // namespace brenvo::gui
