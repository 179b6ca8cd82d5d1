/*
 * Translates a filter mode position from 0 to 1 into text and back, with both directions sharing
 * the tables of blends and names. Percentages are rounded to whole numbers, so a value can shift
 * slightly on its way through the text.
 */
#include "parameters/FilterModeText.h"

#include <array>
#include <cmath>

#include "parameters/ValueStringHelpers.h"

namespace FilterModeText
{
namespace
{
struct Blend
{
    const char* from;
    const char* to;
    float start, end;
};

// The blends must stay adjoining and ascending: stringFromValue takes the first whose end is not
// below the value.
constexpr std::array<Blend, 3> blends { {
    { "LP", "HP", 0.0f, 0.5f },
    { "HP", "BP", 0.5f, 0.75f },
    { "BP", "LP", 0.75f, 1.0f },
} };

struct Named
{
    const char* name;
    float value;
};

// The pure responses; "LP" reads back as 0.
constexpr std::array<Named, 4> names { { { "LP", 0.0f }, { "NOTCH", 0.25f }, { "HP", 0.5f }, { "BP", 0.75f } } };
} // namespace

juce::String stringFromValue (float value, int)
{
    const auto v = juce::jlimit (0.0f, 1.0f, ValueStringHelpers::finiteOr (value, 0.0f));

    for (const auto& blend : blends)
    {
        if (v > blend.end)
            continue;

        // For 0.6 this is 0.1 / 0.25, shown as "HP>BP 40%".
        const auto percent = (int) std::lround ((v - blend.start) / (blend.end - blend.start) * 100.0f);

        if (percent <= 0)
            return blend.from;

        if (percent >= 100)
            return blend.to;

        // Only the LP to HP blend, the one starting at 0, has a named middle.
        if (blend.start == 0.0f && percent == 50)
            return "NOTCH";

        return juce::String (blend.from) + ">" + blend.to + " " + juce::String (percent) + "%";
    }

    return "LP";
}

float valueFromString (const juce::String& typed)
{
    const auto text = typed.trim().toUpperCase();

    for (const auto& named : names)
        if (text == named.name)
            return named.value;

    for (const auto& blend : blends)
    {
        const auto prefix = juce::String (blend.from) + ">" + blend.to;

        if (text.startsWith (prefix))
        {
            // A share of 40 in HP to BP gives 0.5 + 0.4 * 0.25 = 0.6.
            const auto share = (float) ValueStringHelpers::readNumber (text.substring (prefix.length())) / 100.0f;
            return blend.start + juce::jlimit (0.0f, 1.0f, share) * (blend.end - blend.start);
        }
    }

    // Other text is read as the position itself, not a percentage, and is not limited here.
    return (float) ValueStringHelpers::readNumber (text);
}
} // namespace FilterModeText
