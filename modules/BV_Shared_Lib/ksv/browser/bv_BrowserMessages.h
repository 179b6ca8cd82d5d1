#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  brenvo::ksv::BrowserMessages: the texts of the browser's save, rename and
    import alerts, written once. Users and tests read them exactly, so every
    alert of those operations takes its text from here.

    The titles are the alert manager's three kinds; buttons are "Close" for
    a refusal, "Yes"/"No" for a question, and "OK"/"OK & Hide"/"Cancel" for
    the quick-save confirmation. */
namespace brenvo::ksv
{
struct BrowserMessages
{
    static inline const juce::String warning { "WARNING" };
    static inline const juce::String error { "ERROR" };
    static inline const juce::String success { "SUCCESS" };

    static inline const juce::String close { "Close" };
    static inline const juce::String yes { "Yes" };
    static inline const juce::String no { "No" };
    static inline const juce::String ok { "OK" };
    static inline const juce::String okAndHide { "OK & Hide" };
    static inline const juce::String cancel { "Cancel" };

    /** The key the user holds for a quick save, as the texts name it. */
    static inline const juce::String modifierKeyName { "Ctrl" };

    static inline const juce::String renamingTitle { "RENAMING..." };
    static inline const juce::String saveChooserTitle { "Save Patch" };
    static inline const juce::String patchFilePattern { "*.xml" };

    static inline const juce::String invalidPatchName {
        "Use of invalid character detected in patch name. Please edit your patch name."
    };
    static inline const juce::String invalidSaveLocation { "Invalid save location!" };
    static inline const juce::String quickSaveQuestion {
        "This action will overwrite the currently selected patch. Do you want to continue?\n"
        "Select OK & Hide to not show this message again when this plugin is reopened."
    };
    static inline const juce::String addSaveFolderQuestion {
        "Could not find the directory for your newly saved patch. Would you like to add this directory now?\n"
        " This process will rescan all patches."
    };
    static inline const juce::String saveFailed { "Could not save the patch file. Nothing was changed." };
    static inline const juce::String renameFailed { "Could not rename the patch file. The patch was not changed." };

    /** Another entry has this name in this collection. */
    static juce::String duplicateInCollection (const juce::String& name, const juce::String& collection);

    /** Save-as of the loaded patch under its own name and collection. */
    static juce::String alreadyExistsUseQuickSave (const juce::String& modifierKey);

    /** Why a save-as of the form is refused when the library already holds
        an entry of its name and collection (duplicate; invalid for none):
        another patch, or the loaded one (currentPath), which only a quick
        save may overwrite. Empty without a duplicate. */
    static juce::String saveAsDuplicate (const juce::ValueTree& duplicate, const juce::ValueTree& form,
                                         const juce::String& currentPath, const juce::String& modifierKey);

    /** Quick save when the form's name is not the loaded patch's. An empty
        form name shows as one blank. */
    static juce::String quickSaveNameMismatch (const juce::String& currentName, const juce::String& formName,
                                               const juce::String& modifierKey);

    /** A file of that name lies in the folder and may not be replaced. */
    static juce::String patchFileExists (const juce::String& baseName);

    /** A file of that name lies in the folder; the user may replace it. */
    static juce::String patchFileExistsReplace (const juce::String& baseName);

    /** Renaming into a collection that already holds patches of these names. */
    static juce::String collectionNameClashes (const juce::StringArray& names);

    static juce::String collectionMergeQuestion (const juce::String& newName);

    static juce::String collectionFilesNotRewritten (int count, const juce::String& oldName);

    /** The title and text shown when a collection import has finished. */
    struct ImportSummary
    {
        juce::String title, message;
    };

    static ImportSummary importSummary (int imported, int invalid, int duplicates, int failed);
};
} // namespace brenvo::ksv
