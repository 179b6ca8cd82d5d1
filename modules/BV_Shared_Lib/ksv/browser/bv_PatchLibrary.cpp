#include "ksv/browser/bv_PatchLibrary.h"

#include <BinaryData.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"

namespace brenvo::ksv
{
PatchLibrary::PatchLibrary (juce::Array<juce::File>& dirs, PatchManager& manager,
                            std::shared_ptr<juce::ValueTree>& gui, AlertHandle alerts)
    : sortButton (BinaryData::sort_svg, (size_t) BinaryData::sort_svgSize, "Sort Patches"),
      refreshButton (BinaryData::refreshclockwise_svg, (size_t) BinaryData::refreshclockwise_svgSize, "Refresh Patches"),
      collectionMenuButton (BinaryData::folder_svg, (size_t) BinaryData::folder_svgSize, "Open Collection Menu"),
      clearSlotsButton (BinaryData::bin_svg, (size_t) BinaryData::bin_svgSize, "Clear All Slots"),
      directories (dirs),
      patchManager (manager),
      metadataLibrary (&manager.getLibrary()),
      guiProperties (gui),
      browserProps (manager.getProps()),
      alertManager (alerts),
      collectionList (IDs::colVT, gui, IDs::colLBState, &manager, &manager.getLibrary(), alerts),
      categoryList (IDs::catVT, gui, IDs::catLBState, &manager, &manager.getLibrary(), alerts),
      typesList (IDs::typeVT, gui, IDs::typLBState, &manager, &manager.getLibrary(), alerts),
      timbresList (IDs::timbreVT, gui, IDs::timLBState, &manager, &manager.getLibrary(), alerts),
      patchList (gui, &manager, &manager.getLibrary(), alerts),
      programChangeList (alerts, &manager)
{
}

PatchLibrary::~PatchLibrary() = default;

void PatchLibrary::updateFonts() {}
void PatchLibrary::rebuildTagLists() {}
void PatchLibrary::rebuildPatchList (bool) {}
void PatchLibrary::selectPreviousPatch() {}
void PatchLibrary::selectNextPatch() {}
void PatchLibrary::selectRandomPatch() {}
void PatchLibrary::sortPatches (int) {}
bool PatchLibrary::launchLegacyPatchesDialogue() { return false; }
juce::ValueTree PatchLibrary::getLibraryTree() { return metadataLibrary->library; }
void PatchLibrary::refreshFromPatchFiles() {}
void PatchLibrary::launchScanLegacyPatchesTask() {}
bool PatchLibrary::launchInvalidPatchesDialogue() { return false; }
void PatchLibrary::updateListboxesAfterSave (juce::ValueTree) {}
void PatchLibrary::reloadFromCache() {}
void PatchLibrary::restoreListStates() {}
void PatchLibrary::showProgramChangeList (bool) {}
void PatchLibrary::confirmClearProgramChanges() {}
juce::Identifier PatchLibrary::getSearchProperty() const { return IDs::name; }
void PatchLibrary::paint (juce::Graphics&) {}
void PatchLibrary::resized() {}
void PatchLibrary::lookAndFeelSet() {}
void PatchLibrary::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) {}
void PatchLibrary::textEditorTextChanged (juce::TextEditor&) {}
void PatchLibrary::libraryChanged (juce::ValueTree&) {}
void PatchLibrary::WhiteBorder::paint (juce::Graphics&) {}
} // namespace brenvo::ksv
