/*
 * Implements the continuous and the whole-number host parameter, each around one atomic
 * denormalised value. A normalised value from the host is dropped when the parameter is locked or
 * the value is NaN; otherwise it is clamped, converted and snapped by the range, stored, and only
 * then passed to noteSnap and valueChanged. Reading goes the other way, from the stored value back
 * to 0 to 1. Text conversion uses the functions given in the attributes, or defaults that the
 * constructors put in their place.
 */
#include "utilities/bv_ProcessorParameter.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "utilities/bv_ApproxEqual.h"
#include "utilities/bv_SafeNumbers.h"

namespace brenvo
{
namespace
{
// NaN fails both comparisons and comes out unchanged, so callers deal with it first.
float clampNormalised (float v) noexcept
{
    return juce::jlimit (0.0f, 1.0f, v);
}

// Starts from seven decimals and drops one for each trailing zero of the interval counted in units
// of 1e-7. An interval of 0.25 gives 2500000, which loses five zeros, so two decimals remain.
int decimalsForInterval (float interval) noexcept
{
    int decimals = 7;

    // A range without an interval is continuous and keeps all seven decimals.
    if (approximatelyEqual (interval, 0.0f))
        return decimals;

    if (approximatelyEqual (interval, std::floor (interval)))
        return 0;

    auto k = std::abs (juce::roundToInt (interval * 1.0e7f));

    // The test on decimals also ends the loop for a k of 0, which would otherwise divide by ten
    // without end.
    while (k % 10 == 0 && decimals > 0)
    {
        --decimals;
        k /= 10;
    }

    return decimals;
}

// The leading decimal integer of the text as atoi reads it, without atoi's
// undefined overflow: out-of-range numbers give the nearest int.
int leadingInteger (const juce::String& text) noexcept
{
    // Text that doesn't begin with a number gives 0, and "12 dB" gives 12. strtol saturates at the
    // limits of long, which may be wider than int, so the result is limited once more.
    const auto parsed = std::strtol (text.toRawUTF8(), nullptr, 10);
    return (int) juce::jlimit ((long) INT_MIN, (long) INT_MAX, parsed);
}
} // namespace

//==============================================================================
ProcessorParameterFloat::ProcessorParameterFloat (const juce::ParameterID& parameterID,
                                                  const juce::String& parameterName,
                                                  juce::NormalisableRange<float> normalisableRange,
                                                  float defaultParameterValue,
                                                  const juce::AudioParameterFloatAttributes& attributes)
    : RangedAudioParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      range (std::move (normalisableRange)),
      value (defaultParameterValue),
      defaultValue (defaultParameterValue),
      stringFromValue (attributes.getStringFromValueFunction()),
      valueFromString (attributes.getValueFromStringFunction())
{
    // The lambda holds its own copy of the range, so it doesn't depend on this object.
    if (! stringFromValue)
        stringFromValue = [r = range] (float v, int maximumLength) { return defaultStringFromValue (r, v, maximumLength); };

    if (! valueFromString)
        valueFromString = [] (const juce::String& text) { return (float) brenvo::parseNumberText (text); };
}

juce::String ProcessorParameterFloat::defaultStringFromValue (const juce::NormalisableRange<float>& r, float v, int maximumLength)
{
    // Large enough for the longest finite float: a sign, 39 digits, the point and seven decimals
    // make 48 characters.
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimalsForInterval (r.interval), (double) v);
    juce::String text (buffer);
    // A maximumLength of 0 or less means no limit. The cut doesn't round: "0.75" limited to three
    // characters becomes "0.7".
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float ProcessorParameterFloat::getValue() const
{
    // The constructor stores the default as given, so the value may be off the grid until the
    // first setValue; snapping here hides that from the host.
    return range.convertTo0to1 (range.snapToLegalValue (value.load (std::memory_order_acquire)));
}

void ProcessorParameterFloat::setValue (float newValue)
{
    // A NaN has no place in the range; the host's previous value stands.
    if (isLocked() || std::isnan (newValue))
        return;

    const auto given = clampNormalised (newValue);
    const auto denormalised = range.snapToLegalValue (range.convertFrom0to1 (given));
    // Stored before valueChanged runs, so an override that reads the parameter back finds the new
    // value.
    value.store (denormalised, std::memory_order_release);

    // A stepped range, or a law that keeps values on a grid (whole hertz,
    // half steps, hundredths), may move the value off the one given.
    noteSnap (given, range.convertTo0to1 (denormalised));

    // Called for every accepted value, even one equal to the value already held.
    valueChanged (denormalised);
}

float ProcessorParameterFloat::getDefaultValue() const
{
    // Snapped as in getValue, so an untouched parameter reports exactly its default.
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue));
}

