#pragma once

/*  The patch browser's save, rename and import flows: quick save, save-as
    with its chooser, the common save step, renaming a patch, renaming a
    collection (a job behind a thread alert) and the import summary.
    Included at the end of bv_PatchBrowser.h.

    Every flow checks the user's input first and refuses with an alert that
    changes nothing; only then does it write, through the browser's
    replaceable writers (patchSaver, patchRenamer, collectionRewriter), and
    it changes the library, the lists and the form only after the write has
    succeeded. A failed write is reported and leaves everything as it was.

    Message thread, apart from renameCollectionTask, which runs on the thread
    alert's worker and writes files only: it works on copies of the
    collection's entries taken before it starts, and the completion brings
    the library in line with the files that were rewritten.
*/

#include "ksv/browser/bv_BrowserMessages.h"
#include "ksv/browser/bv_CollectionRenameJob.h"
#include "ksv/browser/bv_PatchNameRules.h"
#include "ksv/browser/bv_SaveChooserLauncher.h"

namespace brenvo::ksv
{
template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::doQuickSave()
{
    using Texts = BrowserMessages;
    const auto current = patchManager.getCurrentPatchFile();

    if (current == juce::File() || ! current.existsAsFile())
    {
        doSaveAs();
        return;
    }

    const auto form = saveMenu.formState.createCopy();
    const auto formName = form[IDs::name].toString();
    const auto duplicate = metadataLibrary->findDuplicate (form);

    if (duplicate.isValid() && duplicate[IDs::path].toString() != current.getFullPathName())
    {
        showAlert (Texts::warning, Texts::duplicateInCollection (formName, form[IDs::collection].toString()));
        return;
    }

    const auto currentName = patchManager.getCurrentPatchName();

    if (currentName != formName)
    {
        showAlert (Texts::warning, Texts::quickSaveNameMismatch (currentName, formName, modifierKeyName));
        return;
    }

    // The file the name gives must be the loaded patch's own, or a new one:
    // a quick save never replaces another patch's file.
    const auto folder = current.getParentDirectory();
    const auto target = PatchNameRules::patchFileFor (formName, folder);

    if (target == juce::File())
    {
        showAlert (Texts::warning, Texts::invalidPatchName);
        return;
    }

    if (target != current && target.exists())
    {
        showAlert (Texts::warning, Texts::patchFileExists (formName));
        return;
    }

    auto confirmation = browserProperties->getOrCreateChildWithName (IDs::qsConfirmationState, nullptr);

    if (! (bool) confirmation.getProperty (IDs::state, true))
    {
        savePatchToDirectory (folder.getFullPathName(), true);
        return;
    }

    juce::Component::SafePointer<juce::Component> self (this);
    alertManager->showAlertWithButtons (
        Texts::warning, Texts::quickSaveQuestion,
        [this, self, confirmation, folder] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) mutable {
            if (self == nullptr || button == nullptr)
                return;

            const auto answer = button->getButtonText();

            if (answer == Texts::okAndHide)
                confirmation.setProperty (IDs::state, false, nullptr);

            if (answer == Texts::ok || answer == Texts::okAndHide)
                savePatchToDirectory (folder.getFullPathName(), true);
        },
        { Texts::ok, Texts::okAndHide, Texts::cancel });
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::doSaveAs()
{
    using Texts = BrowserMessages;
    const auto saveFolderPath = saveMenu.saveDirectory;

    if (saveFolderPath.isEmpty() || ! juce::File::isAbsolutePath (saveFolderPath)
        || ! juce::File (saveFolderPath).isDirectory())
    {
        showAlert (Texts::warning, Texts::invalidSaveLocation);
        return;
    }

    const juce::File saveFolder (saveFolderPath);
    const auto form = saveMenu.formState.createCopy();
    const auto formName = form[IDs::name].toString();

    // An empty name is left for the chooser, where the user types one.
    if (! MDL_Manager::isValidFileName (formName)
        || (formName.isNotEmpty() && ! PatchNameRules::isUsablePatchName (formName, saveFolder)))
    {
        showAlert (Texts::warning, Texts::invalidPatchName);
        return;
    }

    if (const auto refusal = Texts::saveAsDuplicate (metadataLibrary->findDuplicate (form), form,
                                                     patchManager.getCurrentPatchFile().getFullPathName(),
                                                     modifierKeyName);
        refusal.isNotEmpty())
    {
        showAlert (Texts::warning, refusal);
        return;
    }

    SaveChooserLauncher::Request request;
    request.title = Texts::saveChooserTitle;
    request.initialFile = saveFolder.getChildFile (formName);
    request.filePattern = Texts::patchFilePattern;
    request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;

    juce::Component::SafePointer<juce::Component> self (this);
    saveChooser = SaveChooserLauncher::launch (request, [this, self] (const juce::File& chosen) {
        if (self != nullptr)
            onSaveAsFileChosen (chosen);
    });
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onSaveAsFileChosen (juce::File chosen)
{
    using Texts = BrowserMessages;

    if (chosen == juce::File() || chosen.getFullPathName().isEmpty())
        return;

    const auto folder = chosen.getParentDirectory();
    const auto baseName = chosen.getFileNameWithoutExtension();

    // The typed name is checked like the form's before anything changes.
    if (! PatchNameRules::isUsablePatchName (baseName, folder))
    {
        showAlert (Texts::warning, Texts::invalidPatchName);
        return;
    }

    auto form = saveMenu.formState.createCopy();
    form.setProperty (IDs::name, baseName, nullptr);

    if (const auto refusal = Texts::saveAsDuplicate (metadataLibrary->findDuplicate (form), form,
                                                     patchManager.getCurrentPatchFile().getFullPathName(),
                                                     modifierKeyName);
        refusal.isNotEmpty())
    {
        showAlert (Texts::warning, refusal);
        return;
    }

    auto saveAs = [this, folder, baseName] {
        // The form takes the chosen folder and name for the save; a failed
        // save gives both back.
        const auto previousFolder = saveMenu.saveDirectory;
        const auto previousName = saveMenu.formState[IDs::name].toString();
        const auto folderPath = folder.getFullPathName();

        saveMenu.saveDirectory = folderPath;
        saveMenu.formState.setProperty (IDs::name, baseName, nullptr);

        if (! savePatchToDirectory (folderPath, false))
        {
            saveMenu.saveDirectory = previousFolder;
            saveMenu.formState.setProperty (IDs::name, previousName, nullptr);
            return;
        }

        if (folderPath != previousFolder)
            directoryMenu.setSaveLocationLabel (folderPath);

        saveMenu.nameBar.setText (baseName, false);
        hideSaveMenu();

        if (directoryMenu.isDirectoryCovered (folder))
            return;

        juce::Component::SafePointer<juce::Component> self (this);
        alertManager->showAlertWithButtons (
            Texts::warning, Texts::addSaveFolderQuestion,
            [this, self] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
                if (self != nullptr && button != nullptr && button->getButtonText() == Texts::yes)
                    onAddSavedDirectory();
            },
            { Texts::yes, Texts::no });
    };

    // The chooser asked about the file it offered; a file the typed name
    // leads to ("Foo" or "Foo.txt" beside "Foo.xml") is asked about here.
    const auto target = PatchNameRules::patchFileFor (baseName, folder);

    if (target != chosen && target.exists())
    {
        juce::Component::SafePointer<juce::Component> self (this);
        alertManager->showAlertWithButtons (
            Texts::warning, Texts::patchFileExistsReplace (baseName),
            [self, saveAs] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
                if (self != nullptr && button != nullptr && button->getButtonText() == Texts::yes)
                    saveAs();
            },
            { Texts::yes, Texts::no });
        return;
    }

