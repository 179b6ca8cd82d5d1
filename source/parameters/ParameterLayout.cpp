/*
 * Turns the rows of the parameter table into JUCE parameter objects and hands them over as one
 * layout. createParameterLayout walks the groups and calls createParameter for their rows, which
 * picks the parameter class from the row's kind, takes a float's range from createRange and gets
 * the text functions from floatAttributes or intAttributes. The state pointer is only passed along
 * until the sync-aware text functions are made. A text family that doesn't fit the parameter class
 * trips a debug assertion and falls back to default attributes.
 */
#include "parameters/ParameterLayout.h"

#include "parameters/FilterModeText.h"
#include "parameters/ParameterFloat.h"
#include "parameters/ParameterInt.h"
#include "parameters/RangeLaws.h"
#include "parameters/SyncAwareValueStrings.h"
#include "parameters/ValueStringHelpers.h"

namespace ParameterLayout
{
namespace
{
using ParameterTable::Kind;
using ParameterTable::Law;
using ParameterTable::TextKind;
using State = juce::AudioProcessorValueTreeState;

using Remap = juce::NormalisableRange<float>::ValueRemapFunction;

// Both members have the same type and are filled by position, so two functions swapped in
// functionsOf would still compile and would invert the law.
struct LawFunctions
{
    Remap from0To1;
    Remap to0To1;
};

// Looks up both directions of a law. expHalfStep and exponential share expTo0To1 and differ only
// in how a host position becomes a value. The switch has no default, so a compiler can warn when a
// new law lacks its case.
LawFunctions functionsOf (Law law)
{
    switch (law)
    {
        case Law::expHalfStep:  return { RangeLaws::expHalfStepFrom0To1, RangeLaws::expTo0To1 };
        case Law::centredLog:   return { RangeLaws::centredLogFrom0To1, RangeLaws::centredLogTo0To1 };
        case Law::splitDecibel: return { RangeLaws::splitDecibelFrom0To1, RangeLaws::splitDecibelTo0To1 };
        case Law::bandGain:     return { RangeLaws::bandGainFrom0To1, RangeLaws::bandGainTo0To1 };
        case Law::exponential:  return { RangeLaws::expFrom0To1, RangeLaws::expTo0To1 };
        case Law::none:         break;
    }

    // Reached for Law::none, which createRange filters out beforehand. The empty functions
    // returned here would leave a NormalisableRange linear.
    jassertfalse;
    return {};
}

juce::AudioParameterFloatAttributes floatTexts (ValueStringHelpers::StringFromValueFunction toText,
                                                ValueStringHelpers::ValueFromStringFunction fromText)
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (toText))
                                                .withValueFromStringFunction (std::move (fromText));
}

// Most families use a fixed pair of functions. The four switched ones call factories with the
// switch IDs and the state, because their texts depend on the current setting of another
// parameter.
juce::AudioParameterFloatAttributes floatAttributes (const ParameterTable::Text& text, State* state)
{
    namespace vsh = ValueStringHelpers;

    switch (text.kind)
    {
        case TextKind::none:            return {};
        case TextKind::decibel:         return floatTexts (vsh::decibelStringFromValue, vsh::decibelValueFromString);
        case TextKind::percent:         return floatTexts (vsh::percentStringFromValue, vsh::percentValueFromString);
        case TextKind::curve:           return floatTexts (vsh::curveStringFromValue, vsh::curveValueFromString);
        case TextKind::waveshape:       return floatTexts (vsh::waveshapeStringFromValue, vsh::waveshapeValueFromString);
        case TextKind::mix:             return floatTexts (vsh::mixStringFromValue, vsh::mixValueFromString);
        case TextKind::portamento:      return floatTexts (vsh::portamentoStringFromValue, vsh::portamentoValueFromString);
        case TextKind::filterFrequency: return floatTexts (vsh::filterFrequencyStringFromValue, vsh::filterFrequencyValueFromString);
        case TextKind::filterMode:      return floatTexts (FilterModeText::stringFromValue, FilterModeText::valueFromString);
        case TextKind::bandFrequency:   return floatTexts (vsh::bandFrequencyStringFromValue, vsh::bandFrequencyValueFromString);
        case TextKind::crossover:       return floatTexts (vsh::crossoverStringFromValue, vsh::crossoverValueFromString);
        case TextKind::hertz:           return floatTexts (vsh::hertzStringFromValue, vsh::hertzValueFromString);
        case TextKind::cents:           return floatTexts (vsh::centsStringFromValue, vsh::centsValueFromString);
        case TextKind::semitones:       return floatTexts (vsh::semitonesStringFromValue, vsh::semitonesValueFromString);
        case TextKind::quality:         return floatTexts (vsh::qualityStringFromValue, vsh::qualityValueFromString);

        // Only the value-to-text side is given the sync switch; the parser is one fixed function
        // that gets neither the ID nor the state.
        case TextKind::envelopeTime:
            return floatTexts (vsh::ADSR::envelopeStringFromValue (text.syncID, state),
                               vsh::ADSR::envelopeValueFromString);

        // Here both directions are bound to the mode and sync switches, so typed text is read with
        // the same settings that shape the shown text.
        case TextKind::lfoLength:
            return floatTexts (vsh::Complex::lengthStringFromValue (text.modeID, text.syncID, state),
                               vsh::Complex::lengthValueFromString (text.modeID, text.syncID, state));

        case TextKind::noiseLfoRate:
            return floatTexts (vsh::NoiseLFO::rateStringFromValue (text.syncID, state),
                               vsh::NoiseLFO::rateValueFromString (text.syncID, state));

        case TextKind::delayTime:
            return floatTexts (vsh::Time::delayTimeStringFromValue (text.syncID, state),
                               vsh::Time::delayTimeValueFromString);

        // Named one by one instead of under a default, so that the compiler can report a text
        // family added to the enum without a case here.
        case TextKind::choice:
        case TextKind::evolve:
            break;
    }

    jassertfalse; // an integer text on a float row
    return {};
}

