/*
 * Turns patch files into verdicts and remembers them between scans, so that unchanged files need
 * not be read again. A judgement goes from the file's outline through judgePatchTree to a kind
 * and, for a valid patch, a library entry. ScanIndex loads earlier verdicts, hands them out by
 * path and stamp, and saves a new set sealed with a key kept in a sibling file. ParallelJudge
 * works through the wanted files on its own threads, which share a queue position, verdicts and
 * done flags under one mutex, while take() lets the caller collect results in the order it
 * chooses.
 */
#include "bv_LibraryScan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

#include "bv_GzipValueTree.h"
#include "bv_KsvIDs.h"
#include "bv_LibraryBounds.h"
#include "bv_MDL_Manager.h"
#include "bv_PatchOutline.h"
#include "utilities/bv_KeyedHash.h"

namespace brenvo::ksv
{
namespace
{
    const juce::Identifier indexType { "LIBRARY_SCAN" };
    const juce::Identifier indexVersion { "version" };
    const juce::Identifier fileType { "file" };
    const juce::Identifier sizeKey { "size" };
    const juce::Identifier modifiedKey { "modified" };
    const juce::Identifier changedKey { "changed" };
    const juce::Identifier kindKey { "kind" };
    const juce::Identifier sealKey { "seal" };

    // The key shares the index's name up to the extension: "scan.gz" goes with "scan.key". Two
    // indexes in one folder that differ only in extension would therefore share a key.
    juce::File keyFileOf (const juce::File& indexFile)
    {
        return indexFile.getSiblingFile (indexFile.getFileNameWithoutExtension() + ".key");
    }

    bool readKey (const juce::File& keyFile, HashKey& key)
    {
        juce::MemoryBlock bytes;

        // The size must match exactly, so a truncated key file counts as no key, and `key` is left
        // untouched.
        if (! keyFile.existsAsFile() || ! keyFile.loadFileAsData (bytes) || bytes.getSize() != key.size())
            return false;

        std::memcpy (key.data(), bytes.getData(), key.size());
        return true;
    }

    /** The key of this library's indexes, made on first use. */
    bool readOrMakeKey (const juce::File& keyFile, HashKey& key)
    {
        if (readKey (keyFile, key))
            return true;

        // A new key no longer matches the seal of an index written under an earlier one; that
        // index is ignored until save() replaces it.
        key = makeHashKey();

        if (! keyFile.getParentDirectory().createDirectory().wasOk())
            return false;

        // Written beside its final place and then renamed, so that a reader doesn't come upon a
        // half-written key under the real name.
        const auto temp = writeTemporarySibling (keyFile, key.data(), key.size());

        if (temp == juce::File())
            return false;

        if (std::rename (temp.getFullPathName().toRawUTF8(), keyFile.getFullPathName().toRawUTF8()) != 0)
        {
            temp.deleteFile();
            return false;
        }

        return true;
    }

