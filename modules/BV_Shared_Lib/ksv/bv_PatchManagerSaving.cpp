// Saving, renaming and re-collecting patch files: the writing side of
// brenvo::ksv::PatchManager. Each operation writes a checked temporary file
// first and touches the existing file and library entry only after that.

#include "bv_KsvIDs.h"
#include "bv_PatchFormat.h"
#include "bv_PatchManager.h"
#include "platform/bv_Platform.h"

namespace brenvo::ksv
{
namespace
{
    juce::File folderFromPath (const juce::String& folder)
    {
        return juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
    }

    juce::ValueTree readPatchTree (const juce::String& filePath)
    {
        if (! juce::File::isAbsolutePath (filePath) || ! juce::File (filePath).existsAsFile())
            return {};

        return MDL_Manager::readPatchTree (juce::File (filePath));
    }
} // namespace

void PatchManager::joinIndexedTags (juce::ValueTree& userInput, const juce::Identifier& tagProperty)
{
    juce::String result;

    for (int i = 0; i < 10; ++i)
    {
        const juce::Identifier key (tagProperty.toString() + juce::String (i));
        const auto tag = userInput[key].toString();

        if (tag.isNotEmpty())
            result << tag << ",";

        userInput.removeProperty (key, nullptr);
    }

    userInput.setProperty (tagProperty, result, nullptr);
}

void PatchManager::parseUserInputtedMetadata (juce::ValueTree& patch, const juce::ValueTree& userInput)
{
    auto metadata = patch.getChildWithName (IDs::metadata);
    auto input = userInput.createCopy();

    joinIndexedTags (input, IDs::types);
    joinIndexedTags (input, IDs::timbres);

    for (int i = 0; i < input.getNumProperties(); ++i)
    {
        const auto key = input.getPropertyName (i);
        const auto text = input[key].toString();

        if (key == IDs::path || text.isEmpty())
            continue;

        metadata.setProperty (key, text, nullptr);
    }
}

bool PatchManager::savePatch (const juce::ValueTree& userInput, const juce::String& folder, bool quickSave)
{
    const auto oldFile = currentPatchFile;
    const auto target = getSafePatchFile (folderFromPath (folder), userInput[IDs::name].toString());

    if (target == juce::File())
        return false;

    const bool sameFile = target == oldFile;

    auto patch = createEmptyPatch();
    parseUserInputtedMetadata (patch, userInput);

    // A save-as makes a new patch, which has no place in the factory order;
    // a save-as over the patch's own file into another collection moves the
    // patch, which keeps its place.
    const bool movesToAnotherCollection = sameFile
                                          && currentPatch.getChildWithName (IDs::metadata)[IDs::collection].toString()
                                                 != userInput[IDs::collection].toString();

    if (! quickSave && ! movesToAnotherCollection)
        patch.getChildWithName (IDs::metadata).removeProperty (IDs::alpha, nullptr);

    patch.getChildWithName (IDs::parameterData).copyPropertiesAndChildrenFrom (getParameterData(), nullptr);
    appendProcessorState (patch, userInput);

    // Nothing on disk or in the library changes until the new file is
    // complete and reads back as written.
    const auto temporary = MDL_Manager::writeCheckedTemporary (patch, target);

    if (temporary == juce::File())
        return false;

    const auto targetPath = target.getFullPathName();
    const bool replacing = target.existsAsFile();

    if (replacing)
    {
        // Whatever the flow (quick save, save-as onto this patch's own file
        // or onto another patch's), a copy of the file being replaced goes
        // to the trash; the file itself stays in place until the new one
        // replaces it in one step below. If no copy can be made the save is
        // dropped rather than lose it.
        if (! brenvo::platform::copyToTrash (target))
        {
            temporary.deleteFile();
            return false;
        }
    }

    if (! MDL_Manager::replaceWithTemporary (temporary, target))
        return false;

    // The entry of the file just replaced (this patch's or another one's)
    // makes way for the new one.
    while (library->findEntry (targetPath).isValid())
        library->removePatchFile (targetPath, false, false);

    lastSave = quickSave ? SaveOutcome::quickSaved : (replacing ? SaveOutcome::replacedFile : SaveOutcome::newFile);

    setCurrentPatch (patch);
    library->addPatchFile (targetPath);

    if (! sameFile)
        setCurrentPatchFile (target);

    // The listeners hear of every save that put a patch in place of a file
    // (and so sent the old one to the trash); getLastSaveOutcome says which.
    if (replacing)
    {
        cancelPendingUpdate();
        listeners.call ([this] (Listener& l) { l.patchSaved (this); });
    }

    return true;
}

bool PatchManager::renamePatchFile (const juce::ValueTree& nameSource, const juce::String& folder, const juce::String& oldPath)
{
    auto patch = readPatchTree (oldPath);

    if (! patch.isValid())
        return false;

    const juce::File oldFile (oldPath);
    const auto newName = nameSource[IDs::name].toString();
    const auto target = getSafePatchFile (folderFromPath (folder), newName);

    // Another patch's file is never replaced by a rename.
    if (target == juce::File() || (target != oldFile && target.exists()))
        return false;

    auto metadata = patch.getChildWithName (IDs::metadata);

    if (! metadata.isValid())
    {
        metadata = createDefaultMetadata();
        patch.addChild (metadata, 0, nullptr);
    }

    metadata.setProperty (IDs::name, newName, nullptr);

    if (! MDL_Manager::writePatchFile (patch, target))
        return false;

    if (target != oldFile)
        oldFile.deleteFile();

    return true;
}

bool PatchManager::updatePatchCollection (const juce::ValueTree& entry, const juce::String& folder)
{
    const auto filePath = entry[IDs::path].toString();
    auto patch = readPatchTree (filePath);
    auto metadata = patch.getChildWithName (IDs::metadata);

    if (! metadata.isValid())
        return false;

    // The patch keeps its own file, whatever its name says: a copy under
    // another name would leave the old collection's patch behind.
    const juce::File file (filePath);
    const auto target = getSafePatchFile (folderFromPath (folder), file.getFileNameWithoutExtension());

    if (target == juce::File() || target != file)
        return false;

    metadata.setProperty (IDs::collection, entry[IDs::collection].toString(), nullptr);
    return MDL_Manager::writePatchFile (patch, target);
}
} // namespace brenvo::ksv
