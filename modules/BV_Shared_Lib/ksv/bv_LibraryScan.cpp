#include "bv_LibraryScan.h"

#include <algorithm>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

#include "bv_GzipValueTree.h"
#include "bv_KsvIDs.h"
#include "bv_MDL_Manager.h"
#include "bv_PatchOutline.h"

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
} // namespace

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
    FileStamp stamp;
#if ! JUCE_WINDOWS
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;

    const auto nanoseconds = [] (const timespec& t) { return (juce::int64) t.tv_sec * 1000000000 + (juce::int64) t.tv_nsec; };
    stamp.size = (juce::int64) info.st_size;
    stamp.modifiedNs = nanoseconds (info.st_mtim);
    stamp.changedNs = nanoseconds (info.st_ctim);
#else
    if (! file.existsAsFile())
        return stamp;

    stamp.size = file.getSize();
    stamp.modifiedNs = file.getLastModificationTime().toMilliseconds() * 1000000;
    stamp.changedNs = file.getCreationTime().toMilliseconds() * 1000000;
#endif
    return stamp;
}

//==============================================================================
void ScanIndex::load (const juce::File& indexFile)
{
    stored.clear();
    used = 0;

    if (indexFile == juce::File())
        return;

    const auto tree = readValueTreeFromGzipFile (indexFile);

    if (! tree.hasType (indexType) || (int) tree[indexVersion] != version)
        return;

    for (const auto& file : tree)
    {
        const auto kind = (int) file[kindKey];
        const auto entry = file.getChild (0);

        if (! file.hasType (fileType) || kind < PatchFileVerdict::notListed || kind > PatchFileVerdict::patch
            || (kind == PatchFileVerdict::patch) != entry.hasType (IDs::patchEntry))
            continue;

        Stored item;
        item.stamp = { (juce::int64) file[sizeKey], (juce::int64) file[modifiedKey], (juce::int64) file[changedKey] };
        // Still a child of the loaded tree: the scan copies what it takes.
        item.verdict = { (PatchFileVerdict::Kind) kind, kind == PatchFileVerdict::patch ? entry : juce::ValueTree() };
        stored.emplace (file[IDs::path].toString(), std::move (item));
    }
}

const PatchFileVerdict* ScanIndex::find (const juce::String& path, const FileStamp& stamp)
{
    const auto found = stored.find (path);

    if (found == stored.end() || ! stamp.isKnown() || ! (found->second.stamp == stamp))
        return nullptr;

    if (! found->second.asked)
    {
        found->second.asked = true;
        ++used;
    }

    return &found->second.verdict;
}

bool ScanIndex::save (const juce::File& indexFile, const std::vector<juce::String>& paths,
                      const std::vector<FileStamp>& stamps, const std::vector<PatchFileVerdict>& verdicts)
{
    if (indexFile == juce::File())
        return false;

    juce::ValueTree tree (indexType);
    tree.setProperty (indexVersion, version, nullptr);
    std::unordered_map<juce::String, bool> written;

    for (size_t k = 0; k < paths.size(); ++k)
    {
        if (! stamps[k].isKnown() || ! written.emplace (paths[k], true).second)
            continue;

        juce::ValueTree file (fileType);
        file.setProperty (IDs::path, paths[k], nullptr);
        file.setProperty (sizeKey, stamps[k].size, nullptr);
        file.setProperty (modifiedKey, stamps[k].modifiedNs, nullptr);
        file.setProperty (changedKey, stamps[k].changedNs, nullptr);
        file.setProperty (kindKey, (int) verdicts[k].kind, nullptr);

        if (verdicts[k].kind == PatchFileVerdict::patch)
            file.appendChild (verdicts[k].entry.createCopy(), nullptr);

        tree.appendChild (file, nullptr);
    }

    return writeValueTreeToGzipFile (tree, indexFile);
}

//==============================================================================
ParallelJudge::ParallelJudge (const std::vector<juce::File>& filesToJudge, const std::vector<bool>& wanted)
    : files (filesToJudge), verdicts (filesToJudge.size()), done (filesToJudge.size(), false)
{
    for (size_t k = 0; k < wanted.size(); ++k)
        if (wanted[k])
            queue.push_back (k);

    // Reading and checking a file is work for one core; the merge waits
    // for the verdicts in list order.
    const auto cores = (size_t) juce::jmax (1u, std::thread::hardware_concurrency());
    const auto count = std::min (cores, queue.size());

    for (size_t t = 0; t < count; ++t)
        workers.emplace_back ([this] { work(); });
}

ParallelJudge::~ParallelJudge()
{
    {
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

        auto verdict = judgePatchFile (files[index]);
        {
            const std::lock_guard<std::mutex> guard (lock);
            verdicts[index] = std::move (verdict);
            done[index] = true;
        }

        judged.notify_all();
    }
}

PatchFileVerdict ParallelJudge::take (size_t index)
{
    std::unique_lock<std::mutex> guard (lock);
    judged.wait (guard, [this, index] { return done[index]; });
    return std::move (verdicts[index]);
}
} // namespace brenvo::ksv
