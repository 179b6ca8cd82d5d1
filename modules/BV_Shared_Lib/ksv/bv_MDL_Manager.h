#pragma once

/*  brenvo::ksv::MDL_Manager: the metadata library.

    One "MD_LIB" tree holds a "Patch" entry (the patch's metadata, its tags
    split into "types0".., "timbres0".., and its "path") for every patch file
    the library knows, so the browser can list, search and sort without
    opening files. Selecting an entry is how a patch gets loaded: setSelected
    marks it "selected" through the parameter state's undo manager, and the
    patch manager, a listener, reads that entry's file. Only "selected"
    becoming true is reported as a selection; no other property loads a patch.

    The library also keeps the cache file (a compressed ValueTree of the
    entries without "selected"), scans the folders (refresh) and reads and
    writes collection files.

    Threads: selection, additions and removals run on the message thread;
    refresh and importBank run on a job's worker thread while the GUI keeps
    the user out of the browser. The library takes no lock; its listener calls
    and tree notifications arrive on the thread that made the change.
*/

#include <functional>
#include <memory>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "bv_JobProgress.h"

namespace brenvo::ksv
{
class MDL_Manager : private juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** An entry became "selected". */
        virtual void entryPropertyChanged (juce::ValueTree& entry) { juce::ignoreUnused (entry); }
        virtual void entryAdded (juce::ValueTree& entry) { juce::ignoreUnused (entry); }
        virtual void libraryChanged (juce::ValueTree& entry) { juce::ignoreUnused (entry); }
    };

    /** Counters of one collection import. */
    struct ImportCounts
    {
        int imported = 0;
        int invalid = 0;
        int duplicates = 0;
        /** Patches that were accepted but could not be written. */
        int failed = 0;
        /** Patches whose own "instrument" is another product: never written,
            since the library would hide them. Their names, in file order. */
        int otherInstrument = 0;
        juce::StringArray otherInstrumentNames;
    };

    /** The import's message heading the list of patches of another instrument. */
    static constexpr const char* otherInstrumentPatchesText = "These patches belong to another instrument and were not imported:";

    /** Result codes of importBank. */
    enum ImportResult
    {
        importDone = 0,
        importOtherInstrument = 1,
        importNotACollection = 2,
        importNoUserFolder = 3,
        importCollectionExists = 4
    };

    MDL_Manager (const juce::String& cacheFilePath, juce::UndoManager* undoManager);
    ~MDL_Manager() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The patch manager's folder list; index 1 is the user patch folder. */
    void setDirectories (const juce::Array<juce::File>* directoryList) noexcept { directories = directoryList; }

    //==============================================================================
    virtual void saveCache();
    virtual void loadCache();

    /** Rebuilds the library from the folders. Returns false when the job was
        told to stop: the library and the cache then stay as they were. */
    virtual bool refresh (JobProgress* job, juce::Array<juce::File>* workingList,
                          const std::function<bool (const juce::String&)>* legacyFilter);

    /** Adds the entry of a patch file and selects it (which loads it). */
    virtual void addPatchFile (const juce::String& filePath);

    /** Marks the entry with that path "selected"; with load the patch manager
        reads its file. Nothing changes when no entry has the path. */
    virtual void setSelected (const juce::String& filePath, bool load);

    /** Removes the entries of the paths, moving their files to the trash when
        asked. An entry whose file is already gone is still removed. Returns
        false when a file could not be moved to the trash (its entry stays). */
    virtual bool removePatches (const juce::StringArray& paths, bool notify, bool moveToTrash);
    bool removePatchFile (const juce::String& filePath, bool notify, bool moveToTrash);
    bool deleteCollection (const juce::String& collectionName);

    virtual int importBank (JobProgress* job, const juce::File& bank, ImportCounts& counts);
    /** Writes the export list's patches; false when the file was not written. */
    virtual bool exportBank (const juce::File& bank);
    void collectCollectionForExport (const juce::String& collectionName);

    //==============================================================================
    juce::ValueTree findDuplicate (const juce::ValueTree& metadata) const;
    juce::ValueTree findEntry (const juce::String& filePath) const;
    juce::ValueTree getSelectedEntry() const;

    juce::ValueTree getCacheTree() const;
    juce::File getCacheFile() const { return juce::File (cacheFile); }
    void notifyLibraryChanged (juce::ValueTree& entry);

    /** Moves every file of the invalid list to the trash when the answer is
        positive. Returns the number of files moved. */
    int moveInvalidFilesToTrash (int answer);

    //==============================================================================
    static std::unique_ptr<juce::XmlElement> readPatchFile (const juce::File& file);

    /** Writes the patch as XML beside the file, checks what was written and
        only then replaces the file. False when anything failed; the previous
        file then stays as it was. */
    static bool writePatchFile (const juce::ValueTree& patch, const juce::File& file);

    /** The first step of writePatchFile: the patch in a hidden file beside
        `target`, read back and checked. An empty File on failure. */
    static juce::File writeCheckedTemporary (const juce::ValueTree& patch, const juce::File& target);

    /** The second step: the checked temporary takes the target's place. */
    static bool replaceWithTemporary (const juce::File& temporary, const juce::File& target);

    static juce::ValueTree createLibraryEntry (const juce::ValueTree& patch, const juce::String& filePath);
    static void splitTagProperty (juce::ValueTree& entry, const juce::String& list, const juce::Identifier& id);
    static bool isInvalidPatch (const juce::ValueTree& patch, const juce::String& filePath);
    static bool isValidFileName (const juce::String& name);

    //==============================================================================
    juce::ValueTree library;
    std::vector<juce::String> invalidFiles;
    std::vector<juce::String> legacyFiles;
    std::vector<juce::String> duplicateFiles;
    juce::StringArray exportList;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::UndoManager* undoManager = nullptr;
    const juce::Array<juce::File>* directories = nullptr;
    const juce::String filePattern { "*.xml" };
    juce::ListenerList<Listener> listeners;
    juce::String cacheFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDL_Manager)
};
} // namespace brenvo::ksv
