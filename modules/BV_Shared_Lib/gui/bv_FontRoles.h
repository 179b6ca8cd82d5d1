#pragma once

#include <array>
#include <cstddef>
#include <string_view>

/*  Which of our embedded faces stands in for each font family the editor
    asks for. The families are the names the drawing code uses; the faces are
    free fonts from Debian's packages (fonts-dejavu-extra, fonts-lato), built
    into the program as named resources. One table serves the editor (through
    EmbeddedFonts) and the asset renderer, so text drawn into an image and
    text drawn by code come from the same face.

    Header-only and free of JUCE, so the renderer can include it without the
    program's resources.
*/
namespace brenvo::gui
{
enum class FontFace
{
    sansCondensed,
    sansCondensedBold,
    serifItalic,
    latoRegular,
    latoSemibold,
    latoBold,
    latoBlack
};

struct FontFaceFile
{
    FontFace face;
    const char* fileName;     // as installed by the Debian package
    const char* resourceName; // its named resource (file name without '-', '.' as '_')
};

inline constexpr std::array<FontFaceFile, 7> fontFaceFiles { {
    { FontFace::sansCondensed, "DejaVuSansCondensed.ttf", "DejaVuSansCondensed_ttf" },
    { FontFace::sansCondensedBold, "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensedBold_ttf" },
    { FontFace::serifItalic, "DejaVuSerif-Italic.ttf", "DejaVuSerifItalic_ttf" },
    { FontFace::latoRegular, "Lato-Regular.ttf", "LatoRegular_ttf" },
    { FontFace::latoSemibold, "Lato-Semibold.ttf", "LatoSemibold_ttf" },
    { FontFace::latoBold, "Lato-Bold.ttf", "LatoBold_ttf" },
    { FontFace::latoBlack, "Lato-Black.ttf", "LatoBlack_ttf" },
} };

struct FontRole
{
    const char* family; // as the drawing code asks for it
    const char* style;
    FontFace face;
};

/** Family and style asked for -> our face. A family's first row is the face
    it gets for a style the table does not list. */
inline constexpr std::array<FontRole, 13> fontRoles { {
    { "Oswald", "Regular", FontFace::sansCondensed },         // titles, buttons, labels, combos
    { "Oswald", "SemiBold", FontFace::sansCondensedBold },    // browser headers
    { "Oswald", "Bold", FontFace::sansCondensedBold },
    { "Sintony", "Regular", FontFace::latoRegular },          // messages, menus, header, footer
    { "Sintony", "Bold", FontFace::latoBold },
    { "Hitch Grotesk", "Regular", FontFace::sansCondensed },  // every value text
    { "Hikasami", "Bold", FontFace::latoBold },               // every label
    { "Bounded", "Bold", FontFace::latoBlack },               // panel titles
    { "Gilroy-Bold", "Regular", FontFace::latoSemibold },     // popup menus, combos, scale display
    { "Athelas", "Italic", FontFace::serifItalic },
    { "Intan", "Regular", FontFace::latoRegular },
    // What users type (patch names, notes, tags, collections, authors) may
    // hold any symbol: the DejaVu faces cover far more of it than Lato.
    { "User Text", "Regular", FontFace::sansCondensed },
    { "User Text", "Bold", FontFace::sansCondensedBold },
} };

/** The face for a family unknown to the table. */
inline constexpr FontFace fallbackFontFace = FontFace::latoRegular;

namespace detail
{
constexpr bool equalIgnoringCase (std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;

    for (std::size_t i = 0; i < a.size(); ++i)
    {
        auto lower = [] (char c) { return (c >= 'A' && c <= 'Z') ? (char) (c - 'A' + 'a') : c; };

        if (lower (a[i]) != lower (b[i]))
            return false;
    }

    return true;
}
} // namespace detail

/** The face for a family and style: the exact row, else the family's first
    row, else the fallback face. Case does not matter. */
constexpr FontFace findFontFace (std::string_view family, std::string_view style)
{
    const FontRole* firstOfFamily = nullptr;

    for (const auto& role : fontRoles)
    {
        if (! detail::equalIgnoringCase (role.family, family))
            continue;

        if (detail::equalIgnoringCase (role.style, style))
            return role.face;

        if (firstOfFamily == nullptr)
            firstOfFamily = &role;
    }

    return firstOfFamily != nullptr ? firstOfFamily->face : fallbackFontFace;
}

constexpr const FontFaceFile& fontFaceFile (FontFace face)
{
    for (const auto& file : fontFaceFiles)
        if (file.face == face)
            return file;

    return fontFaceFiles[0];
}
} // namespace brenvo::gui
