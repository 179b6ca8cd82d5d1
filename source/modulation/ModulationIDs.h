#pragma once

#include <juce_core/juce_core.h>

/** Keys of a parameter's "MODULATION" element, the only child of its "PARAM"
    element in patches and host state. */
namespace ModulationIDs
{
inline const juce::Identifier modulation { "MODULATION" };
inline const juce::Identifier mapping { "MAPPING" };
inline const juce::Identifier modBypass { "mod_bypass" };
inline const juce::Identifier sourceId { "source_id" };
inline const juce::Identifier sourceAmount { "source_amount" };
} // namespace ModulationIDs
