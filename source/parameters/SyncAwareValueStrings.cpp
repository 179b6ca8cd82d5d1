#include "parameters/SyncAwareValueStrings.h"

#include <algorithm>

#include "modulation/MusicalTables.h"
#include "parameters/TimeRanges.h"

namespace ValueStringHelpers
{
namespace
{
    /** The switch's current normalised value; a switch that cannot be found
        reads as 0 (off, LFO mode) rather than failing in a host's call. */
    float readSwitch (juce::AudioProcessorValueTreeState* state, const juce::String& parameterID)
    {
        if (state == nullptr)
            return 0.0f;

        if (auto* parameter = state->getParameter (parameterID))
            return parameter->getValue();

        return 0.0f;
    }

    bool isSyncOn (juce::AudioProcessorValueTreeState* state, const juce::String& syncID)
    {
        return readSwitch (state, syncID) != 0.0f;
    }

    /** LFO or ENV: the mode switch's normalised value truncated, 1 for ENV. */
    bool isEnvMode (juce::AudioProcessorValueTreeState* state, const juce::String& modeID)
    {
        return truncateToInt (readSwitch (state, modeID)) == 1;
    }

    template <std::size_t N>
    juce::String divisionName (const DivisionNameTable<N>& names, float beats)
    {
        if (const auto* name = names.getName (beats))
            return name;

        // Every table value has a name; a value without one shows as its number.
        return juce::String (static_cast<double> (beats));
    }

    /** The entry of a typed division name: the first in ascending beats whose
        name equals the trimmed text in any letter case. */
    const DivisionName* findTypedDivision (const juce::String& text)
    {
        const auto trimmed = text.trim();

        for (const auto& entry : rateDivisionNames)
            if (trimmed.equalsIgnoreCase (entry.name))
                return &entry;

        return nullptr;
    }

    /** The first table position holding exactly these beats, over (n - 1);
        -1 / (n - 1) when the table lacks them. */
    float timeTablePosition (const TimeRanges::Divisions& table, float beats)
    {
        return static_cast<float> (table.values.indexOf (beats)) / static_cast<float> (table.values.size() - 1);
    }

    /** A typed free rate in hertz on the rate law. The logarithm behind it
        reads a negative number's bits as a huge exponent (-1 Hz would become
        the fastest rate), so a rate below 0 reads as 0, the slowest end. */
    float freeRatePosition (const TimeRanges::RateRange& range, const juce::String& text)
    {
        const auto hertz = std::max (0.0f, static_cast<float> (readNumber (text)));
        return finiteOr (range.convertTo0to1 (hertz, false), range.convertTo0to1 (0.0f, false));
    }

    juce::String millisecondsText (float milliseconds)
    {
        return juce::String (truncateToInt (milliseconds)) + " ms";
    }
} // namespace

//==============================================================================
namespace ADSR
{
    StringFromValueFunction envelopeStringFromValue (const juce::String& syncID,
                                                     juce::AudioProcessorValueTreeState* state)
    {
        return [syncID, state] (float value, int) -> juce::String
        {
            const TimeRanges::Modulation::ADSR::Range range;

            if (isSyncOn (state, syncID))
                return divisionName (timeDivisionNames, range.divisions.getBeats (value));

            return millisecondsText (range.convertFrom0to1 (value, true));
        };
    }

    float envelopeValueFromString (const juce::String& text)
    {
        const TimeRanges::Modulation::ADSR::Range range;
        const auto milliseconds = static_cast<float> (readNumber (text.removeCharacters (" ms")));
        return finiteOr (range.convertTo0to1 (milliseconds, true), range.convertTo0to1 (0.0f, true));
    }
} // namespace ADSR

//==============================================================================
namespace Time
{
    StringFromValueFunction delayTimeStringFromValue (const juce::String& syncID,
                                                      juce::AudioProcessorValueTreeState* state)
    {
        return [syncID, state] (float value, int) -> juce::String
        {
            const TimeRanges::Time::Range range;

            if (isSyncOn (state, syncID))
                return divisionName (timeDivisionNames, range.divisions.getBeats (value));

            return millisecondsText (range.convertFrom0to1 (value));
        };
    }

    float delayTimeValueFromString (const juce::String& text)
    {
        const TimeRanges::Time::Range range;
        const auto milliseconds = static_cast<float> (readNumber (text.removeCharacters (" ms")));
        return finiteOr (range.convertTo0to1 (milliseconds), range.convertTo0to1 (0.0f));
    }
} // namespace Time

//==============================================================================
namespace NoiseLFO
{
    StringFromValueFunction rateStringFromValue (const juce::String& syncID,
                                                 juce::AudioProcessorValueTreeState* state)
    {
        return [syncID, state] (float value, int) -> juce::String
        {
            const TimeRanges::RateRange range;

            if (isSyncOn (state, syncID))
                return divisionName (rateDivisionNames, range.divisions.getBeats (value));

            return juce::String (range.convertFrom0to1 (value), 2) + " Hz";
        };
    }

    ValueFromStringFunction rateValueFromString (const juce::String& syncID,
                                                 juce::AudioProcessorValueTreeState* state)
    {
        return [syncID, state] (const juce::String& text) -> float
        {
            const TimeRanges::RateRange range;

            if (isSyncOn (state, syncID))
            {
                const auto* division = findTypedDivision (text);
                return division != nullptr ? range.convertTo0to1 (division->beats, true) : 0.0f;
            }

            return freeRatePosition (range, text);
        };
    }
} // namespace NoiseLFO

//==============================================================================
namespace Complex
{
    StringFromValueFunction lengthStringFromValue (const juce::String& modeID,
                                                   const juce::String& syncID,
                                                   juce::AudioProcessorValueTreeState* state)
    {
        return [modeID, syncID, state] (float value, int) -> juce::String
        {
            const TimeRanges::Modulation::ADSR::Range range;
            const auto envMode = isEnvMode (state, modeID);

            // Both modes name their divisions from the rate names; every time
            // division is among them.
            if (isSyncOn (state, syncID))
            {
                const auto& table = envMode ? range.divisions : range.rateRange.divisions;
                return divisionName (rateDivisionNames, table.getBeats (value));
            }

            if (envMode)
                return juce::String (range.convertFrom0to1 (value, true) / 1000.0f, 2) + " s";

            return juce::String (range.convertFrom0to1 (value, false), 2) + " Hz";
        };
    }

    ValueFromStringFunction lengthValueFromString (const juce::String& modeID,
                                                   const juce::String& syncID,
                                                   juce::AudioProcessorValueTreeState* state)
    {
        return [modeID, syncID, state] (const juce::String& text) -> float
        {
            const TimeRanges::Modulation::ADSR::Range range;
            const auto envMode = isEnvMode (state, modeID);

            if (isSyncOn (state, syncID))
            {
                const auto* division = findTypedDivision (text);

                if (division == nullptr)
                    return 0.0f;

                // "1/16T" is not in the time table: -1/22, clamped to 0 by the parameter.
                return envMode ? timeTablePosition (range.divisions, division->beats)
                               : range.rateRange.convertTo0to1 (division->beats, true);
            }

            if (! envMode)
                return freeRatePosition (range.rateRange, text);

            // ENV mode takes typed text as seconds.
            const auto milliseconds = static_cast<float> (readNumber (text)) * 1000.0f;
            return finiteOr (range.convertTo0to1 (milliseconds, true), range.convertTo0to1 (0.0f, true));
        };
    }
} // namespace Complex
} // namespace ValueStringHelpers