int ProcessorParameterFloat::getNumSteps() const
{
    return std::numeric_limits<int>::max();
}

bool ProcessorParameterFloat::isDiscrete() const
{
    return false;
}

juce::String ProcessorParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    // NaN is shown as the normalised 0, the start of the range.
    const auto v = std::isnan (normalisedValue) ? 0.0f : normalisedValue;
    return stringFromValue (range.snapToLegalValue (range.convertFrom0to1 (clampNormalised (v))), maximumLength);
}

float ProcessorParameterFloat::getValueForText (const juce::String& text) const
{
    auto parsed = valueFromString (text);

    // The 0 here is denormalised, unlike the one in getText, and is then snapped: a plain range of
    // 20 to 20000 turns it into 20.
    if (! std::isfinite (parsed))
        parsed = 0.0f;

    return range.convertTo0to1 (range.snapToLegalValue (parsed));
}

bool ProcessorParameterFloat::isAutomatable() const
{
    return automatable;
}

const juce::NormalisableRange<float>& ProcessorParameterFloat::getNormalisableRange() const
{
    return range;
}

void ProcessorParameterFloat::valueChanged (float) {}

//==============================================================================
juce::NormalisableRange<float> ProcessorParameterInt::makeIntegerRange (int minimum, int maximum)
{
    // The three functions convert from 0 to 1, convert back and snap, in that order. The check on
    // end avoids a division by zero when both limits are equal.
    juce::NormalisableRange<float> r {
        (float) minimum,
        (float) maximum,
        [] (float start, float end, float v) { return juce::jlimit (start, end, v * (end - start) + start); },
        [] (float start, float end, float v) { return end > start ? juce::jlimit (0.0f, 1.0f, (v - start) / (end - start)) : 0.0f; },
        [] (float start, float end, float v) { return (float) juce::roundToInt (juce::jlimit (start, end, v)); }
    };
    // A range built from functions starts with interval 0. Snapping here doesn't use the interval,
    // but code that asks the range for its step does.
    r.interval = 1.0f;
    return r;
}

// defaultValue is converted through range, so range must stay declared before it in the class.
ProcessorParameterInt::ProcessorParameterInt (const juce::ParameterID& parameterID,
                                              const juce::String& parameterName,
                                              int minimum,
                                              int maximum,
                                              int defaultParameterValue,
                                              const juce::AudioParameterIntAttributes& attributes)
    : RangedAudioParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      range (makeIntegerRange (minimum, maximum)),
      value ((float) defaultParameterValue),
      defaultValue (range.convertTo0to1 ((float) defaultParameterValue)),
      stringFromInt (attributes.getStringFromValueFunction()),
      intFromString (attributes.getValueFromStringFunction())
{
    if (! stringFromInt)
        stringFromInt = [] (int v, int) { return juce::String (v); };

    if (! intFromString)
        intFromString = [] (const juce::String& text) { return leadingInteger (text); };
}

float ProcessorParameterInt::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (value.load (std::memory_order_acquire)));
}

void ProcessorParameterInt::setValue (float newValue)
{
    if (isLocked() || std::isnan (newValue))
        return;

    // In a range of 0 to 4, a given 0.6 converts to 2.4, is stored as 2 and reads back as 0.5;
    // noteSnap records that difference.
    const auto given = clampNormalised (newValue);
    const auto denormalised = range.snapToLegalValue (range.convertFrom0to1 (given));
    value.store (denormalised, std::memory_order_release);
    noteSnap (given, range.convertTo0to1 (denormalised));
    valueChanged (juce::roundToInt (denormalised));
}

float ProcessorParameterInt::getDefaultValue() const
{
    return defaultValue;
}

int ProcessorParameterInt::getNumSteps() const
{
    // Both limits count, so 0 to 4 has five steps.
    return (int) (range.end - range.start) + 1;
}

bool ProcessorParameterInt::isDiscrete() const
{
    return true;
}

juce::String ProcessorParameterInt::getText (float normalisedValue, int maximumLength) const
{
    const auto v = std::isnan (normalisedValue) ? 0.0f : normalisedValue;
    // Rounded after snapping, because the text function takes an int while the range works in
    // floats.
    return stringFromInt (juce::roundToInt (range.snapToLegalValue (range.convertFrom0to1 (clampNormalised (v)))), maximumLength);
}

float ProcessorParameterInt::getValueForText (const juce::String& text) const
{
    // Snapping also limits the typed number: "9" in a range of 0 to 4 becomes 4, returned as 1.0.
    return range.convertTo0to1 (range.snapToLegalValue ((float) intFromString (text)));
}

const juce::NormalisableRange<float>& ProcessorParameterInt::getNormalisableRange() const
{
    return range;
}

void ProcessorParameterInt::valueChanged (int) {}
} // namespace brenvo
