#pragma once

#include <juce_core/juce_core.h>

#include "FactoryPatchDesigns.h"

namespace factory
{
/** Builds a design's patch from a fresh engine and writes it as
    "<name>.xml" into the folder. Returns an empty string, or what went wrong
    (an unknown parameter ID, a value outside its range, a failed write), so
    a typo in the designs stops the build instead of shipping a wrong sound. */
juce::String writeFactoryPatch (const PatchDesign& design, const juce::File& folder);
} // namespace factory
