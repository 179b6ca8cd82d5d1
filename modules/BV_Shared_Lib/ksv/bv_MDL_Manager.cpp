#include "bv_MDL_Manager.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "bv_GzipValueTree.h"
#include "bv_KsvIDs.h"
#include "bv_LibraryBounds.h"
#include "bv_LibraryScan.h"
#include "bv_PatchFileBatch.h"
#include "bv_PatchManager.h"
#include "bv_PatchWriteSeam.h"
#include "bv_PluginCode.h"
#include "platform/bv_Platform.h"
#include "utilities/bv_SafeXml.h"

namespace brenvo::ksv
{
MDL_Manager::MDL_Manager (const juce::String& cacheFilePath, juce::UndoManager* undo)
    : library (IDs::mdLib), undoManager (undo), cacheFile (cacheFilePath)
{
    library.addListener (this);
}

MDL_Manager::~MDL_Manager()
{
    library.removeListener (this);
}

void MDL_Manager::addListener (Listener* listener)
{
    listeners.add (listener);
}

void MDL_Manager::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void MDL_Manager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Only a selection loads a patch: other properties that happen to read as
    // true ("alpha" 3, a name like "2 Bass") are plain data.
    if (property != IDs::selected || ! tree.hasType (IDs::patchEntry) || ! (bool) tree[property])
        return;

    listeners.call ([&tree] (Listener& l) { l.entryPropertyChanged (tree); });
}

//==============================================================================
juce::ValueTree MDL_Manager::getCacheTree() const
{
    auto copy = library.createCopy();

    for (auto entry : copy)
        entry.removeProperty (IDs::selected, nullptr);

    return copy;
}

juce::File MDL_Manager::getScanIndexFile() const
{
    return juce::File::isAbsolutePath (cacheFile) ? getCacheFile().getSiblingFile ("KSV_md_scan.brenvo") : juce::File();
}

void MDL_Manager::saveCache()
{
    auto file = getCacheFile();

    if (file == juce::File() || ! juce::File::isAbsolutePath (cacheFile))
        return;

    writeValueTreeToGzipFile (getCacheTree(), file);
}

namespace
{
    /** True when the path lies inside one of the folders (or no folders are set). */
    bool isInsideFolders (const juce::String& filePath, const juce::Array<juce::File>* folders)
    {
        if (! juce::File::isAbsolutePath (filePath))
            return false;

        if (folders == nullptr)
            return true;

        const juce::File file (filePath);

        for (const auto& folder : *folders)
            if (folder != juce::File() && file.isAChildOf (folder))
                return true;

        return false;
    }
} // namespace

void MDL_Manager::loadCache()
{
    // A cache that cannot be read, or that does not describe this library
    // (one copied from another home lists files outside its folders), would
    // show an empty or a wrong library until the user thought of
    // refreshing it: the folders are scanned at once instead.
    const auto readCache = [this]
    {
        library.removeAllChildren (nullptr);
        library.removeAllProperties (nullptr);

        if (! juce::File::isAbsolutePath (cacheFile))
            return true;

        auto stored = readRecordsFromGzipFile (getCacheFile(), getLibraryFileLimits());

        if (! stored.hasType (IDs::mdLib))
            return false;

        for (const auto& entry : stored)
            if (! entry.hasType (IDs::patchEntry) || ! isInsideFolders (entry[IDs::path].toString(), directories))
                return false;

        int dropped = 0;

        while (stored.getNumChildren() > 0)
        {
            auto entry = stored.getChild (0);
            stored.removeChild (0, nullptr);

            if (! juce::File (entry[IDs::path].toString()).existsAsFile())
            {
                ++dropped;
                continue;
            }

            entry.removeProperty (IDs::selected, nullptr);
            library.appendChild (entry, nullptr);
        }

        if (dropped > 0)
            saveCache();

        return true;
    };

    if (! readCache())
        refresh (nullptr, nullptr, nullptr);
}

//==============================================================================
juce::ValueTree MDL_Manager::findEntry (const juce::String& filePath) const
{
    return library.getChildWithProperty (IDs::path, filePath);
}

juce::ValueTree MDL_Manager::getSelectedEntry() const
{
    for (const auto& entry : library)
        if ((bool) entry[IDs::selected])
            return entry;

    return {};
}

juce::ValueTree MDL_Manager::findDuplicate (const juce::ValueTree& metadata) const
{
    return findDuplicateIn (library, metadata);
}

