#pragma once

#include <juce_core/juce_core.h>

/*  Keys of the patch browser's view state ("GUIProperties") and of its list
    trees, defined once. The view state lives only in memory, kept by the
    patch manager for as long as the processor lives. */
namespace brenvo::ksv::IDs
{
// View state
inline const juce::Identifier guiProperties { "GUIProperties" };
inline const juce::Identifier addCollectionVisible { "addCollectionVisible" };
inline const juce::Identifier saveMenuVisible { "saveMenuVisible" };
inline const juce::Identifier searchBarText { "searchBarText" };
inline const juce::Identifier showProgChange { "showProgChange" };
inline const juce::Identifier colLBState { "colLBState" };
inline const juce::Identifier catLBState { "catLBState" };
inline const juce::Identifier typLBState { "typLBState" };
inline const juce::Identifier timLBState { "timLBState" };
inline const juce::Identifier patchLBState { "patchLBState" };
inline const juce::Identifier colEditLBState { "colEditLBState" };
inline const juce::Identifier catEditLBState { "catEditLBState" };
inline const juce::Identifier typEditLBState { "typEditLBState" };
inline const juce::Identifier timEditLBState { "timEditLBState" };
inline const juce::Identifier auditionModeActive { "auditionModeActive" };
inline const juce::Identifier ivtState { "IVT_State" };

// List trees and their items
inline const juce::Identifier colVT { "Col_VT" };
inline const juce::Identifier catVT { "Cat_VT" };
inline const juce::Identifier typeVT { "Type_VT" };
inline const juce::Identifier timbreVT { "Timbre_VT" };
inline const juce::Identifier patchVT { "Patch_VT" };
inline const juce::Identifier listItem { "PatchLibraryListItem" };
inline const juce::Identifier listData { "ListData" };
inline const juce::Identifier colOrder { "colOrder" };
inline const juce::Identifier multidrag { "multidrag" };
inline const juce::Identifier multidragVT { "multidragVT" };

/** The catch-all row of every tag list. */
inline const juce::String allItem { "ALL" };
} // namespace brenvo::ksv::IDs
