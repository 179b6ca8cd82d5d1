/*
 * Builds the bare trees that a patch starts from, without an undo manager, so making one leaves no
 * undo step.
 */
#include "bv_PatchFormat.h"

#include "bv_KsvIDs.h"

namespace brenvo::ksv
{
juce::ValueTree createDefaultMetadata()
{
    juce::ValueTree metadata (IDs::metadata);

    // Set to empty rather than left out, so a new patch has these properties even before the user
    // enters anything.
    for (const auto* key : { &IDs::name, &IDs::author, &IDs::collection, &IDs::notes,
                              &IDs::category, &IDs::types, &IDs::timbres })
        metadata.setProperty (*key, juce::String(), nullptr);

    metadata.setProperty (IDs::favourite, "0", nullptr);
    metadata.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
    metadata.setProperty (IDs::instrumentVersion, IDs::instrumentVersionText, nullptr);
    return metadata;
}

juce::ValueTree createEmptyPatch()
{
    juce::ValueTree patch (IDs::patch);
    patch.appendChild (createDefaultMetadata(), nullptr);
    patch.appendChild (juce::ValueTree (IDs::parameterData), nullptr);
    return patch;
}
} // namespace brenvo::ksv
