#include "parameters/ValueStringHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <juce_audio_basics/juce_audio_basics.h>

#include "parameters/RangeLaws.h"
#include "parameters/TimeRanges.h"
#include "utilities/bv_SafeNumbers.h"

namespace ValueStringHelpers
{
//==============================================================================
double readNumber (const juce::String& text)
{
    const auto number = brenvo::parseNumberText (text);

    // NaN, infinities and numbers no float can hold would reach a parameter
    // as NaN or infinity; they read like a text without a number.
    if (! (std::abs (number) <= static_cast<double> (std::numeric_limits<float>::max())))
        return 0.0;

    return number;
}

float finiteOr (float result, float fallback) noexcept
{
    return std::isfinite (result) ? result : fallback;
}

int truncateToInt (double value) noexcept
{
    if (std::isnan (value))
        return 0;

    if (value >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    if (value <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();

    return static_cast<int> (value);
}

int roundToIntAwayFromZero (float value) noexcept
{
    return truncateToInt (static_cast<double> (std::round (value)));
}

//==============================================================================
juce::String percentStringFromValue (float value, int)
{
    // Truncated, so 0.999 shows "99 %". A whole percentage that float steps
    // cannot hold exactly (a 0.01 step snapped to 0.1 is 0.099999994, times
    // 100 is 9.9999994) still shows as itself, not as the one below it.
    const auto percent = static_cast<double> (value * 100.0f);
    const auto nearest = std::round (percent);
    return juce::String (truncateToInt (std::abs (percent - nearest) < 1.0e-4 ? nearest : percent)) + " %";
}

float percentValueFromString (const juce::String& text)
{
    return finiteOr (static_cast<float> (readNumber (text)) / 100.0f, 0.0f);
}

//==============================================================================
juce::String curveStringFromValue (float value, int)
{
    return juce::String (roundToIntAwayFromZero (value * 0.25f * 100.0f)) + " %";
}

float curveValueFromString (const juce::String& text)
{
    return finiteOr (static_cast<float> (readNumber (text)) * 4.0f / 100.0f, 0.0f);
}

//==============================================================================
juce::String waveshapeStringFromValue (float value, int)
{
    // The percentage is formed in double and rounded to float before it is
    // printed; printing the double directly could round the other way.
    const auto percent = static_cast<float> (static_cast<double> (value) / 255.0 * 100.0);
    return juce::String (percent, 1) + "%";
}

int waveshapeValueFromString (const juce::String& text)
{
    const auto step = static_cast<float> (readNumber (text)) / 100.0f * 255.0f;
    return std::isfinite (step) ? roundToIntAwayFromZero (step) : 0;
}

//==============================================================================
juce::String evolveStringFromValue (float value, int)
{
    const auto amount = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 18.0f, value);
    return juce::String (juce::roundToInt (static_cast<double> (amount) / 18.0 * 100.0)) + "%";
}

int evolveValueFromString (const juce::String& text)
{
    const auto digits = text.trimEnd().upToFirstOccurrenceOf ("%", false, false).trim();

    if (! digits.containsOnly ("0123456789"))
        return 0;

    // Read like atoi, but saturating: a run of digits too long for an int
    // still means "more than 100 percent", never a wrapped-around number.
    int percent = 0;

    for (auto character : digits)
        percent = std::min (100, percent * 10 + static_cast<int> (character - '0'));

    return juce::roundToInt (percent / 100.0 * 18.0);
}

//==============================================================================
juce::String mixStringFromValue (float value, int)
{
    return juce::String (roundToIntAwayFromZero ((1.0f - value) * 100.0f))
         + "/"
         + juce::String (roundToIntAwayFromZero (value * 100.0f));
}

float mixValueFromString (const juce::String& text)
{
    const auto dryPercent = static_cast<float> (readNumber (text.upToFirstOccurrenceOf ("/", false, false)));
    return finiteOr (1.0f - dryPercent * 0.01f, 1.0f);
}

//==============================================================================
juce::String portamentoStringFromValue (float value, int)
{
    const TimeRanges::Portamento::Range range;
    return juce::String (truncateToInt (range.convertFrom0to1 (value))) + " ms";
}

float portamentoValueFromString (const juce::String& text)
{
    const TimeRanges::Portamento::Range range;
    return finiteOr (range.convertTo0to1 (static_cast<float> (readNumber (text))),
                     range.convertTo0to1 (0.0f));
}

//==============================================================================
juce::String filterFrequencyStringFromValue (float value, int)
{
    const auto v = static_cast<double> (value);
    return juce::String (std::round (v * v * v * v * 21960.0 + 40.0)) + " Hz";
}

float filterFrequencyValueFromString (const juce::String& text)
{
    const auto position = juce::jlimit (0.0f, 1.0f, (static_cast<float> (readNumber (text)) - 40.0f) / 21960.0f);
    return std::pow (position, 0.25f);
}

//==============================================================================
juce::String crossoverStringFromValue (float value, int)
{
    return juce::String (RangeLaws::sqrtExpFrom0To1 (20.0f, 16000.0f, value)) + " Hz";
}

float crossoverValueFromString (const juce::String& text)
{
    const auto hertz = static_cast<float> (readNumber (text.removeCharacters (" Hz")));

    // The squared logarithm would mirror frequencies below 20 Hz back up the
    // scale (1 Hz would read as about 400 Hz, 0 Hz as the top); anything at
    // or below the bottom of the scale is the bottom.
    if (! (hertz > 20.0f))
        return 0.0f;

    return finiteOr (RangeLaws::sqrtExpTo0To1 (20.0f, 16000.0f, hertz), 0.0f);
}

//==============================================================================
juce::String bandFrequencyStringFromValue (float value, int)
{
    return juce::String (RangeLaws::log1000From0To1 (20.0f, 20000.0f, value)) + " Hz";
}

float bandFrequencyValueFromString (const juce::String& text)
{
    const auto hertz = readNumber (text.removeCharacters (" Hz"));

    // 0 Hz and below have no logarithm: they read as the bottom of the scale,
    // where the parameter's clamp puts every frequency below 20 Hz anyway.
    return finiteOr (static_cast<float> (std::log (hertz * 0.05) * 0.14476482730108392), 0.0f);
}

//==============================================================================
juce::String hertzStringFromValue (float value, int)
{
    return juce::String (value) + " Hz";
}

float hertzValueFromString (const juce::String& text)
{
    return static_cast<float> (readNumber (text.removeCharacters (" Hz")));
}

//==============================================================================
juce::String centsStringFromValue (float value, int)
{
    return juce::String (truncateToInt (value)) + "ct";
}

float centsValueFromString (const juce::String& text)
{
    return static_cast<float> (readNumber (text.removeCharacters ("ct")));
}

//==============================================================================
juce::String semitonesStringFromValue (float value, int)
{
    return juce::String (value) + "st";
}

float semitonesValueFromString (const juce::String& text)
{
    return static_cast<float> (readNumber (text.removeCharacters ("st")));
}

//==============================================================================
juce::String qualityStringFromValue (float value, int)
{
    return juce::String (value, 2);
}

float qualityValueFromString (const juce::String& text)
{
    return static_cast<float> (readNumber (text));
}

//==============================================================================
juce::String decibelStringFromValue (float value, int)
{
    return juce::Decibels::toString (juce::Decibels::gainToDecibels (value));
}

float decibelValueFromString (const juce::String& text)
{
    // What a text without a number reads as: 0 dB.
    constexpr float noNumberGain = 1.0f;

    const auto decibels = brenvo::parseNumberText (text);

    // "-INF dB" reads as minus infinity, which is silence like every other
    // level at or below -100 dB.
    if (decibels <= -100.0)
        return 0.0f;

    if (! (decibels <= static_cast<double> (std::numeric_limits<float>::max())))
        return noNumberGain;

    return finiteOr (juce::Decibels::decibelsToGain (static_cast<float> (decibels)), noNumberGain);
}
} // namespace ValueStringHelpers
