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
    entries without "selected"), scans the folders and reads and writes
    collection files.

    Threads: the "MD_LIB" tree and the three path lists belong to the message
    thread; every change to them, and so every tree notification, happens
    there. A rescan is split in two for that: scan runs on a job's worker
    thread from copies taken on the message thread (createScanRequest) and
    returns what it found without touching the library; adoptScan, back on
    the message thread, installs a completed result and saves the cache.
    The scan itself judges files on several threads and merges the verdicts
    in file order (bv_LibraryScan.h). importBank likewise runs on a worker against a copy of the library and
    writes only patch files; the rescan after it brings them in. refresh is
    scan plus adoption in one call, for the message thread. The library takes
    no lock; its listener calls arrive on the thread that made the change.
*/

#include <functional>
#include <memory>
#include <utility>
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

    /** Claims files that an earlier format left behind: they are listed,
        never read. Takes a full path. */
    using LegacyFilter = std::function<bool (const juce::String&)>;

    /** What a scan works from: copies taken on the message thread, so the
        worker never reads what the message thread may change meanwhile. */
    struct ScanRequest
    {
        /** The folders in list order; empty and missing ones are skipped. */
        juce::Array<juce::File> folders;
        LegacyFilter legacyFilter;
        /** The verdicts of the last scan (ScanIndex); none when empty. */
        juce::File indexFile;
    };

    /** What a scan found, built on the worker and owned by nobody else until
        adoptScan takes it on the message thread. */
    struct ScanResult
    {
        /** An "MD_LIB" tree holding one entry per good patch of this instrument. */
        juce::ValueTree entries;
        std::vector<juce::String> invalidFiles;
        std::vector<juce::String> legacyFiles;
        std::vector<juce::String> duplicateFiles;
        /** The files found in the last folder scanned. */
        juce::Array<juce::File> lastFolderFiles;
        /** False when the job was told to stop: the result is partial and
            adoptScan drops it. */
        bool completed = false;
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

    /** Rebuilds the library from the folders: scan and adoption in one call,
        on the message thread (or the thread that owns the library while
        nothing else can see it). workingList, when given, receives the files
        of the last folder scanned. Returns false when the job was told to
        stop: the library, the lists and the cache then stay as they were. */
    virtual bool refresh (JobProgress* job, juce::Array<juce::File>* workingList, const LegacyFilter* legacyFilter);

    /** Message thread: the folder list and legacy filter as a scan will use
        them, copied now. */
    ScanRequest createScanRequest (const LegacyFilter* legacyFilter) const;

    /** Any thread, typically a job's worker: reads the request and the files
        on disk (those changed since the last scan on several threads, the
        others from the scan index) and writes nothing but its result and
        the index. The job (may be null) gets progress, in file order, and
        can stop the scan; both calls come from the calling thread. */
    static ScanResult scan (const ScanRequest& request, JobProgress* job);

    /** Message thread: a completed scan becomes the library (same tree, new
        entries, no library listener called) and its lists, and the cache is
        saved. A stopped scan is dropped and false returned: the previous
        library, lists and cache stay. */
    virtual bool adoptScan (ScanResult result);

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

    /** Writes the collection's acceptable patches into the user folder, never
        over an existing file. The collection name and the duplicates are
        checked against libraryCopy, a copy of the library the caller took on
        the message thread (library.createCopy()), so a worker thread can run
        it: it reads only that copy, the folder list and files, and writes
        only patch files and the counts. The entries come with the next scan. */
    virtual int importBank (JobProgress* job, const juce::File& bank, ImportCounts& counts, const juce::ValueTree& libraryCopy);

    /** Message thread only: importBank against a copy of the library taken now. */
    int importBank (JobProgress* job, const juce::File& bank, ImportCounts& counts);

    /** Writes the export list's patches; false when the file was not written. */
    virtual bool exportBank (const juce::File& bank);
    void collectCollectionForExport (const juce::String& collectionName);

    //==============================================================================
    juce::ValueTree findDuplicate (const juce::ValueTree& metadata) const;
    /** The first entry of `libraryTree` with the metadata's "name" and "collection". */
    static juce::ValueTree findDuplicateIn (const juce::ValueTree& libraryTree, const juce::ValueTree& metadata);
    juce::ValueTree findEntry (const juce::String& filePath) const;
    juce::ValueTree getSelectedEntry() const;

    juce::ValueTree getCacheTree() const;
    juce::File getCacheFile() const { return juce::File (cacheFile); }
    /** Beside the cache: what the last scan found in each file, so files
        that have not changed since are not read again. */
    juce::File getScanIndexFile() const;
    void notifyLibraryChanged (juce::ValueTree& entry);

    /** Moves every file of the invalid list to the trash when the answer is
        positive. Returns the number of files moved; the full paths of files
        that are still there because they could not be moved are appended
        to `filesThatStayed` when given. Neither the list nor the library
        change. */
    int moveInvalidFilesToTrash (int answer, juce::StringArray* filesThatStayed = nullptr);

    //==============================================================================
    static std::unique_ptr<juce::XmlElement> readPatchFile (const juce::File& file);

    /** The patch file as a tree: what readPatchFile reads, made a tree as
        juce::ValueTree::fromXml makes it, built straight from the text; an
        invalid tree where readPatchFile gives nothing. */
    static juce::ValueTree readPatchTree (const juce::File& file);

    /** The tree's root is a patch's: "patch", in any case, as the XML
        element's tag test takes it. */
    static bool isPatchRoot (const juce::ValueTree& tree);

    /** Writes the patch as XML beside the file, checks what was written and
        only then replaces the file. False when anything failed; the previous
        file then stays as it was. */
    static bool writePatchFile (const juce::ValueTree& patch, const juce::File& file);

    /** The first step of writePatchFile: the patch in a hidden file beside
        `target`, read back and checked. An empty File on failure. Without
        flushToDisk the file is written but not flushed to disk: the caller
        flushes it before it takes the target's place (PatchFileBatch flushes
        many at once). */
    static juce::File writeCheckedTemporary (const juce::ValueTree& patch, const juce::File& target,
                                             bool flushToDisk = true);

    /** The start of every patch temporary's name, followed by the writer's
        process id and "_" (removeAbandonedTemporaries). */
    static juce::String getPatchTemporaryPrefix();

    /** The second step: the checked temporary takes the target's place. */
    static bool replaceWithTemporary (const juce::File& temporary, const juce::File& target);

    static juce::ValueTree createLibraryEntry (const juce::ValueTree& patch, const juce::String& filePath);
    static void splitTagProperty (juce::ValueTree& entry, const juce::String& list, const juce::Identifier& id);
    static bool isInvalidPatch (const juce::ValueTree& patch, const juce::String& filePath);
    /** True when the metadata's "instrument" is this product's or missing or
        empty: only such files can be this product's own broken patches. */
    static bool isOwnOrUnclaimed (const juce::ValueTree& metadata);

    /** The collection file extension: "." + the plug-in code + "Col". */
    static juce::String getCollectionFileExtension();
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
    /** The patch files a scan looks for. */
    static constexpr const char* filePattern = "*.xml";
    juce::ListenerList<Listener> listeners;
    juce::String cacheFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDL_Manager)
};
} // namespace brenvo::ksv
