/*
 * Turns a selected library entry or a host's saved state into the current sound and the current
 * patch. A selection comes back from the library as entryPropertyChanged, its file is read, and
 * applyPatchTree sets the parameters, then the processor's part, then the current patch tree and
 * file. A host restore on another thread applies only the sound at once and posts the rest to the
 * message thread. Copies of the metadata and path, kept under snapshotLock, let the state be saved
 * without reading the live patch tree.
 */
#include "bv_PatchManager.h"

#include <filesystem>

#include "bv_KsvIDs.h"
#include "bv_PatchFormat.h"
#include "platform/bv_Platform.h"
#include "utilities/bv_MessageThreadHold.h"
#include "utilities/bv_ValueTreeUpdate.h"

namespace brenvo::ksv
{
namespace
{
    /** The message thread, or a thread that holds it and so may do its work. */
    bool isMessageThread()
    {
        return MessageThreadHold::isMessageThreadOrHolder();
    }

    // An empty or relative path gives an empty File, which fails existsAsFile; juce::File itself
    // expects an absolute path.
    juce::File fileFromPath (const juce::String& filePath)
    {
        return juce::File::isAbsolutePath (filePath) ? juce::File (filePath) : juce::File();
    }
} // namespace

PatchManager::PatchManager (juce::AudioProcessorValueTreeState& state, const juce::File& propertiesFile)
    : propsFile (propertiesFile),
      directories (loadDirectoryList()),
      props (loadProps()),
      undoManager (state.undoManager),
      library (std::make_unique<MDL_Manager> (getMetadataCacheFile().getFullPathName(), state.undoManager)),
      programChanges (props),
      parameterState (state)
{
    programChanges.onSlotSelected = [this] (const juce::String& filePath) { onProgramChange (filePath); };

    library->setDirectories (&directories);

    // An installer would have made the user patch folder; here nothing has
    // on a fresh home, so it is made (with its parents) before the first
    // scan, and the first save-as has a folder to go to.
    if (const auto userFolder = getUserDirectory(); userFolder != juce::File() && ! userFolder.isDirectory())
        userFolder.createDirectory();

    // Built before this manager listens, so building the library loads nothing.
    if (getMetadataCacheFile().existsAsFile())
        library->loadCache();
    else
        library->refresh (nullptr, &scanFiles, &legacyFilter);

    library->addListener (this);
    libraryView = library->library;
}

PatchManager::~PatchManager()
{
    // Stops library calls first, then drops a queued update, so neither can reach the manager
    // while it is being destroyed.
    library->removeListener (this);
    cancelPendingUpdate();
}

//==============================================================================
juce::File PatchManager::getCommonDataFolder() const
{
    return brenvo::platform::sharedProductFolder();
}

juce::String PatchManager::getFactoryPatchFolder() const
{
    auto folder = getCommonDataFolder();
    return folder == juce::File() ? juce::String() : folder.getChildFile ("Patches").getFullPathName();
}

juce::String PatchManager::getUserPatchFolder() const
{
    auto folder = brenvo::platform::userPatchesFolder();
    return folder == juce::File() ? juce::String() : folder.getFullPathName();
}

// A folder that is not known travels as an empty string and comes back as an empty File, which
// callers compare with juce::File().
juce::File PatchManager::getFactoryDirectory() { return fileFromPath (getFactoryPatchFolder()); }
juce::File PatchManager::getUserDirectory() { return fileFromPath (getUserPatchFolder()); }

juce::String PatchManager::getInitPatchPath()
{
    auto folder = getFactoryDirectory();
    return folder == juce::File() ? juce::String() : folder.getChildFile ("Init.xml").getFullPathName();
}

// Without a product folder this is an empty File, which does not exist, so the constructor scans
// the folders instead of loading a cache.
juce::File PatchManager::getMetadataCacheFile()
{
    auto folder = brenvo::platform::userProductFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("Data").getChildFile ("KSV_md_lib.brenvo");
}

// Returns an empty File for a name that could leave the folder, hide the file or be too long.
// "Lead" gives "Lead.xml", while "..", ".Lead" and "a/b" give nothing. ".xml" takes 4 of the 255
// bytes, so a name may use 251 bytes of UTF-8, which is fewer characters when some are not ASCII.
juce::File PatchManager::getSafePatchFile (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('.'))
        return {};

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return {};
    }

    // A file name longer than the file system allows would fail later anyway.
    if (name.getNumBytesAsUTF8() + 4 > 255)
        return {};

    auto file = brenvo::platform::childNamed (folder, name + ".xml");

    // Checks the finished path as well: the file must lie directly in the folder under exactly the
    // requested name, or it is refused.
    if (file.getParentDirectory() != folder || ! file.isAChildOf (folder) || file.getFileName() != name + ".xml")
        return {};

    return file;
}

