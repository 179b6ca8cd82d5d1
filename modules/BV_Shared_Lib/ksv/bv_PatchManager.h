#pragma once

/*  brenvo::ksv::PatchManager: the controller of the patch library.

    It owns the metadata library, the browser's stored properties
    ("KSV_Props"), the audition player and the program-change processor, and
    holds the current patch: a "patch" tree with the parts last applied and
    the file they came from. A patch loads when the library reports an entry
    as selected: the file is read, its parts are handed to the engine through
    the virtual apply operations the product overrides, and the listeners
    hear patchAboutToChange before, patchApplied as soon as the engine holds
    every part, and patchChanged after.

    Threads: library selections, saves and renames run on the message thread.
    A thread that holds the message thread (brenvo::MessageThreadHold, as
    the processor's host calls do) counts as it and does all of a restore in
    place. A host-state restore on another thread applies the parameter and
    engine parts there at once (and calls patchApplied there), while the
    library selection and the current-patch update are handed to the
    message thread. patchChanged always arrives on the message thread or its
    holder. The audio thread touches only the audition keyboard state and
    the program-change processor.

    Every file name made from a patch name goes through getSafePatchFile, and
    every file is written beside its target and checked before it replaces
    anything, so a failed save never costs the user a patch.
*/

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "bv_AuditionProcessor.h"
#include "bv_BrowserIcons.h"
#include "bv_JobProgress.h"
#include "bv_MDL_Manager.h"
#include "bv_ProgramChangeProcessor.h"

namespace brenvo::ksv
{
class PatchManager : public juce::AsyncUpdater,
                     private MDL_Manager::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** On the thread that applies the patch. */
        virtual void patchAboutToChange (PatchManager* manager) { juce::ignoreUnused (manager); }
        /** On the thread that applies the patch, as soon as every part of it
            has reached the engine (not for an undo or redo, which leaves the
            engine to the undo manager). The sound engine takes a new patch
            from here: patchChanged reaches the message thread later, and
            not at all while no message loop runs. */
        virtual void patchApplied (PatchManager* manager) { juce::ignoreUnused (manager); }
        /** Always on the message thread. */
        virtual void patchChanged (PatchManager* manager) { juce::ignoreUnused (manager); }
        /** After a save that replaced an existing file (the previous
            version went to the trash): a quick save, or a save-as onto this
            or another patch's file. getLastSaveOutcome tells which. */
        virtual void patchSaved (PatchManager* manager) { juce::ignoreUnused (manager); }
        virtual void showWarning (juce::String message) { juce::ignoreUnused (message); }
    };

    PatchManager (juce::AudioProcessorValueTreeState& parameterState, const juce::File& propertiesFile);
    ~PatchManager() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    virtual void appendProcessorState (juce::ValueTree& patch, const juce::ValueTree& userInput);
    virtual juce::ValueTree getParameterData();
    /** Host-state save: a copy of the current metadata with "path", then the
        parameter data. Any thread. */
    virtual void appendCurrentPatchInfo (juce::ValueTree& state);
    virtual void applyProcessorState (const juce::ValueTree& patch);
    virtual void applyParameterData (const juce::ValueTree& parameterData);
    /** Host-state restore; may run off the message thread. */
    virtual void restorePatchFromState (const juce::ValueTree& state);
    virtual void loadPatch (const juce::String& filePath);
    virtual void loadDefaultPatch();
    virtual juce::File getFactoryDirectory();
    virtual juce::File getUserDirectory();
    virtual juce::String getInitPatchPath();
    virtual std::shared_ptr<juce::ValueTree> createDefaultProps();
    virtual std::shared_ptr<juce::ValueTree>& getProps();
    virtual void convertLegacyPatches (const juce::String& targetFolder);

    /** Saves the current sound under the save form's "name" in the folder.
        Returns false when nothing was saved; the previous file, entry and
        current patch then stay as they were. */
    virtual bool savePatch (const juce::ValueTree& userInput, const juce::String& folder, bool quickSave);

    /** What the last successful save did. */
    enum class SaveOutcome
    {
        none,
        quickSaved,   // the current patch's file, replaced by a quick save
        replacedFile, // a save-as onto an existing file (this patch's or another one's)
        newFile       // a save-as into a file that was not there
    };

    SaveOutcome getLastSaveOutcome() const noexcept { return lastSave; }
    virtual void setParameterValue (const juce::String& parameterID, float value);

    /** Collection names in the order the collection lists show them; the
        rest follow by name. Empty here: every collection sorts by name. */
    virtual juce::StringArray getCollectionOrder() { return {}; }

    /** The browser's five icons (hearts, alpha sign, menu dots), rendered
        from the embedded SVGs. */
    static BrowserIconSet createIcons() { return renderBrowserIcons(); }

    /** This manager's icons, rendered on the first call. Message thread. */
    const BrowserIconSet& getIcons();

    //==============================================================================
    void selectPatch (const juce::String& filePath);
    void applyPatch (const juce::ValueTree& patch, const juce::String& filePath);
    void setCurrentPatch (const juce::ValueTree& patch);
    juce::String getCurrentPatchName() const;
    const juce::ValueTree& getCurrentPatch() const noexcept { return currentPatch; }
    juce::File getCurrentPatchFile() const;

    /** Edits the current patch's metadata after the browser changed its
        file (favourite, alpha, collection), so a later save or host session
        carries the file's values, not the ones it was loaded with. Message
        thread. */
    void editCurrentMetadata (const std::function<void (juce::ValueTree&)>& edit);

    /** Rescans the folders and adopts the result in one call (message
        thread); false when the job was stopped (the previous library then
        stays). A rescan behind a progress alert is split instead: the
        request is taken here, MDL_Manager::scan runs on the worker, and
        adoptLibraryScan installs its result in the completion. */
    bool refreshLibrary (JobProgress* job);

    /** Message thread: copies of the folder list and the legacy filter for a
        scan on another thread. */
    MDL_Manager::ScanRequest createLibraryScanRequest() const;

    /** Message thread: a completed scan becomes the library and the cache is
        saved; a stopped one is dropped (false). */
    bool adoptLibraryScan (MDL_Manager::ScanResult result);

    /** Rewrites the file at oldPath under the new "name". The original is
        removed only once the new file is complete. False when nothing
        changed. */
    bool renamePatchFile (const juce::ValueTree& nameSource, const juce::String& folder, const juce::String& oldPath);

    /** Rewrites the entry's own file with the entry's "collection". Worker
        thread; touches only files. False when the file stays as it was. */
    bool updatePatchCollection (const juce::ValueTree& entry, const juce::String& folder);

    void parseUserInputtedMetadata (juce::ValueTree& patch, const juce::ValueTree& userInput);
    static void joinIndexedTags (juce::ValueTree& userInput, const juce::Identifier& tagProperty);

    /** The file that a patch called `name` has in `folder`: the full name
        with ".xml" appended. Names that could lead anywhere but a plain file
        directly inside the folder (empty, ".", "..", a leading dot, path
        separators, control characters) give an empty File. */
    static juce::File getSafePatchFile (const juce::File& folder, const juce::String& name);

    /** True for an existing file that lies, with links and ".." resolved,
        inside one of the library's folders. */
    bool isLibraryPatchFile (const juce::File& file) const;

    //==============================================================================
    MDL_Manager& getLibrary() noexcept { return *library; }
    juce::Array<juce::File>& getDirectories() noexcept { return directories; }
    AuditionProcessor& getAudition() noexcept { return audition; }
    ProgramChangeProcessor& getProgramChanges() noexcept { return programChanges; }
    std::shared_ptr<juce::ValueTree>& getGuiProperties() noexcept { return guiProperties; }
    juce::ValueTree& getLibraryView() noexcept { return libraryView; }
    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }

    /** Audio thread: the audition notes into the block's MIDI. */
    void processAuditionMidi (juce::MidiBuffer& midi, int numSamples) noexcept { audition.processMidi (midi, numSamples); }
    juce::MidiKeyboardState& getAuditionKeyboardState() noexcept { return audition.keyboardState; }
    /** Audio thread. */
    void processProgramChanges (const juce::MidiBuffer& midi) noexcept { programChanges.processMidi (midi); }

    //==============================================================================
    juce::File getCommonDataFolder() const;
    juce::String getFactoryPatchFolder() const;
    juce::String getUserPatchFolder() const;
    static juce::File getMetadataCacheFile();

    /** Message thread: the host-state restore handed over from another
        thread, applied now (otherwise it runs as soon as the message loop
        gets to it). */
    void handlePendingRestore();