    /** The seal of an index tree without its own seal. */
    juce::String sealOf (const juce::ValueTree& index, const HashKey& key)
    {
        // The hash covers the serialised tree, so the order of properties and children counts as
        // well as their values.
        juce::MemoryOutputStream stream;
        index.writeToStream (stream);
        return juce::String::toHexString ((juce::int64) keyedHash (key, stream.getData(), stream.getDataSize()));
    }
} // namespace

// Both early returns give the default verdict, notListed with an invalid entry. The entry is
// filled for a valid patch alone.
PatchFileVerdict judgePatchTree (const juce::ValueTree& patch, const juce::String& filePath)
{
    if (! hasPatchRootTag (patch))
        return {};

    const auto metadata = patch.getChildWithName (IDs::metadata);

    if (! metadata.isValid())
        return {};

    // Another product's file is none of ours to offer for the trash.
    if (MDL_Manager::isInvalidPatch (patch, filePath))
        return { MDL_Manager::isOwnOrUnclaimed (metadata) ? PatchFileVerdict::invalid : PatchFileVerdict::notListed, {} };

    return { PatchFileVerdict::patch, MDL_Manager::createLibraryEntry (patch, filePath) };
}

PatchFileVerdict judgePatchFile (const juce::File& file)
{
    return judgePatchTree (readPatchOutline (file), file.getFullPathName());
}

//==============================================================================
FileStamp FileStamp::of (const juce::File& file)
{
    // The default size of -1 is what a failed look returns, and isKnown() then keeps the stamp out
    // of the index.
    FileStamp stamp;
#if ! JUCE_WINDOWS
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;

    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The 64-bit cast
    // comes first, so the product can't overflow a narrower time type.
    const auto nanoseconds = [] (const timespec& t) { return (juce::int64) t.tv_sec * 1000000000 + (juce::int64) t.tv_nsec; };
    stamp.size = (juce::int64) info.st_size;
    stamp.modifiedNs = nanoseconds (info.st_mtim);
    stamp.changedNs = nanoseconds (info.st_ctim);
#else
    if (! file.existsAsFile())
        return stamp;

    stamp.size = file.getSize();
    // These times come in milliseconds and are scaled to the same unit: 1500 ms becomes 1500000000
    // ns.
    stamp.modifiedNs = file.getLastModificationTime().toMilliseconds() * 1000000;
    stamp.changedNs = file.getCreationTime().toMilliseconds() * 1000000;
#endif
    return stamp;
}

//==============================================================================
void ScanIndex::load (const juce::File& indexFile)
{
    // Emptied before anything can fail, so every early return below leaves an empty index and not
    // the previous one.
    stored.clear();
    used = 0;

    HashKey key;

    if (indexFile == juce::File() || ! readKey (keyFileOf (indexFile), key))
        return;

    auto tree = readRecordsFromGzipFile (indexFile, getLibraryFileLimits());

    if (! tree.hasType (indexType) || (int) tree[indexVersion] != version)
        return;

    // Only what this library's own scans wrote is believed: an index edited
    // by hand, or copied from another home, could list a good patch as
    // invalid (to be offered for the trash), hide it, or show one patch's
    // name over another file.
    const auto seal = tree[sealKey].toString();
    // save() computes the seal before adding it as a property, so it has to come off again before
    // the hash is repeated.
    tree.removeProperty (sealKey, nullptr);

    if (seal.isEmpty() || seal != sealOf (tree, key))
        return;

    for (const auto& file : tree)
    {
        const auto kind = (int) file[kindKey];
        const auto filePath = file[IDs::path].toString();
        auto entry = file.getChild (0);

        // The range is checked before the number is cast to the enum. A patch must have an entry
        // as its first child and the other kinds must not; getChild (0) gives an invalid tree when
        // there is none.
        if (! file.hasType (fileType) || kind < PatchFileVerdict::notListed || kind > PatchFileVerdict::patch
            || (kind == PatchFileVerdict::patch) != entry.hasType (IDs::patchEntry)
            || ! juce::File::isAbsolutePath (filePath))
            continue;

        // An entry serves only the very file it was made from, and arrives
        // as a scan makes it: never selected.
        if (kind == PatchFileVerdict::patch
            && (entry[IDs::path].toString() != filePath || entry.hasProperty (IDs::selected) || file.getNumChildren() != 1))
            continue;

        Stored item;
        item.stamp = { (juce::int64) file[sizeKey], (juce::int64) file[modifiedKey], (juce::int64) file[changedKey] };
        // Still a child of the loaded tree: the scan copies what it takes.
        item.verdict = { (PatchFileVerdict::Kind) kind, kind == PatchFileVerdict::patch ? entry : juce::ValueTree() };
        // emplace keeps the first record if a path occurs twice.
        stored.emplace (filePath, std::move (item));
    }
}

const PatchFileVerdict* ScanIndex::find (const juce::String& path, const FileStamp& stamp)
{
    const auto found = stored.find (path);

    if (found == stored.end() || ! stamp.isKnown() || ! (found->second.stamp == stamp))
        return nullptr;

    // A path is counted once however often it is asked for, so `used` can be compared with the
    // number of stored paths. A path whose stamp differs isn't counted.
    if (! found->second.asked)
    {
        found->second.asked = true;
        ++used;
    }

    // The pointer stays good until the next load(), which clears the map.
    return &found->second.verdict;
}

bool ScanIndex::save (const juce::File& indexFile, const std::vector<juce::String>& paths,
                      const std::vector<FileStamp>& stamps, const std::vector<PatchFileVerdict>& verdicts)
{
    HashKey key;

    if (indexFile == juce::File() || ! readOrMakeKey (keyFileOf (indexFile), key))
        return false;

    juce::ValueTree tree (indexType);
    tree.setProperty (indexVersion, version, nullptr);
    std::unordered_map<juce::String, bool> written;

    // The three lists run in parallel: position k in each describes the same file.
    for (size_t k = 0; k < paths.size(); ++k)
    {
        // A file without a known stamp is left out and so read again next time. The stamp is
        // tested first, so such a file doesn't block a later listing of its path.
        if (! stamps[k].isKnown() || ! written.emplace (paths[k], true).second)
            continue;

        juce::ValueTree file (fileType);
        file.setProperty (IDs::path, paths[k], nullptr);
        file.setProperty (sizeKey, stamps[k].size, nullptr);
        file.setProperty (modifiedKey, stamps[k].modifiedNs, nullptr);
        file.setProperty (changedKey, stamps[k].changedNs, nullptr);
        file.setProperty (kindKey, (int) verdicts[k].kind, nullptr);

        // A ValueTree can have just one parent, so the entry is copied in case it already sits in
        // another tree.
        if (verdicts[k].kind == PatchFileVerdict::patch)
            file.appendChild (verdicts[k].entry.createCopy(), nullptr);

        tree.appendChild (file, nullptr);
    }

    tree.setProperty (sealKey, sealOf (tree, key), nullptr);
    return writeValueTreeToGzipFile (tree, indexFile);
}

//==============================================================================
ParallelJudge::ParallelJudge (const std::vector<juce::File>& filesToJudge, const std::vector<bool>& wanted)
    : files (filesToJudge), verdicts (filesToJudge.size()), done (filesToJudge.size(), false)
{
    // Positions are queued rather than files, so a result lands in the slot of its file. `wanted`
    // must not be longer than the file list.
    for (size_t k = 0; k < wanted.size(); ++k)
        if (wanted[k])
            queue.push_back (k);

    // Reading and checking a file is work for one core; the merge waits
    // for the verdicts in list order.
    const auto cores = (size_t) juce::jmax (1u, std::thread::hardware_concurrency());
    // With 8 cores and 3 wanted files 3 threads start; with nothing wanted, none.
    const auto count = std::min (cores, queue.size());

    for (size_t t = 0; t < count; ++t)
        workers.emplace_back ([this] { work(); });
}

ParallelJudge::~ParallelJudge()
{
    {
        // Workers see the flag before they take another file. One already judging finishes it
        // first, so joining can last as long as one file.
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    for (auto& worker : workers)
        worker.join();
}

void ParallelJudge::work()
{
    for (;;)
    {
        size_t index = 0;
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (stopping || next >= queue.size())
                return;

            index = queue[next++];
        }

        // Judged without the lock, so that the threads can read files side by side.
        auto verdict = judgePatchFile (files[index]);
        {
            const std::lock_guard<std::mutex> guard (lock);
            // The verdict is stored before its flag, both under the lock, so take() can't see a
            // finished flag with an unfinished verdict.
            verdicts[index] = std::move (verdict);
            done[index] = true;
        }

        judged.notify_all();
    }
}

PatchFileVerdict ParallelJudge::take (size_t index)
{
    std::unique_lock<std::mutex> guard (lock);
    // An index that was not wanted is never marked done, so asking for it would wait forever.
    judged.wait (guard, [this, index] { return done[index]; });
    // The verdict is moved out, so each index is to be taken once.
    return std::move (verdicts[index]);
}
} // namespace brenvo::ksv
