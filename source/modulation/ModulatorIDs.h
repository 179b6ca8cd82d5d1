#pragma once

#include <juce_core/juce_core.h>

/** Keys of the "MODULATORS" tree: one "Slot" per modulation slot. */
namespace ModulatorIDs
{
inline const juce::Identifier slot { "Slot" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier type { "type" };
inline const juce::Identifier transform { "Transform" };
inline const juce::Identifier keytrack { "Keytrack" };
inline const juce::Identifier centre { "centre" };
inline const juce::Identifier pressure { "Pressure" };
inline const juce::Identifier rise { "Rise" };
inline const juce::Identifier fall { "Fall" };
} // namespace ModulatorIDs