juce::ValueTree MDL_Manager::findDuplicateIn (const juce::ValueTree& libraryTree, const juce::ValueTree& metadata)
{
    const auto nameValue = metadata[IDs::name];
    const auto collectionValue = metadata[IDs::collection];

    for (const auto& entry : libraryTree)
        if (entry[IDs::name].toString() == nameValue.toString()
            && entry[IDs::collection].toString() == collectionValue.toString())
            return entry;

    return {};
}

void MDL_Manager::setSelected (const juce::String& filePath, bool load)
{
    auto previous = getSelectedEntry();
    auto entry = findEntry (filePath);

    if (! entry.isValid())
        return;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction();

    if (previous.isValid())
        previous.setProperty (IDs::selected, false, undoManager);

    if (load)
        entry.setProperty (IDs::selected, true, undoManager);
    else
        entry.setPropertyExcludingListener (this, IDs::selected, true, undoManager);
}

void MDL_Manager::addPatchFile (const juce::String& filePath)
{
    if (! juce::File::isAbsolutePath (filePath))
        return;

    const auto patch = readPatchTree (juce::File (filePath));

    if (! isPatchRoot (patch))
        return;

    if (! patch.getChildWithName (IDs::metadata).isValid())
        return;

    auto entry = createLibraryEntry (patch, filePath);

    if (undoManager != nullptr)
        undoManager->clearUndoHistory();

    library.appendChild (entry, nullptr);
    listeners.call ([&entry] (Listener& l) { l.entryAdded (entry); });
    setSelected (filePath, true);
}

bool MDL_Manager::removePatches (const juce::StringArray& paths, bool notify, bool moveToTrash)
{
    if (undoManager != nullptr)
        undoManager->clearUndoHistory();

    bool allMoved = true;

    for (const auto& p : paths)
    {
        auto entry = findEntry (p);

        if (! entry.isValid())
            continue;

        if (moveToTrash && juce::File::isAbsolutePath (p) && juce::File (p).existsAsFile())
        {
            // A file that cannot go to the trash keeps its entry, so the
            // library never hides a file that is still there.
            if (! brenvo::platform::moveToTrash (juce::File (p)))
            {
                allMoved = false;
                continue;
            }
        }

        library.removeChild (entry, nullptr);
    }

    if (notify)
    {
        auto last = paths.isEmpty() ? juce::ValueTree() : findEntry (paths[paths.size() - 1]);
        notifyLibraryChanged (last);
    }

    return allMoved;
}

bool MDL_Manager::removePatchFile (const juce::String& filePath, bool notify, bool moveToTrash)
{
    auto entry = findEntry (filePath);

    if (! entry.isValid())
        return true;

    if (undoManager != nullptr)
        undoManager->clearUndoHistory();

    if (moveToTrash && juce::File::isAbsolutePath (filePath) && juce::File (filePath).existsAsFile()
        && ! brenvo::platform::moveToTrash (juce::File (filePath)))
        return false;

    library.removeChild (entry, nullptr);

    if (notify)
        notifyLibraryChanged (entry);

    return true;
}

bool MDL_Manager::deleteCollection (const juce::String& collectionName)
{
    juce::StringArray paths;

    for (const auto& entry : library)
        if (entry[IDs::collection].toString() == collectionName)
            paths.add (entry[IDs::path].toString());

    return removePatches (paths, true, true);
}

void MDL_Manager::notifyLibraryChanged (juce::ValueTree& entry)
{
    listeners.call ([&entry] (Listener& l) { l.libraryChanged (entry); });
}

//==============================================================================
std::unique_ptr<juce::XmlElement> MDL_Manager::readPatchFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;

    // A patch from a download or a shared folder is foreign text.
    return parseXmlFileSafely (file);
}

juce::ValueTree MDL_Manager::readPatchTree (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    return parseValueTreeFileSafely (file);
}

bool MDL_Manager::isPatchRoot (const juce::ValueTree& tree)
{
    return tree.isValid() && tree.getType().toString().equalsIgnoreCase (IDs::patch.toString());
}

std::function<void (const juce::File&)> afterPatchTemporaryWritten;

juce::String MDL_Manager::getPatchTemporaryPrefix()
{
    return ".patch_temp";
}

