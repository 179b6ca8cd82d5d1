#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The patch tree as files and collections carry it: a "patch" root with
    "metadata", "parameter_data", "MODULATORS", "XYPadMappings" and "ArpState".
    Saving starts from createEmptyPatch and appends the engine's parts. */
namespace brenvo::ksv
{
/** "metadata" with name, author, collection, notes, category, types,
    timbres, favourite ("0"), instrument ("YEV") and instrument-version
    ("1.1.0"), in that order. */
juce::ValueTree createDefaultMetadata();

/** "patch" with a default "metadata" and an empty "parameter_data". */
juce::ValueTree createEmptyPatch();
} // namespace brenvo::ksv