//==============================================================================
void PatchManager::entryPropertyChanged (juce::ValueTree& entry)
{
    loadPatch (entry[IDs::path].toString());
}

// Loads indirectly: the library marks the entry and calls entryPropertyChanged, which calls
// loadPatch. A path without an entry therefore loads nothing, even if the file exists.
void PatchManager::selectPatch (const juce::String& filePath)
{
    library->setSelected (filePath, true);
}

void PatchManager::loadPatch (const juce::String& filePath)
{
    const auto file = fileFromPath (filePath);

    if (! file.existsAsFile())
        return;

    const auto patch = MDL_Manager::readPatchTree (file);

    // XML that is no patch is refused as the library refuses it: the current
    // sound stays.
    if (! MDL_Manager::isPatchRoot (patch))
        return;

    // The tree was just read and nobody else uses it, so it is given up and its children may be
    // moved instead of copied.
    applyPatchTree (patch, filePath, true);
    audition.startNote();
}

// The caller keeps its tree, so the children are copied, and unlike loadPatch no audition note
// starts.
void PatchManager::applyPatch (const juce::ValueTree& patch, const juce::String& filePath)
{
    applyPatchTree (patch, filePath, false);
}

void PatchManager::applyPatchTree (const juce::ValueTree& patch, const juce::String& filePath, bool givenUp)
{
    cancelPendingUpdate();
    listeners.call ([this] (Listener& l) { l.patchAboutToChange (this); });

    // During an undo or redo the undo manager itself puts back the recorded changes. Applying the
    // patch again would add new actions in the middle of that, so only the current file is
    // updated.
    if (undoManager == nullptr || ! undoManager->isPerformingUndoRedo())
    {
        // The parameters and the processor's part must be read before setCurrentPatchTree, which
        // may take the children out of a tree that was given up.
        applyParameterData (patch.getChildWithName (IDs::parameterData));
        applyProcessorState (patch);
        listeners.call ([this] (Listener& l) { l.patchApplied (this); });
        setCurrentPatchTree (patch, givenUp);
    }

    setCurrentPatchFile (fileFromPath (filePath));
}

void PatchManager::setCurrentPatch (const juce::ValueTree& patch)
{
    setCurrentPatchTree (patch, false);
}