juce::File MDL_Manager::writeCheckedTemporary (const juce::ValueTree& patch, const juce::File& target, bool flushToDisk)
{
    auto xml = patch.createXml();

    if (xml == nullptr || target == juce::File() || ! target.getParentDirectory().isDirectory())
        return {};

    juce::MemoryOutputStream text;
    xml->writeTo (text);

    // Hidden, so a scan that meets a left-over never lists it, and short
    // whatever the patch is called: a name that fits the file system must
    // not fail for its temporary. The writer's process id lets the next
    // import remove what a killed one left. A private generator: jobs on
    // worker threads write patches too.
    juce::Random random;
    auto temporary = target.getSiblingFile (getPatchTemporaryPrefix() + juce::String (temporaryWriterId()) + "_"
                                            + juce::String::toHexString (random.nextInt64()) + ".tmp");
    {
        // Unbuffered: the text goes out in one write whose outcome is known
        // here, flushed to disk or not.
        juce::FileOutputStream out (temporary, 16);

        if (! out.openedOk())
            return {};

        // The name is new: there is nothing to cut away, and a truncate
        // would cost a flush to disk of its own (an import writes thousands).
        if (out.getPosition() > 0)
        {
            out.setPosition (0);
            out.truncate();
        }

        const auto written = out.write (text.getData(), text.getDataSize());

        if (flushToDisk)
            out.flush();

        if (! written || out.getStatus().failed())
        {
            temporary.deleteFile();
            return {};
        }
    }

    if (afterPatchTemporaryWritten)
        afterPatchTemporaryWritten (temporary);

    // Read back the way every reader will read it.
    auto reread = parseXmlFileSafely (temporary);

    if (reread == nullptr || ! reread->isEquivalentTo (xml.get(), false))
    {
        temporary.deleteFile();
        return {};
    }

    return temporary;
}

bool MDL_Manager::replaceWithTemporary (const juce::File& temporary, const juce::File& target)
{
    // rename() replaces the target in one step: a reader sees the old file or
    // the new one, never half of either.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;

    temporary.deleteFile();
    return false;
}

bool MDL_Manager::writePatchFile (const juce::ValueTree& patch, const juce::File& file)
{
    auto temporary = writeCheckedTemporary (patch, file);
    return temporary != juce::File() && replaceWithTemporary (temporary, file);
}

//==============================================================================
void MDL_Manager::splitTagProperty (juce::ValueTree& entry, const juce::String& list, const juce::Identifier& id)
{
    juce::StringArray pieces;
    pieces.addTokens (list, ",", {});
    pieces.trim();

    // Empty and blank pieces take no number: the browser reads the tags
    // from index 0 up to the first missing one, so a gap would hide every
    // tag after it.
    pieces.removeEmptyStrings (true);

    // The file keeps every tag; the entry, which the cache and the index
    // store, carries a bounded number of them.
    for (int i = 0; i < juce::jmin (pieces.size(), EntryBounds::maxTagsPerList); ++i)
        entry.setProperty (id.toString() + juce::String (i), pieces[i], nullptr);

    entry.removeProperty (id, nullptr);
}

juce::ValueTree MDL_Manager::createLibraryEntry (const juce::ValueTree& patch, const juce::String& filePath)
{
    juce::ValueTree entry (IDs::patchEntry);
    const auto metadata = patch.getChildWithName (IDs::metadata);

    entry.copyPropertiesAndChildrenFrom (metadata, nullptr);
    entry.setProperty (IDs::path, filePath, nullptr);
    splitTagProperty (entry, metadata[IDs::timbres].toString(), IDs::timbres);
    splitTagProperty (entry, metadata[IDs::types].toString(), IDs::types);
    return entry;
}

bool MDL_Manager::isInvalidPatch (const juce::ValueTree& patch, const juce::String& filePath)
{
    const auto metadata = patch.getChildWithName (IDs::metadata);

    if (! metadata.isValid() || ! patch.getChildWithName (IDs::parameterData).isValid())
        return true;

    for (const auto* key : { &IDs::name, &IDs::author, &IDs::collection })
        if (! metadata.hasProperty (*key))
            return true;

    if (metadata[IDs::collection].toString().isEmpty())
        return true;

    for (const auto* key : { &IDs::notes, &IDs::category, &IDs::favourite, &IDs::instrument, &IDs::types, &IDs::timbres })
        if (! metadata.hasProperty (*key))
            return true;

    // Metadata the library could not store (thousands of properties or
    // elements) is as foreign as missing metadata.
    if (! isWithinEntryBounds (createLibraryEntry (patch, filePath)))
        return true;

    if (filePath.isNotEmpty())
    {
        if (! juce::File::isAbsolutePath (filePath))
            return true;

        const juce::File file (filePath);

        if (file.getFileName().isNotEmpty() && ! file.existsAsFile())
            return true;
    }

    return false;
}

