#pragma once

#include <juce_core/juce_core.h>

/** The text of "Filter B Mode": which responses the multimode filter blends.

    The mode runs through four blends: low-pass to high-pass (0 to 0.5, the
    equal mix at 0.25 being a notch), high-pass to band-pass (0.5 to 0.75)
    and band-pass back to low-pass (0.75 to 1). A pure response shows its
    name ("LP", "NOTCH", "HP", "BP"); a value between shows its blend and how
    far along it is, in whole percent: 0.7 is "HP>BP 80%".

    The parser reads those names and blends, and a plain number as the value
    itself (so a typed 0.7 is 0.7); a text it cannot read gives 0. Stateless,
    any thread (see ValueStringHelpers.h). */
namespace FilterModeText
{
juce::String stringFromValue (float value, int maximumLength);
float valueFromString (const juce::String& text);
} // namespace FilterModeText