protected:
    void handleAsyncUpdate() override;

    std::shared_ptr<juce::ValueTree> loadProps();
    juce::Array<juce::File> loadDirectoryList();
    void storeDirectoryList();
    void onProgramChange (const juce::String& filePath);

    juce::File propsFile;
    juce::Array<juce::File> directories;
    juce::Array<juce::File> scanFiles;
    std::shared_ptr<juce::ValueTree> props;
    juce::UndoManager* undoManager = nullptr;
    std::unique_ptr<MDL_Manager> library;
    std::shared_ptr<juce::ValueTree> guiProperties;
    AuditionProcessor audition;
    ProgramChangeProcessor programChanges;
    juce::ListenerList<Listener> listeners;
    juce::AudioProcessorValueTreeState& parameterState;
    juce::ValueTree currentPatch;
    juce::File currentPatchFile;
    juce::ValueTree libraryView;
    MDL_Manager::LegacyFilter legacyFilter;
    BrowserIconSet icons;
    bool iconsRendered = false;
    SaveOutcome lastSave = SaveOutcome::none;

private:
    void entryPropertyChanged (juce::ValueTree& entry) override;
    void setCurrentPatchFile (const juce::File& file);

    /** applyPatch and setCurrentPatch. With givenUp the caller gives the tree
        up (a patch just read from its file): the current patch takes its
        children over instead of copying them, wherever nothing else refers
        to them, and the given tree is left without them. */
    void applyPatchTree (const juce::ValueTree& patch, const juce::String& filePath, bool givenUp);
    void setCurrentPatchTree (const juce::ValueTree& patch, bool givenUp);

    /** The part of a host-state restore that must run on the message thread. */
    class PendingRestore : public juce::AsyncUpdater
    {
    public:
        explicit PendingRestore (PatchManager& o) : owner (o) {}
        ~PendingRestore() override { cancelPendingUpdate(); }
        void post (const juce::ValueTree& state, const juce::String& filePath);
        bool take (juce::ValueTree& state, juce::String& filePath);
        void handleAsyncUpdate() override { owner.handlePendingRestore(); }

    private:
        PatchManager& owner;
        juce::CriticalSection lock;
        juce::ValueTree pendingState;
        juce::String pendingPath;
        bool pending = false;
    };

    // What a host-state save on another thread reads; written on the message
    // thread whenever the current patch or its file change.
    mutable juce::CriticalSection snapshotLock;
    juce::ValueTree metadataSnapshot;
    juce::String pathSnapshot;

    PendingRestore pendingRestore { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchManager)
};
} // namespace brenvo::ksv
