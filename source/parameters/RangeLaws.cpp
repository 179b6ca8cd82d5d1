/*
 * Maps control positions to parameter values and back with free functions that hold no state, so a
 * result depends only on its arguments. From 0..1, the position is shaped on a logarithmic or
 * decibel scale first, and rounding or clamping follows. The inverses cannot undo that rounding,
 * so a round trip returns the position of the rounded value.
 */
#include "parameters/RangeLaws.h"

#include <algorithm>
#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace RangeLaws
{
float centredLogFrom0To1 (float start, float end, float value)
{
    // Each half is its own exponential through 1, so the two halves meet
    // exactly at the middle of the control.
    float result;

    if (value < 0.5f)
        result = 1.0f / std::exp (std::log (1.0f / start) * (0.5f - value) * 2.0f);
    else
        result = std::exp (std::log (end) * (value - 0.5f) * 2.0f);

    // Clamping follows rounding because the 0.01 grid can step past an end: a start of 0.333
    // rounds to 0.33 and is then put back to 0.333.
    result = std::round (result * 100.0f) / 100.0f;
    return result < start ? start : std::min (result, end);
}

float centredLogTo0To1 (float start, float end, float value)
{
    if (value < 1.0f)
        return 0.5f - (std::log (1.0f / value) / std::log (1.0f / start)) * 0.5f;

    return (std::log (value) / std::log (end)) * 0.5f + 0.5f;
}

float expHalfStepFrom0To1 (float start, float end, float value)
{
    // Doubling before the rounding makes it count half units: 3.3 becomes 6.6, rounds to 7 and
    // returns as 3.5.
    const auto halfSteps = std::round (std::exp (std::log (end / start) * value) * start * 2.0f);
    return std::min (halfSteps * 0.5f, end);
}

float expFrom0To1 (float start, float end, float value)
{
    return start * std::pow (end / start, value);
}

float expTo0To1 (float start, float end, float value)
{
    return std::log (value / start) / std::log (end / start);
}

float splitDecibelFrom0To1 (float start, float end, float value)
{
    // Position 0.25 gives 0.5 x 51 - 60 = -34.5 dB, and 0.75 gives 0.5 x 21 - 9 = 1.5 dB.
    float decibels;

    if (value < 0.5f)
        decibels = (value * 2.0f) * 51.0f - 60.0f;
    else
        decibels = ((value - 0.5f) * 2.0f) * 21.0f - 9.0f;

    return juce::jlimit (start, end, std::pow (10.0f, decibels / 20.0f));
}

float splitDecibelTo0To1 (float start, float end, float value)
{
    juce::ignoreUnused (start, end);

    // 20 / ln 10: the logarithm is single precision, the product double.
    const auto decibels = static_cast<float> (static_cast<double> (std::log (value)) * 8.685889638065035);

    // A gain of 0 arrives here as minus infinity, which the clamp turns into position 0.
    if (decibels < -9.0f)
        return juce::jlimit (0.0f, 1.0f, (decibels + 60.0f) / 51.0f) * 0.5f;

    return juce::jlimit (0.0f, 1.0f, (decibels + 9.0f) / 21.0f) * 0.5f + 0.5f;
}

float bandGainFrom0To1 (float start, float end, float value)
{
    juce::ignoreUnused (start, end);
    return juce::Decibels::decibelsToGain (value * 36.0f - 18.0f);
}

float bandGainTo0To1 (float start, float end, float value)
{
    juce::ignoreUnused (start, end);
    return (juce::Decibels::gainToDecibels (value) + 18.0f) / 36.0f;
}

float log1000From0To1 (float start, float end, float value)
{
    // 6.907755278982138 is ln 1000.
    const auto frequency = static_cast<double> (start) * std::exp (static_cast<double> (value) * 6.907755278982138);
    // With a start of 20, position 0.5 gives about 632.46, returned as 632.
    return static_cast<float> (std::round (std::min (static_cast<double> (end), frequency)));
}

float log1000To0To1 (float start, float end, float value)
{
    juce::ignoreUnused (end);

    // 0.14476482730108392 is 1 / ln 1000.
    return static_cast<float> (std::log ((1.0 / static_cast<double> (start)) * static_cast<double> (value))
                               * 0.14476482730108392);
}

float sqrtExpFrom0To1 (float start, float end, float value)
{
    const auto rounded = std::round (start * std::pow (end / start, std::sqrt (value)));
    return rounded < start ? start : std::min (rounded, end);
}

float sqrtExpTo0To1 (float start, float end, float value)
{
    // Squaring drops the sign, so value must not lie below start.
    const auto exponent = std::log (value / start) / std::log (end / start);
    return exponent * exponent;
}
} // namespace RangeLaws