bool MDL_Manager::isValidFileName (const juce::String& name)
{
    return ! name.containsAnyOf ("\\/:*?\"<>|");
}

int MDL_Manager::moveInvalidFilesToTrash (int answer, juce::StringArray* filesThatStayed)
{
    if (answer <= 0)
        return 0;

    int moved = 0;

    for (const auto& p : invalidFiles)
    {
        if (! juce::File::isAbsolutePath (p))
            continue;

        const juce::File file (p);

        if (brenvo::platform::moveToTrash (file))
            ++moved;
        else if (filesThatStayed != nullptr && file.exists()) // a file removed meanwhile did not stay
            filesThatStayed->add (p);
    }

    return moved;
}

bool MDL_Manager::isOwnOrUnclaimed (const juce::ValueTree& metadata)
{
    const auto instrument = metadata[IDs::instrument].toString();
    return instrument.trim().isEmpty() || instrument == IDs::instrumentName;
}

juce::String MDL_Manager::getCollectionFileExtension()
{
    return "." + getPluginCode() + "Col";
}

//==============================================================================
bool MDL_Manager::refresh (JobProgress* job, juce::Array<juce::File>* workingList, const LegacyFilter* legacyFilter)
{
    auto result = scan (createScanRequest (legacyFilter), job);

    if (workingList != nullptr)
        *workingList = result.lastFolderFiles;

    return adoptScan (std::move (result));
}

MDL_Manager::ScanRequest MDL_Manager::createScanRequest (const LegacyFilter* legacyFilter) const
{
    ScanRequest request;

    if (directories != nullptr)
        request.folders = *directories;

    if (legacyFilter != nullptr)
        request.legacyFilter = *legacyFilter;

    request.indexFile = getScanIndexFile();
    return request;
}

namespace
{
    /** Name and collection of entries already taken (read from an entry or
        a patch's metadata: both carry them alike), looked up by hash: a
        scan of thousands of files must not search its library per file. */
    class NameAndCollectionSet
    {
    public:
        bool contains (const juce::ValueTree& metadata) const { return keys.count (keyOf (metadata)) > 0; }
        void add (const juce::ValueTree& metadata) { keys.insert (keyOf (metadata)); }

    private:
        struct Hash
        {
            size_t operator() (const std::pair<juce::String, juce::String>& key) const noexcept
            {
                // Unsigned: the hashes of long names are large, and a signed
                // product would overflow.
                return (size_t) ((std::uint64_t) key.first.hashCode64() * 31u + (std::uint64_t) key.second.hashCode64());
            }
        };

        static std::pair<juce::String, juce::String> keyOf (const juce::ValueTree& metadata)
        {
            return { metadata[IDs::name].toString(), metadata[IDs::collection].toString() };
        }

        std::unordered_set<std::pair<juce::String, juce::String>, Hash> keys;
    };
} // namespace

