/*
 * Turns normalised values into times, rates or tempo-table entries, and back. The free path uses
 * one cube law shared by the three Range classes, or the exponential law of RateRange. The synced
 * path goes through Divisions, which snaps a value to a table index and returns its beats;
 * divisionSamples can then turn beats into a length in samples. Nothing here knows whether sync is
 * on, so the caller picks the path.
 */
#include "parameters/TimeRanges.h"

#include <cmath>

#include "parameters/FastApproximations.h"

namespace TimeRanges
{
namespace
{
    juce::Array<float> toFloats (std::initializer_list<double> beats)
    {
        juce::Array<float> result;
        result.ensureStorageAllocated (static_cast<int> (beats.size()));

        for (auto b : beats)
            result.add (static_cast<float> (b));

        return result;
    }

    // The interval is one table step, so 23 entries give 1/22. The guard also keeps the division
    // below away from a zero or negative divisor.
    juce::NormalisableRange<float> makeStepRange (int numValues)
    {
        // An empty or single-entry table has no step to snap to.
        if (numValues < 2)
            return { 0.0f, 1.0f };

        return { 0.0f, 1.0f, 1.0f / static_cast<float> (numValues - 1) };
    }

    // Half the travel covers only an eighth of the span: with 5 to 4000 ms, 0.5 gives 0.125 x 3995
    // + 5 = 504.375 ms.
    float cubeLawFrom0to1 (float v, float minimum, float maximum) noexcept
    {
        return v * v * v * (maximum - minimum) + minimum;
    }

    // A cube root accepts negative input, so a time under the minimum gives a negative position
    // rather than NaN: 0 ms on 5 to 4000 gives about -0.108.
    float cubeLawTo0to1 (float milliseconds, float minimum, float maximum) noexcept
    {
        return std::cbrt ((milliseconds - minimum) / (maximum - minimum));
    }
} // namespace

//==============================================================================
Divisions::Divisions()
    : range (makeStepRange (0))
{
}

// The range is sized from the finished array, so values must stay declared before range in the
// class.
Divisions::Divisions (std::initializer_list<double> beats)
    : values (toFloats (beats)),
      range (makeStepRange (values.size()))
{
}

std::size_t Divisions::getIndex (float normalisedValue) const noexcept
{
    // NaN has to be caught before the cast below, because converting it to an integer is
    // undefined.
    if (values.isEmpty() || std::isnan (normalisedValue))
        return 0;

    const auto lastIndex = static_cast<float> (values.size() - 1);
    // With 23 entries, 0.3 snaps to 7/22 and gives index 7. Rounding before the cast keeps a
    // product just under 7 from being cut to 6.
    return static_cast<std::size_t> (std::round (lastIndex * range.snapToLegalValue (normalisedValue)));
}

float Divisions::getBeats (float normalisedValue) const noexcept
{
    const auto index = getIndex (normalisedValue);
    // An empty table also yields index 0, so this test is what keeps the unchecked read inside the
    // array.
    return index < static_cast<std::size_t> (values.size()) ? values.getUnchecked (static_cast<int> (index)) : 0.0f;
}

// Position in this list is what a normalised value selects, so inserting or moving an entry
// changes the length an existing value stands for.
Divisions makeTimeDivisions()
{
    return { 1.0 / 128.0, 1.0 / 64.0, 1.0 / 32.0, 1.0 / 16.0, 1.0 / 8.0, 1.0 / 4.0,
             3.0 / 8.0, 1.0 / 3.0, 1.0 / 2.0,
             3.0 / 4.0, 2.0 / 3.0, 1.0,
             3.0 / 2.0, 4.0 / 3.0, 2.0,
             3.0, 4.0, 8.0, 16.0, 24.0, 32.0, 48.0, 64.0 };
}

Divisions makeRateDivisions()
{
    return { 64.0, 48.0, 32.0, 24.0, 16.0, 8.0, 4.0, 3.0, 2.0,
             3.0 / 2.0, 4.0 / 3.0, 1.0,
             3.0 / 4.0, 2.0 / 3.0, 1.0 / 2.0,
             3.0 / 8.0, 1.0 / 3.0, 1.0 / 4.0,
             1.0 / 6.0, 1.0 / 8.0, 1.0 / 16.0, 1.0 / 32.0, 1.0 / 64.0, 1.0 / 128.0 };
}

float divisionSamples (float beats, float bpm, float sampleRate) noexcept
{
    // One beat at 120 bpm and 44100 Hz gives 22050 samples. The tempo must be above zero, since a
    // tempo of 0 makes the quotient infinite.
    return std::max (1.0f, std::round (60.0f / bpm * beats * sampleRate));
}

//==============================================================================
RateRange::RateRange()
    : divisions (makeRateDivisions())
{
}

float RateRange::convertFrom0to1 (float normalisedValue) const noexcept
{
    return minimum * fastPow (maximum / minimum, normalisedValue);
}

float RateRange::convertTo0to1 (float value, bool synced) const noexcept
{
    const auto lastIndex = static_cast<float> (divisions.values.size() - 1);

    // The match is on exact floats, so value should be a table entry itself: 1 beat is at index 11
    // and gives 11/23.
    if (synced)
        return static_cast<float> (divisions.values.indexOf (value)) / lastIndex;

    // Each quotient and logarithm is rounded to float before the division:
    // the stored rate defaults are exactly this result.
    const float valueRatio = value / minimum;
    const float rangeRatio = maximum / minimum;
    const auto valueLog = static_cast<float> (fastLog (valueRatio));
    const auto rangeLog = static_cast<float> (fastLog (rangeRatio));
    return valueLog / rangeLog;
}

//==============================================================================
namespace Time
{
    Range::Range()
        : divisions (makeTimeDivisions())
    {
    }

    // The limits come from virtual getters, so a derived range that overrides them changes both
    // directions together.
    float Range::convertFrom0to1 (float normalisedValue) const noexcept
    {
        return cubeLawFrom0to1 (normalisedValue, getMinimum(), getMaximum());
    }

    float Range::convertTo0to1 (float milliseconds) const noexcept
    {
        return cubeLawTo0to1 (milliseconds, getMinimum(), getMaximum());
    }
} // namespace Time

namespace Modulation::ADSR
{
    Range::Range()
        : divisions (makeTimeDivisions())
    {
    }

    // The getters bound only the time branch; the rate branch uses the limits held by rateRange.
    float Range::convertFrom0to1 (float normalisedValue, bool isTime) const noexcept
    {
        if (isTime)
            return cubeLawFrom0to1 (normalisedValue, getMinimum(), getMaximum());

        return rateRange.convertFrom0to1 (normalisedValue);
    }

    float Range::convertTo0to1 (float value, bool isTime) const noexcept
    {
        if (isTime)
            return cubeLawTo0to1 (value, getMinimum(), getMaximum());

        return rateRange.convertTo0to1 (value, false);
    }
} // namespace Modulation::ADSR

namespace Portamento
{
    // With a minimum of 0, position 0.1 gives 10 ms and 0.5 gives 1250 ms.
    float Range::convertFrom0to1 (float normalisedValue) const noexcept
    {
        return cubeLawFrom0to1 (normalisedValue, getMinimum(), getMaximum());
    }

    float Range::convertTo0to1 (float milliseconds) const noexcept
    {
        return cubeLawTo0to1 (milliseconds, getMinimum(), getMaximum());
    }
} // namespace Portamento
} // namespace TimeRanges