void PatchManager::setCurrentPatchTree (const juce::ValueTree& patch, bool givenUp)
{
    // The tree is made once and then refilled in place, so whoever holds a reference to it keeps
    // seeing the current patch.
    if (! currentPatch.isValid())
        currentPatch = createEmptyPatch();

    // The copy makes its own copies of the children; only a tree that is
    // (part of) the current patch itself needs copying first, or clearing
    // the current patch would clear the source too.
    const bool ownTree = patch == currentPatch || patch.isAChildOf (currentPatch);

    if (givenUp && ! ownTree)
    {
        // Another handle to the same tree, not a copy: the children leave the caller's tree.
        auto source = patch;
        moveChildrenInto (currentPatch, source, undoManager);
    }
    else
    {
        currentPatch.copyPropertiesAndChildrenFrom (ownTree ? patch.createCopy() : patch, undoManager);
    }

    {
        const juce::ScopedLock sl (snapshotLock);
        metadataSnapshot = currentPatch.getChildWithName (IDs::metadata).createCopy();
    }

    // On the message thread listeners hear of the change before this returns; from another thread
    // the call is queued.
    if (isMessageThread())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

// Needs the patch tree to be current already: the metadata is copied again here and stored with
// the path under one lock, so a state saved afterwards gets the two that belong together.
void PatchManager::setCurrentPatchFile (const juce::File& file)
{
    currentPatchFile = file;

    const juce::ScopedLock sl (snapshotLock);
    metadataSnapshot = currentPatch.getChildWithName (IDs::metadata).createCopy();
    pathSnapshot = file == juce::File() ? juce::String() : file.getFullPathName();
}

juce::File PatchManager::getCurrentPatchFile() const
{
    return currentPatchFile;
}

// Edits the live metadata, then renews the snapshot. Without that, appendCurrentPatchInfo would go
// on saving the old values. The callback runs outside the lock, and patchChanged is not sent.
void PatchManager::editCurrentMetadata (const std::function<void (juce::ValueTree&)>& edit)
{
    auto metadata = currentPatch.getChildWithName (IDs::metadata);

    if (! metadata.isValid() || edit == nullptr)
        return;

    edit (metadata);

    const juce::ScopedLock sl (snapshotLock);
    metadataSnapshot = metadata.createCopy();
}

void PatchManager::handleAsyncUpdate()
{
    // This is also called directly, so an update still queued is dropped and listeners are not
    // told twice.
    cancelPendingUpdate();
    listeners.call ([this] (Listener& l) { l.patchChanged (this); });
}

juce::String PatchManager::getCurrentPatchName() const
{
    if (! currentPatch.isValid())
        return {};

    return currentPatch.getChildWithName (IDs::metadata)[IDs::name].toString();
}

//==============================================================================
void PatchManager::appendProcessorState (juce::ValueTree&, const juce::ValueTree&) {}
void PatchManager::applyProcessorState (const juce::ValueTree&) {}
void PatchManager::convertLegacyPatches (const juce::String&) {}

juce::ValueTree PatchManager::getParameterData()
{
    return parameterState.copyState();
}

void PatchManager::applyParameterData (const juce::ValueTree& parameterData)
{
    // Checked here too, since restorePatchFromState calls this without going through
    // applyPatchTree.
    if (undoManager != nullptr && undoManager->isPerformingUndoRedo())
        return;

    // Only the parameters listed are set; the others keep their values. An unknown id is skipped
    // by setParameterValue, and a child without "value" reads as 0.
    for (const auto& child : parameterData)
        setParameterValue (child.getProperty ("id").toString(), (float) child.getProperty ("value"));
}

// Takes the value in the parameter's own range, not normalised to 0..1. NaN and infinity are
// refused before they can reach the parameter.
void PatchManager::setParameterValue (const juce::String& parameterID, float value)
{
    auto* parameter = parameterState.getParameter (parameterID);

    if (parameter == nullptr || ! std::isfinite (value))
        return;

    auto valueObject = parameterState.getParameterAsValue (parameterID);

    // Setting a Value to what it already holds notifies nobody. If the parameter is at 0.5 and the
    // patch says 0.5, its listeners are called by hand, with the normalised value they expect.
    if (valueObject.getValue() == juce::var ((double) value))
    {
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
        return;
    }

    valueObject.setValue ((double) value);
}

void PatchManager::appendCurrentPatchInfo (juce::ValueTree& state)
{
    juce::ValueTree metadata;
    juce::String filePath;

    {
        // Copied under the lock because a ValueTree is only a handle. The path is then added to
        // this private copy, so it does not end up in the patch's own metadata.
        const juce::ScopedLock sl (snapshotLock);
        metadata = metadataSnapshot.createCopy();
        filePath = pathSnapshot;
    }

    if (metadata.isValid())
    {
        metadata.setProperty (IDs::path, filePath, nullptr);
        state.appendChild (metadata, nullptr);
    }

    state.appendChild (getParameterData(), nullptr);
}

// True for an existing file at any depth below one of the library's folders. A link inside a
// folder that points to a file elsewhere resolves to that other place and is refused.
bool PatchManager::isLibraryPatchFile (const juce::File& file) const
{
    if (! file.existsAsFile())
        return false;

    // Canonical paths: ".." and links cannot lead a path out of a folder
    // while it still reads as inside it.
    const auto canonical = [] (const juce::File& f)
    {
        std::error_code error;
        // With an error code, canonical reports a missing path instead of throwing; such a folder
        // becomes an empty File and is skipped.
        const auto path = std::filesystem::canonical (f.getFullPathName().toStdString(), error);
        return error ? juce::File() : juce::File (juce::String (path.string()));
    };

    const auto resolvedFile = canonical (file);

    if (resolvedFile == juce::File())
        return false;

    for (const auto& folder : directories)
        if (const auto resolvedFolder = canonical (folder); resolvedFolder != juce::File() && resolvedFile.isAChildOf (resolvedFolder))
            return true;

    return false;
}

void PatchManager::restorePatchFromState (const juce::ValueTree& state)
{
    auto filePath = state.getChildWithName (IDs::metadata)[IDs::path].toString();

    // A host project can come from anywhere: its path becomes the current
    // patch (which quick save overwrites) only when it is a patch file of
    // this library; otherwise the sound loads as an unsaved patch.
    if (! isLibraryPatchFile (fileFromPath (filePath)))
        filePath = {};

    if (isMessageThread())
    {
        // Selected without loading: the sound comes from the saved state, which may differ from
        // the file.
        if (filePath.isNotEmpty())
            library->setSelected (filePath, false);

        applyPatch (state, filePath);
        return;
    }

    // The host's thread: the sound is restored now, while the library, the
    // undo manager and the current patch belong to the message thread.
    listeners.call ([this] (Listener& l) { l.patchAboutToChange (this); });
    applyParameterData (state.getChildWithName (IDs::parameterData));
    applyProcessorState (state);
    listeners.call ([this] (Listener& l) { l.patchApplied (this); });
    // Read later on the message thread, so it must not share data with the caller's tree.
    pendingRestore.post (state.createCopy(), filePath);
}

// Holds one restore: a second post before take replaces the first, so only the newest state
// becomes the current patch.
void PatchManager::PendingRestore::post (const juce::ValueTree& state, const juce::String& filePath)
{
    {
        const juce::ScopedLock sl (lock);
        pendingState = state;
        pendingPath = filePath;
        pending = true;
    }

    triggerAsyncUpdate();
}

// Hands each posted restore out once and lets go of its tree; a further call returns false until
// the next post.
bool PatchManager::PendingRestore::take (juce::ValueTree& state, juce::String& filePath)
{
    const juce::ScopedLock sl (lock);

    if (! pending)
        return false;

    state = pendingState;
    filePath = pendingPath;
    pendingState = {};
    pending = false;
    return true;
}

// Catches the patch tree, file and selection up with a sound that restorePatchFromState has
// already applied, so the parameters are not set again.
void PatchManager::handlePendingRestore()
{
    juce::ValueTree state;
    juce::String filePath;

    if (! pendingRestore.take (state, filePath))
        return;

    if (filePath.isNotEmpty())
        library->setSelected (filePath, false);

    setCurrentPatch (state);
    setCurrentPatchFile (fileFromPath (filePath));
}

void PatchManager::onProgramChange (const juce::String& filePath)
{
    // A repeated program change for the current patch is ignored, so it does not reload the file
    // over unsaved edits.
    if (filePath.isEmpty() || filePath == currentPatchFile.getFullPathName())
        return;

    library->setSelected (filePath, true);
}

// Picks the first entry whose "alpha" is "1", ignoring spaces around it. If there is none, the
// path stays empty and nothing is selected.
void PatchManager::loadDefaultPatch()
{
    juce::String filePath;

    for (const auto& entry : library->library)
    {
        if (entry[IDs::alpha].toString().trim() == "1")
        {
            filePath = entry[IDs::path].toString();
            break;
        }
    }

    selectPatch (filePath);
}

bool PatchManager::refreshLibrary (JobProgress* job)
{
    return library->refresh (job, &scanFiles, &legacyFilter);
}

MDL_Manager::ScanRequest PatchManager::createLibraryScanRequest() const
{
    return library->createScanRequest (&legacyFilter);
}

bool PatchManager::adoptLibraryScan (MDL_Manager::ScanResult result)
{
    // A stopped scan must leave scanFiles as it was, just as the library keeps its entries.
    if (! result.completed)
        return false;

    // Taken before the result is moved into the library, after which its lists can no longer be
    // relied on.
    scanFiles = result.lastFolderFiles;
    return library->adoptScan (std::move (result));
}
//==============================================================================
const BrowserIconSet& PatchManager::getIcons()
{
    // Icons are made on the first request and then kept, so callers get a reference to the same
    // set each time.
    if (! iconsRendered)
    {
        icons = createIcons();
        iconsRendered = true;
    }

    return icons;
}
} // namespace brenvo::ksv