MDL_Manager::ScanResult MDL_Manager::scan (const ScanRequest& request, JobProgress* job)
{
    ScanResult result;
    result.entries = juce::ValueTree (IDs::mdLib);

    // Every folder is searched once; the files of all folders together make
    // the list the verdicts are merged in, folder by folder.
    std::vector<juce::Array<juce::File>> found;
    std::vector<juce::File> files;

    for (const auto& folder : request.folders)
    {
        if (folder == juce::File() || ! folder.isDirectory())
            continue;

        // A link back up the tree would make the search endless.
        found.push_back (folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true,
                                                filePattern, juce::File::FollowSymlinks::noCycles));
        files.insert (files.end(), found.back().begin(), found.back().end());
    }

    // Legacy files are listed, never read. Every other file is judged from
    // the index when it has not changed since, else read on the workers.
    const auto numFiles = files.size();
    std::vector<juce::String> paths (numFiles);
    std::vector<bool> legacy (numFiles, false), toRead (numFiles, false);
    std::vector<FileStamp> stamps (numFiles);
    std::vector<PatchFileVerdict> verdicts (numFiles);
    ScanIndex index;
    index.load (request.indexFile);
    bool anyRead = false;

    for (size_t k = 0; k < numFiles; ++k)
    {
        paths[k] = files[k].getFullPathName();
        legacy[k] = request.legacyFilter && request.legacyFilter (paths[k]);

        if (legacy[k])
            continue;

        stamps[k] = FileStamp::of (files[k]);

        if (const auto* known = index.find (paths[k], stamps[k]))
            verdicts[k] = *known;
        else
            toRead[k] = anyRead = true;
    }

    ParallelJudge judge (files, toRead);
    const auto total = (int) numFiles;
    int counter = 0;
    size_t k = 0;
    NameAndCollectionSet taken;

    for (const auto& folderFiles : found)
    {
        result.lastFolderFiles = folderFiles;

        for (int i = 0; i < folderFiles.size(); ++i, ++k)
        {
            if (job != nullptr)
            {
                if (job->shouldExit())
                    return result;

                if (counter < total)
                    ++counter;

                job->setProgress (total > 0 ? (double) counter / (double) total : 0.0);
            }

            if (legacy[k])
            {
                result.legacyFiles.push_back (paths[k]);
                continue;
            }

            if (toRead[k])
                verdicts[k] = judge.take (k);

            const auto& verdict = verdicts[k];

            if (verdict.kind == PatchFileVerdict::invalid)
                result.invalidFiles.push_back (paths[k]);

            if (verdict.kind != PatchFileVerdict::patch)
                continue;

            if (taken.contains (verdict.entry))
            {
                result.duplicateFiles.push_back (paths[k]);
                continue;
            }

            if (verdict.entry[IDs::instrument].toString() != IDs::instrumentName)
                continue;

            taken.add (verdict.entry);
            // An entry from the index still belongs to the index's tree.
            result.entries.appendChild (verdict.entry.getParent().isValid() ? verdict.entry.createCopy() : verdict.entry,
                                        nullptr);
        }
    }

    if (anyRead || index.hasUnusedPaths())
        ScanIndex::save (request.indexFile, paths, stamps, verdicts);

    result.completed = true;
    return result;
}

bool MDL_Manager::adoptScan (ScanResult result)
{
    if (! result.completed || ! result.entries.isValid())
        return false;

    // The library stays the same tree (the browser and the patch manager
    // hold it); only its entries are replaced.
    std::vector<juce::ValueTree> entries;
    entries.reserve ((size_t) result.entries.getNumChildren());

    for (const auto& entry : result.entries)
        entries.push_back (entry);

    result.entries.removeAllChildren (nullptr);
    library.removeAllChildren (nullptr);

    for (auto& entry : entries)
        library.appendChild (entry, nullptr);

    invalidFiles = std::move (result.invalidFiles);
    legacyFiles = std::move (result.legacyFiles);
    duplicateFiles = std::move (result.duplicateFiles);

    saveCache();
    return true;
}

//==============================================================================
int MDL_Manager::importBank (JobProgress* job, const juce::File& bank, ImportCounts& counts)
{
    return importBank (job, bank, counts, library.createCopy());
}