    saveAs();
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
bool PatchBrowser<PL, BB, MD, DM, SM>::savePatchToDirectory (const juce::String& folder, bool quickSave)
{
    const auto selectionsBefore = guiProperties->createCopy();

    if (! patchSaver || ! patchSaver (saveMenu.formState.createCopy(), folder, quickSave))
    {
        showAlert (BrowserMessages::error, BrowserMessages::saveFailed);
        return false;
    }

    if (onPatchSaved)
        onPatchSaved();

    metadataLibrary->saveCache();
    libraryPanel.reloadFromCache();
    libraryPanel.updateListboxesAfterSave (selectionsBefore);
    return true;
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onAddSavedDirectory()
{
    directoryMenu.addDirectory (juce::File (saveMenu.saveDirectory));
    libraryPanel.refreshFromPatchFiles();
    hideSaveMenu();
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::renamePatch (const juce::String& oldPath, const juce::String& newPath)
{
    using Texts = BrowserMessages;
    const auto selectionsBefore = guiProperties->createCopy();
    auto entry = metadataLibrary->findEntry (oldPath);

    if (! entry.isValid())
        return;

    const auto request = PatchNameRules::checkPatchRename (entry[IDs::name].toString(), oldPath, newPath);

    if (request.verdict == PatchNameRules::Verdict::unchanged)
        return;

    if (request.verdict == PatchNameRules::Verdict::invalid)
    {
        showAlert (Texts::warning, Texts::invalidPatchName);
        return;
    }

    auto renamed = entry.createCopy();
    renamed.setProperty (IDs::name, request.newName, nullptr);

    if (const auto duplicate = metadataLibrary->findDuplicate (renamed); duplicate.isValid() && duplicate != entry)
    {
        showAlert (Texts::warning, Texts::duplicateInCollection (request.newName, entry[IDs::collection].toString()));
        return;
    }

    // Another file of that name (another collection's patch, or this one's
    // under another case where the file system does not tell case apart)
    // is never replaced.
    const juce::File oldFile (oldPath);

    if (request.target != oldFile && request.target.exists())
    {
        showAlert (Texts::warning, Texts::patchFileExists (request.newName));
        return;
    }

    const auto targetPath = request.target.getFullPathName();

    if (! patchRenamer || ! patchRenamer (renamed, request.target.getParentDirectory().getFullPathName(), oldPath))
    {
        showAlert (Texts::error, Texts::renameFailed);
        return;
    }

    entry.setProperty (IDs::path, targetPath, nullptr);
    entry.setProperty (IDs::name, request.newName, nullptr);
    metadataLibrary->saveCache();

    // Program-change slots that held the patch follow it to its new file,
    // so a program change still loads it.
    if (browserProperties != nullptr)
    {
        for (auto slot : browserProperties->getChildWithName (IDs::progChangeSlots))
        {
            if (slot[IDs::path].toString() == oldPath)
            {
                slot.setProperty (IDs::path, targetPath, nullptr);
                slot.setProperty (IDs::assignedPatch, request.newName, nullptr);
            }
        }
        libraryPanel.getProgramChangeList().repaint();
    }

    libraryPanel.reloadFromCache();
    libraryPanel.updateListboxesAfterSave (selectionsBefore);
    metadataLibrary->setSelected (targetPath, true);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::renameCollection (const juce::String& newName, const juce::String& oldName)
{
    using Texts = BrowserMessages;

    if (! PatchNameRules::isValidCollectionName (newName))
    {
        showAlert (Texts::warning, SM::invalidTagText);
        return;
    }

    if (newName == oldName)
        return;

    juce::Component::SafePointer<juce::Component> self (this);

    auto start = [this, self, newName, oldName] {
        if (self == nullptr)
            return;

        // Everything the job needs is taken here, on the message thread:
        // the view state to restore and copies of the collection's entries.
        newCollectionName = newName;
        oldCollectionName = oldName;
        savedGuiState = guiProperties->createCopy();
        CollectionRenameJob::hold (this, std::make_shared<CollectionRenameJob> (metadataLibrary->library, oldName,
                                                                                newName, collectionRewriter,
                                                                                metadataLibrary->getCacheFile()));

        alertManager->showAlertWithThread (
            Texts::renamingTitle, [this] (brenvo::gui::AlertWithThread* alert) { renameCollectionTask (alert); },
            [this, self] {
                if (self != nullptr)
                    onCollectionRenamed();
            });
    };

    if (! PatchNameRules::hasCollection (metadataLibrary->library, newName))
    {
        start();
        return;
    }

    const auto clashes = PatchNameRules::sharedPatchNames (metadataLibrary->library, oldName, newName);

    if (! clashes.isEmpty())
    {
        showAlert (Texts::warning, Texts::collectionNameClashes (clashes));
        return;
    }

    alertManager->showAlertWithButtons (
        Texts::warning, Texts::collectionMergeQuestion (newName),
        [start] (brenvo::gui::AlertWithButtons*, juce::TextButton* button) {
            if (button != nullptr && button->getButtonText() == Texts::yes)
                start();
        },
        { Texts::yes, Texts::no });
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::renameCollectionTask (brenvo::gui::AlertWithThread* alert)
{
    if (alert == nullptr)
        return;

    if (auto job = CollectionRenameJob::heldBy (this))
        job->run (alert);
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::onCollectionRenamed()
{
    const auto job = CollectionRenameJob::release (this);
    const auto notRewritten = job != nullptr ? job->apply (metadataLibrary->library) : 0;
    metadataLibrary->saveCache();

    libraryPanel.reloadFromCache();
    saveMenu.updateTags();

    // The loaded patch's file now names the new collection: the loaded
    // patch and the form follow, so neither a quick save nor a form filled
    // again from the loaded patch (a reopened editor, a restored session)
    // writes the old name back.
    const auto currentPath = patchManager.getCurrentPatchFile().getFullPathName();
    const bool currentRewritten = job != nullptr && job->getRewritten().contains (currentPath);

    if (currentRewritten)
        patchManager.editCurrentMetadata ([this] (juce::ValueTree& metadata) {
            metadata.setProperty (IDs::collection, newCollectionName, nullptr);
        });

    if (currentRewritten && saveMenu.formState[IDs::collection].toString() == oldCollectionName)
    {
        auto& formCollections = saveMenu.collectionList;

        if (const auto item = formCollections.findItemWithText (newCollectionName); item.isValid())
            formCollections.selectItem (formCollections.listTree.indexOf (item), true);

        saveMenu.formState.setProperty (IDs::collection, newCollectionName, nullptr);
    }

    auto& collections = libraryPanel.getCollectionList();
    const auto renamedItem = collections.findItemWithText (newCollectionName);

    if (renamedItem.isValid())
        savedGuiState.setProperty (IDs::colLBState, juce::Array<juce::var> { collections.listTree.indexOf (renamedItem) },
                                   nullptr);

    libraryPanel.updateListboxesAfterSave (savedGuiState);
    libraryPanel.getPatchList().showCurrentEntry();

    if (notRewritten > 0)
        showAlert (BrowserMessages::error, BrowserMessages::collectionFilesNotRewritten (notRewritten, oldCollectionName));
}

template <typename PL, typename BB, typename MD, typename DM, typename SM>
void PatchBrowser<PL, BB, MD, DM, SM>::showImportAlert (int imported, int invalid, int duplicates, int failed)
{
    const auto summary = BrowserMessages::importSummary (imported, invalid, duplicates, failed);
    juce::Component::SafePointer<juce::Component> self (this);

    alertManager->showAlertWithButtons (
        summary.title, summary.message,
        [this, self] (brenvo::gui::AlertWithButtons*, juce::TextButton*) {
            if (self != nullptr)
                libraryPanel.refreshFromPatchFiles();
        },
        { BrowserMessages::close });
}
} // namespace brenvo::ksv
