#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string_view>

/*  The colours the editor's themes share between code and images. Each pair
    holds the dark theme's colour (theme 0) and the light theme's (theme 1);
    any other theme number reads as transparent black, so a component given a
    wrong theme draws nothing rather than a wrong colour.

    The asset renderer includes this header too: the style file names these
    pairs ("@text", "@orangeAccent"...) instead of repeating their values, so
    an icon drawn in `orangeAccent` is the same orange the code paints with.
    Plain constants, usable from any thread, never written.
*/
namespace ThemeColours
{
struct Pair
{
    juce::uint32 dark;
    juce::uint32 light;

    juce::Colour operator[] (int theme) const noexcept
    {
        if (theme == 0)
            return juce::Colour (dark);

        if (theme == 1)
            return juce::Colour (light);

        return juce::Colour (0x00000000u);
    }
};

inline constexpr Pair text { 0xFFA8AFB2, 0xFF383C3F };
inline constexpr Pair textAlt { 0xFFA8AFB2, 0xFFCED6D9 };
inline constexpr Pair blueAccent { 0xFF6E94B8, 0xFF5D87AE };
inline constexpr Pair orangeAccent { 0xFFE0A84D, 0xFFE9940A };
inline constexpr Pair oscPadX { 0xFFC1BB69, 0xFFFBF160 };
inline constexpr Pair oscPadY { 0xFF4DACA3, 0xFF2EC4B6 };
inline constexpr Pair filterPadX { 0xFF9D78C2, 0xFFC68DFF };
inline constexpr Pair filterPadY { 0xFFC36A6A, 0xFFEF6363 };
inline constexpr Pair yellow { 0xFFB6B157, 0xFFFCF34F };
inline constexpr Pair purple { 0xFF8A61B5, 0xFFBB73FF };
inline constexpr Pair modStripBackground { 0xFF101010, 0xFFBFC9CD };
inline constexpr Pair switchBackground { 0xFF212224, 0xFF383C3F };
inline constexpr Pair presetMenuText { 0xFF383C3F, 0xFFCED6D9 };
inline constexpr Pair presetMenuBackground { 0xFF383C3F, 0xFFCED6D9 };
inline constexpr Pair fixedDark { 0xFF383C3F, 0xFF383C3F };

/** The graphs' dark-theme fill and the line renderer's line colour. */
inline constexpr juce::uint32 transparent = 0x00000000;


struct NamedPair
{
    const char* name;
    Pair pair;
};

/** Every pair by its name, for the style file's "@name" references. */
inline constexpr std::array<NamedPair, 14> allPairs { {
    { "text", text },
    { "textAlt", textAlt },
    { "blueAccent", blueAccent },
    { "orangeAccent", orangeAccent },
    { "oscPadX", oscPadX },
    { "oscPadY", oscPadY },
    { "filterPadX", filterPadX },
    { "filterPadY", filterPadY },
    { "yellow", yellow },
    { "purple", purple },
    { "modStripBackground", modStripBackground },
    { "switchBackground", switchBackground },
    { "presetMenuText", presetMenuText },
    { "fixedDark", fixedDark },
} };

/** The pair of that name, or null. */
inline const Pair* findPair (std::string_view name) noexcept
{
    for (const auto& named : allPairs)
        if (name == named.name)
            return &named.pair;

    return nullptr;
}
} // namespace ThemeColours

/** The colour of an XY-pad slot (13 oscillator pad X, 14 its Y, 15 filter
    pad X, 16 its Y) in a theme; red for any other slot, so a control given
    a wrong slot shows it. */
inline juce::Colour getPadSlotColour (int slotType, int theme) noexcept
{
    switch (slotType)
    {
        case 13: return ThemeColours::oscPadX[theme];
        case 14: return ThemeColours::oscPadY[theme];
        case 15: return ThemeColours::filterPadX[theme];
        case 16: return ThemeColours::filterPadY[theme];
        default: return juce::Colour (0xFFFF0000u);
    }
}
