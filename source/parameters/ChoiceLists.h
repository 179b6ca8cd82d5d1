#pragma once

#include <juce_core/juce_core.h>

/** The texts of the stepped (choice) parameters.

    A choice parameter is an integer parameter from 0 to n - 1 whose value is
    the index of its choice. Each list is a value-to-text function object of
    the shape an integer parameter's attributes take, (int value, int maximum
    length) -> text: value i shows element i, any other value an empty text.
    The layout copies a list into each parameter's attributes, so every
    parameter holds a list object of its own; the editor reads `texts` to
    fill its menus. Typed text for a choice is read by the parameter class,
    not here.

    The lists are built on first use and never change; any thread may read
    them afterwards. */
namespace ChoiceLists
{
struct ChoiceList
{
    /** Element `value` of the list, or an empty text outside it. The maximum
        length is ignored. */
    juce::String operator() (int value, int maximumLength = 0) const;

    juce::StringArray texts;
};

const ChoiceList& panModeChoices();
const ChoiceList& voiceModeChoices();
const ChoiceList& noiseTypeChoices();
const ChoiceList& modOscFrequencyModeChoices();
const ChoiceList& prePostChoices();
const ChoiceList& filterRoutingChoices();
const ChoiceList& filterPolesChoices();
const ChoiceList& lfoModeChoices();
const ChoiceList& arpModeChoices();

/** Strictly decreasing note lengths, from "1/1" (4 beats) down to "1/32";
    dotted and triplet are written "d" and "t" in lower case here, unlike the
    upper-case tempo-sync names. */
const ChoiceList& arpRateChoices();

const ChoiceList& arpPlayModeChoices();
const ChoiceList& offOnChoices();
const ChoiceList& timeModeChoices();
} // namespace ChoiceLists
