/*
 * Builds the alert texts whose wording depends on the case at hand, by joining fixed English
 * phrases with the names, modifier key and counts passed in. The functions keep no state and show
 * nothing themselves, so they can be called in any order. An empty string from saveAsDuplicate
 * means that there is nothing to refuse.
 */
#include "bv_BrowserMessages.h"

#include "ksv/bv_KsvIDs.h"

namespace brenvo::ksv
{
juce::String BrowserMessages::duplicateInCollection (const juce::String& name, const juce::String& collection)
{
    return "A patch with name '" + name + "' already exists in the Collection '" + collection
           + "'.\nPlease choose another name";
}

juce::String BrowserMessages::alreadyExistsUseQuickSave (const juce::String& modifierKey)
{
    return "This patch already exists. To overwrite a patch, please " + modifierKey
           + "-click on the save button/icon to Quick Save";
}

// Compares paths, not names, to tell the two refusals apart. If the form matches the entry at
// /P/Pad.xml while /P/Lead.xml is loaded, the text asks for another name; if /P/Pad.xml itself is
// loaded, it points to Quick Save.
juce::String BrowserMessages::saveAsDuplicate (const juce::ValueTree& duplicate, const juce::ValueTree& form,
                                               const juce::String& currentPath, const juce::String& modifierKey)
{
    if (! duplicate.isValid())
        return {};

    if (duplicate[IDs::path].toString() != currentPath)
        return duplicateInCollection (form[IDs::name].toString(), form[IDs::collection].toString());

    return alreadyExistsUseQuickSave (modifierKey);
}

juce::String BrowserMessages::quickSaveNameMismatch (const juce::String& currentName, const juce::String& formName,
                                                     const juce::String& modifierKey)
{
    // An empty name would print as two quotes with nothing between them, so a blank takes its
    // place.
    const auto shown = formName.isEmpty() ? juce::String (" ") : formName;
    return "Could not overwrite file.\nThe current patch '" + currentName + "' does not match '" + shown + "'"
           + "\nIf you want to create a new patch, press Save without the " + modifierKey + " key.";
}

juce::String BrowserMessages::patchFileExists (const juce::String& baseName)
{
    return "A patch file named '" + baseName + ".xml' already exists in this folder.\nPlease choose another name";
}

juce::String BrowserMessages::patchFileExistsReplace (const juce::String& baseName)
{
    return "A patch file named '" + baseName + ".xml' already exists in this folder.\nDo you want to replace it?";
}

juce::String BrowserMessages::collectionNameClashes (const juce::StringArray& names)
{
    juce::String text ("Both collections hold patches with the same name:\n");

    // The separator follows the last name too: Pad and Bass give "Pad, Bass, " before the line
    // break.
    for (const auto& n : names)
        text << n << ", ";

    return text + "\nPlease rename these patches first.";
}

juce::String BrowserMessages::collectionMergeQuestion (const juce::String& newName)
{
    return "A collection named '" + newName
           + "' already exists.\nRenaming will merge both collections. Do you want to continue?";
}

juce::String BrowserMessages::collectionFilesNotRewritten (int count, const juce::String& oldName)
{
    return juce::String (count) + " patch files could not be rewritten. These patches stay in the collection '"
           + oldName + "'.";
}

// The title depends on imported alone, so failed writes beside one imported patch still give
// SUCCESS. With 5 imported, 0 invalid, 2 duplicates and 1 failed, the message lists 5 imported, 1
// not written, 0 invalid and 2 duplicates.
BrowserMessages::ImportSummary BrowserMessages::importSummary (int imported, int invalid, int duplicates, int failed)
{
    ImportSummary summary;

    if (imported <= 0)
    {
        summary.title = warning;
        summary.message = "No valid patches found.\n";
    }
    else
    {
        summary.title = success;
        summary.message = "Imported " + juce::String (imported) + " patches.\n";
    }

    if (failed > 0)
        summary.message << failed << " patches could not be written.\n";

    // One non-zero count prints both lines, because the closing sentence speaks of both kinds.
    if (invalid > 0 || duplicates > 0)
        summary.message << invalid << " invalid patches found.\n"
                        << duplicates << " duplicate patches found.\nInvalid and Duplicate patches have not been imported.";

    return summary;
}
} // namespace brenvo::ksv
