#pragma once

#include <juce_core/juce_core.h>

/*  Keys of the patch library, defined once. Patch files, the library cache,
    collection files and the browser's stored properties all use these names,
    so they are fixed: "QsConfimationState" keeps its spelling because it is
    already in users' properties files. */
namespace brenvo::ksv::IDs
{
// Patch files
inline const juce::Identifier patch { "patch" };
inline const juce::Identifier metadata { "metadata" };
inline const juce::Identifier parameterData { "parameter_data" };
inline const juce::Identifier modulators { "MODULATORS" };
inline const juce::Identifier xyPadMappings { "XYPadMappings" };
inline const juce::Identifier arpState { "ArpState" };

// Metadata properties, in the order a new patch writes them
inline const juce::Identifier name { "name" };
inline const juce::Identifier author { "author" };
inline const juce::Identifier collection { "collection" };
inline const juce::Identifier notes { "notes" };
inline const juce::Identifier category { "category" };
inline const juce::Identifier types { "types" };
inline const juce::Identifier timbres { "timbres" };
inline const juce::Identifier favourite { "favourite" };
inline const juce::Identifier instrument { "instrument" };
inline const juce::Identifier instrumentVersion { "instrument-version" };
inline const juce::Identifier alpha { "alpha" };
inline const juce::Identifier macroLabel1 { "macro_label1" };
inline const juce::Identifier macroLabel2 { "macro_label2" };
inline const juce::Identifier macroLabel3 { "macro_label3" };
inline const juce::Identifier macroLabel4 { "macro_label4" };

// Library
inline const juce::Identifier path { "path" };
inline const juce::Identifier selected { "selected" };
inline const juce::Identifier mdLib { "MD_LIB" };
inline const juce::Identifier patchEntry { "Patch" };
inline const juce::Identifier collectionFile { "BRENVO_COLLECTION" };

// Browser properties
inline const juce::Identifier ksvProps { "KSV_Props" };
inline const juce::Identifier progChangeSlots { "ProgChangeSlots" };
inline const juce::Identifier andOrStates { "AndOrStates" };
inline const juce::Identifier qsConfirmationState { "QsConfimationState" };
inline const juce::Identifier progChangeOverwriteState { "ProgChangeOverwriteState" };
inline const juce::Identifier patchSortState { "PatchSortState" };
inline const juce::Identifier searchBarState { "SearchBarState" };
inline const juce::Identifier lastDirectorySaved { "LastDirectorySaved" };
inline const juce::Identifier globalDirectoryList { "GlobalDirectoryList" };
inline const juce::Identifier assignedPatch { "assigned_patch" };
inline const juce::Identifier typeAndFilterState { "typeAndFilterState" };
inline const juce::Identifier timbreAndFilterState { "timbreAndFilterState" };
inline const juce::Identifier state { "state" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier props { "props" };

/** The product every patch, collection and library entry must name. */
inline const juce::String instrumentName { "YEV" };
inline const juce::String instrumentVersionText { "1.1.0" };
/** The text of a program-change slot that holds no patch. */
inline const juce::String emptySlot { "Empty" };
} // namespace brenvo::ksv::IDs