int MDL_Manager::importBank (JobProgress* job, const juce::File& bank, ImportCounts& counts, const juce::ValueTree& libraryCopy)
{
    // The file is walked through once before anything is written: a file
    // refused half-way writes nothing. Then its patches are read one at a
    // time; a large collection is never held whole.
    const auto limits = getCollectionFileLimits();
    bool stopped = false;
    const bool wellFormed = checkGzipRecordFile (bank, limits, [job, &stopped] {
        stopped = job != nullptr && job->shouldExit();
        return ! stopped;
    });

    if (stopped)
        return importDone;

    GzipRecordFileReader reader (bank, limits);
    const auto collection = wellFormed ? reader.readRoot() : juce::ValueTree();

    if (! collection.hasType (IDs::collectionFile))
        return importNotACollection;

    if (collection[IDs::instrument].toString() != IDs::instrumentName)
        return importOtherInstrument;

    const auto collectionName = collection[IDs::name].toString();

    for (const auto& entry : libraryCopy)
        if (entry[IDs::collection].toString() == collectionName)
            return importCollectionExists;

    if (directories == nullptr || directories->size() < 2)
        return importNoUserFolder;

    const auto userFolder = (*directories)[1];

    if (userFolder == juce::File() || ! userFolder.isDirectory())
        return importNoUserFolder;

    const auto n = reader.getNumRecords();
    juce::ValueTree patch;
    // Looked up by hash, and each name's numbering goes on from where it
    // stopped: thousands of patches cost no search of the library or of
    // the numbers taken, per patch.
    NameAndCollectionSet libraryNames;

    for (const auto& entry : libraryCopy)
        libraryNames.add (entry);

    std::unordered_map<juce::String, int> nextSuffix;
    PatchFileBatch batch (userFolder);

    for (int i = 0; i < n; ++i)
    {
        if (job != nullptr)
        {
            if (job->shouldExit())
                break;

            job->setProgress ((double) (i + 1) / (double) n);
        }

        // Only when the file changed since it was walked through.
        if (! reader.next (&patch))
            break;

        if (! patch.hasType (IDs::patch) || isInvalidPatch (patch, {}))
        {
            ++counts.invalid;
            continue;
        }

        auto metadata = patch.getChildWithName (IDs::metadata);

        // A collection naming YEV may still carry another product's patch;
        // the library's scan would drop it without a word, so it is refused
        // here, where the user is told.
        if (metadata[IDs::instrument].toString() != IDs::instrumentName)
        {
            ++counts.otherInstrument;
            counts.otherInstrumentNames.add (metadata[IDs::name].toString());
            continue;
        }

        if (libraryNames.contains (metadata))
        {
            ++counts.duplicates;
            continue;
        }

        // A name from a collection file is foreign input: it must give a plain
        // file in the user folder, and it never replaces a patch already there.
        const auto baseName = metadata[IDs::name].toString();
        auto target = PatchManager::getSafePatchFile (userFolder, baseName);

        if (target == juce::File())
        {
            ++counts.invalid;
            continue;
        }

        if (batch.isTaken (target))
        {
            auto& suffix = nextSuffix.emplace (baseName, 2).first->second;

            for (; batch.isTaken (target) && suffix < 10000; ++suffix)
            {
                const auto candidateName = baseName + " " + juce::String (suffix);
                target = PatchManager::getSafePatchFile (userFolder, candidateName);

                if (target == juce::File())
                    break;

                if (! batch.isTaken (target))
                    metadata.setProperty (IDs::name, candidateName, nullptr);
            }
        }

        if (target == juce::File() || batch.isTaken (target))
        {
            ++counts.failed;
            continue;
        }

        batch.add (patch, target);
    }

    // What was written before a stop stays, as whole files.
    batch.commit();
    counts.imported += batch.getNumWritten();
    counts.failed += batch.getNumFailed();
    return importDone;
}

void MDL_Manager::collectCollectionForExport (const juce::String& collectionName)
{
    exportList.clear();

    const auto stored = juce::File::isAbsolutePath (cacheFile) ? readRecordsFromGzipFile (getCacheFile(), getLibraryFileLimits())
                                                               : juce::ValueTree();

    // Looked up once per stored entry: a collection of thousands must not
    // walk the whole library for each of its patches.
    std::unordered_set<juce::String> listed;
    listed.reserve ((size_t) library.getNumChildren());

    for (const auto& entry : library)
        listed.insert (entry[IDs::path].toString());

    for (const auto& entry : stored)
    {
        if (entry[IDs::collection].toString() != collectionName)
            continue;

        const auto entryPath = entry[IDs::path].toString();

        if (listed.count (entryPath) > 0 && juce::File::isAbsolutePath (entryPath)
            && juce::File (entryPath).existsAsFile())
            exportList.add (entryPath);
    }
}

bool MDL_Manager::exportBank (const juce::File& bank)
{
    juce::ValueTree collection (IDs::collectionFile);
    collection.setProperty (IDs::name, bank.getFileNameWithoutExtension(), nullptr);
    collection.setProperty (IDs::instrument, IDs::instrumentName, nullptr);

    // One patch is read at a time: a collection of thousands is never held whole.
    int next = 0;
    const auto nextPatch = [this, &next]() -> juce::ValueTree
    {
        while (next < exportList.size())
        {
            // A file that vanished or no longer parses since the list was
            // made is left out; the rest of the collection still goes out.
            const auto p = exportList[next++];

            if (! juce::File::isAbsolutePath (p))
                continue;

            if (auto patch = readPatchTree (juce::File (p)); isPatchRoot (patch))
                return patch;
        }

        return {};
    };

    return writeRecordsToGzipFile (collection, nextPatch, bank);
}
} // namespace brenvo::ksv