/** Choices get a value-to-text function only: typed text for a choice is
    read by the parameter class. The evolve amount is the one integer with a
    pair. */
juce::AudioParameterIntAttributes intAttributes (const ParameterTable::Row& row)
{
    switch (row.text.kind)
    {
        case TextKind::none:
            return {};

        case TextKind::choice:
            jassert (row.choices != nullptr);
            // The choice list object itself serves as the text function, which is why the pointer
            // must not be null here.
            return juce::AudioParameterIntAttributes().withStringFromValueFunction (*row.choices);

        case TextKind::evolve:
            return juce::AudioParameterIntAttributes()
                .withStringFromValueFunction ([] (int value, int maximumLength)
                                              { return ValueStringHelpers::evolveStringFromValue ((float) value, maximumLength); })
                .withValueFromStringFunction (ValueStringHelpers::evolveValueFromString);

        default:
            break;
    }

    jassertfalse; // a float text on an integer row
    return {};
}
} // namespace

// A law takes precedence: when one is set, interval and skewCentre are ignored. For a skewed range
// of 20 to 10000 with centre 625, JUCE's skew factor is log 0.5 / log (605 / 9980), about 0.247,
// so host position 0.5 gives 625.
juce::NormalisableRange<float> createRange (const ParameterTable::Range& range)
{
    if (range.law != Law::none)
    {
        auto functions = functionsOf (range.law);
        return { range.start, range.end, std::move (functions.from0To1), std::move (functions.to0To1) };
    }

    juce::NormalisableRange<float> linear { range.start, range.end, range.interval };

    // 0 means no skew, so a range cannot be centred on 0 this way. Any other centre has to lie
    // strictly between start and end, as JUCE derives the skew from the logarithm of its
    // proportion.
    if (range.skewCentre != 0.0f)
        linear.setSkewForCentre (range.skewCentre);

    return linear;
}

std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterTable::Row& row, State* owningState)
{
    const juce::ParameterID id { row.id, parameterVersion };

    if (row.kind == Kind::floating)
        return std::make_unique<ParameterFloat> (id, row.name, createRange (row.range), row.defaultValue,
                                                 floatAttributes (row.text, owningState));

    // Integer and choice rows both end up here. The table keeps their limits as floats, so they
    // are rounded back: -2.0, 2.0 and 0.0 become the ints -2, 2 and 0. The interval is not passed
    // on, since an integer parameter steps by 1 anyway.
    return std::make_unique<ParameterInt> (id, row.name,
                                           juce::roundToInt (row.range.start),
                                           juce::roundToInt (row.range.end),
                                           juce::roundToInt (row.defaultValue),
                                           intAttributes (row));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (State* owningState)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& group : ParameterTable::getGroups())
    {
        auto hostGroup = std::make_unique<juce::AudioProcessorParameterGroup> (group.id, group.name, " ");

        for (const auto& row : group.rows)
            hostGroup->addChild (createParameter (row, owningState));

        // The group must be filled before this move, as hostGroup is null afterwards.
        layout.add (std::move (hostGroup));
    }

    return layout;
}
} // namespace ParameterLayout
