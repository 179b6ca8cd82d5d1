#pragma once

/*  The patch browser's save, rename and import flows: quick save, save-as
    with its chooser, the common save step, renaming a patch, renaming a
    collection (a job behind a thread alert) and the import summary.
    Included at the end of bv_PatchBrowser.h. Message thread, apart from
    renameCollectionTask, which runs on the thread alert's worker.
*/

namespace brenvo::ksv
{
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::doQuickSave()
{
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::doSaveAs()
{
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onSaveAsFileChosen (juce::File chosen)
{
    juce::ignoreUnused (chosen);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
bool PatchBrowser<PL, BB, MD, DM, SM>::savePatchToDirectory (const juce::String& folder, bool quickSave)
{
    juce::ignoreUnused (folder, quickSave);
    return false;
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onAddSavedDirectory()
{
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::renamePatch (const juce::String& oldPath, const juce::String& newPath)
{
    juce::ignoreUnused (oldPath, newPath);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::renameCollection (const juce::String& newName, const juce::String& oldName)
{
    juce::ignoreUnused (newName, oldName);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::renameCollectionTask (brenvo::gui::AlertWithThread* alert)
{
    juce::ignoreUnused (alert);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onCollectionRenamed()
{
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::showImportAlert (int imported, int invalid, int duplicates, int failed)
{
    juce::ignoreUnused (imported, invalid, duplicates, failed);
}
} // namespace brenvo::ksv
