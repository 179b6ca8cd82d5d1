// The browser's stored properties ("KSV_Props") and the folder list of
// brenvo::ksv::PatchManager: defaults, merging what the properties file
// holds, and writing the folder list back into the tree.

#include "bv_GzipValueTree.h"
#include "bv_KsvIDs.h"
#include "bv_PatchManager.h"

namespace brenvo::ksv
{
// The child types built here double as the list of settings loadProps accepts: a stored child
// whose type has no default here is dropped on load, so a new setting needs its default in this
// method.
std::shared_ptr<juce::ValueTree> PatchManager::createDefaultProps()
{
    juce::ValueTree slots (IDs::progChangeSlots);

    // Slot names count from 1, "Slot1" to "Slot128", and each starts with an empty path.
    for (int i = 1; i <= 128; ++i)
    {
        juce::ValueTree slot ("Slot" + juce::String (i));
        slot.setProperty (IDs::assignedPatch, IDs::emptySlot, nullptr);
        slot.setProperty (IDs::path, juce::String(), nullptr);
        slots.appendChild (slot, nullptr);
    }

    juce::ValueTree andOr (IDs::andOrStates);
    andOr.setProperty (IDs::typeAndFilterState, "or", nullptr);
    andOr.setProperty (IDs::timbreAndFilterState, "or", nullptr);

    juce::ValueTree quickSave (IDs::qsConfirmationState);
    quickSave.setProperty (IDs::state, true, nullptr);

    juce::ValueTree overwrite (IDs::progChangeOverwriteState);
    overwrite.setProperty (IDs::state, true, nullptr);

    juce::ValueTree sort (IDs::patchSortState);
    sort.setProperty (IDs::id, 4, nullptr);

    juce::ValueTree search (IDs::searchBarState);
    search.setProperty (IDs::id, 1, nullptr);

    juce::ValueTree lastSaved (IDs::lastDirectorySaved);
    const auto userFolder = getUserDirectory();
    lastSaved.setProperty (IDs::state, userFolder == juce::File() ? juce::String() : userFolder.getFullPathName(), nullptr);

    juce::ValueTree tree (IDs::ksvProps);

    for (auto& child : { slots, andOr, quickSave, overwrite, sort, search, lastSaved })
        tree.appendChild (child, nullptr);

    return std::make_shared<juce::ValueTree> (tree.createCopy());
}

std::shared_ptr<juce::ValueTree> PatchManager::loadProps()
{
    auto result = createDefaultProps();
    const auto stored = readValueTreeFromGzipFile (propsFile).getChildWithName (IDs::ksvProps);

    // Without a stored tree this loop doesn't run and the defaults stand.
    for (int i = 0; i < stored.getNumChildren(); ++i)
    {
        const auto child = stored.getChild (i);

        if (child.hasType (IDs::globalDirectoryList))
            continue;

        auto existing = result->getChildWithName (child.getType());

        if (! existing.isValid())
            continue;

        // A stored child replaces its default whole, not property by property, so a property
        // missing from it doesn't fall back to the default. The copy leaves the stored tree
        // intact; moving the child out would shift the indexes this loop walks.
        result->removeChild (existing, nullptr);
        result->addChild (child.createCopy(), i, nullptr);
    }

    return result;
}

juce::Array<juce::File> PatchManager::loadDirectoryList()
{
    juce::Array<juce::File> list;
    const auto storedList = readValueTreeFromGzipFile (propsFile)
                               .getChildWithName (IDs::ksvProps)
                               .getChildWithName (IDs::globalDirectoryList);

    // The property count sets how many names are read, so the names must run from "Dir0" without
    // gaps.
    for (int i = 0; i < storedList.getNumProperties(); ++i)
    {
        const auto folder = storedList["Dir" + juce::String (i)].toString();
        // An unusable path becomes an empty File rather than being skipped, so later folders keep
        // their positions: "Dir0" empty and "Dir1" absolute still gives two entries.
        list.add (juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File());
    }

    // A file without a list (or with an empty one) must not leave the
    // library without folders.
    if (list.isEmpty())
        list = { getFactoryDirectory(), getUserDirectory() };

    return list;
}

void PatchManager::storeDirectoryList()
{
    if (props == nullptr)
        return;

    juce::ValueTree list (IDs::globalDirectoryList);

    for (int i = 0; i < directories.size(); ++i)
        list.setProperty ("Dir" + juce::String (i), directories.getReference (i).getFullPathName(), nullptr);

    // The old list goes as a whole. After shrinking from three folders to two, a leftover "Dir2"
    // would be loaded again as a folder.
    if (auto existing = props->getChildWithName (IDs::globalDirectoryList); existing.isValid())
        props->removeChild (existing, nullptr);

    props->appendChild (list, nullptr);
}

// Rebuilds the folder list from directories on each call, so the caller gets the current folders.
// The result is null while props is unset.
std::shared_ptr<juce::ValueTree>& PatchManager::getProps()
{
    storeDirectoryList();
    return props;
}
} // namespace brenvo::ksv
