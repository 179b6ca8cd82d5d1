#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

/*  The parts of a library scan (MDL_Manager::scan) that keep it quick with
    thousands of patch files.

    What a file means by itself (not a patch of ours to list, an invalid
    patch, or a patch with its library entry) does not depend on the other
    files; only where a patch lands does (a name and collection already
    taken make it a duplicate). So the files are judged apart from one
    another, on several threads and from their outline (bv_PatchOutline.h),
    and the scan then merges the verdicts one by one in the order the files
    were found, exactly as if it had read them one after the other.

    A file whose size, modification and change times are those it had when
    it was last judged is not read again: the verdicts of the last scan are
    kept in an index file beside the library cache. The cache itself stays
    as it always was; the index is only ever a shortcut, and a missing or
    damaged index means every file is read.
    Since a verdict from the index is believed without looking at the file,
    the index is sealed with a key kept beside it (bv_KeyedHash.h): an
    index this library did not write, or one changed since, is not used;
    and an entry is only used for the very file it was made from.
*/
namespace brenvo::ksv
{
/** What one patch file means to a scan, whatever comes before or after it. */
struct PatchFileVerdict
{
    enum Kind
    {
        /** Not XML, not a patch, no metadata, or an invalid patch of
            another product: in no list. */
        notListed = 0,
        /** An invalid patch of this product or of none: the invalid list. */
        invalid = 1,
        /** A valid patch of any product; the entry is what it would add to
            the library. */
        patch = 2
    };

    Kind kind = notListed;
    juce::ValueTree entry;
};

/** The verdict on a patch tree (the whole tree or its outline) read from
    filePath; an invalid tree when the file gave no document. */
PatchFileVerdict judgePatchTree (const juce::ValueTree& patch, const juce::String& filePath);

/** Reads the file's outline and judges it. Any thread. */
PatchFileVerdict judgePatchFile (const juce::File& file);

//==============================================================================
/** What a file looked like when it was judged. */
struct FileStamp
{
    juce::int64 size = -1;
    juce::int64 modifiedNs = 0;
    juce::int64 changedNs = 0;

    /** The file's stamp now; size -1 when it cannot be looked at. */
    static FileStamp of (const juce::File& file);

    bool isKnown() const noexcept { return size >= 0; }
    bool operator== (const FileStamp& other) const noexcept
    {
        return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};

/** The verdicts of the last scan by path and stamp. A scan loads it on its
    own thread and writes it again when anything differed. */
class ScanIndex
{
public:
    /** Raised whenever the verdict on an unchanged file may change (a new
        check, another entry layout): an index of another version is not
        used. */
    static constexpr int version = 2;

    /** Reads the index file; a missing, damaged, older or unsealed one
        gives an empty index. */
    void load (const juce::File& indexFile);

    /** The stored verdict of the path, when its stamp is the stored one. */
    const PatchFileVerdict* find (const juce::String& path, const FileStamp& stamp);

    /** True when some stored path was not asked for since loading. */
    bool hasUnusedPaths() const noexcept { return used < stored.size(); }

    /** Writes the index of these files (a path listed twice is kept once);
        true when the file is in place. */
    static bool save (const juce::File& indexFile, const std::vector<juce::String>& paths,
                      const std::vector<FileStamp>& stamps, const std::vector<PatchFileVerdict>& verdicts);

private:
    struct Stored
    {
        FileStamp stamp;
        PatchFileVerdict verdict;
        bool asked = false;
    };

    std::unordered_map<juce::String, Stored> stored;
    size_t used = 0;
};

//==============================================================================
/** Judges the files marked in `wanted` on worker threads of its own,
    roughly in list order, as soon as it is built. */
class ParallelJudge
{
public:
    ParallelJudge (const std::vector<juce::File>& files, const std::vector<bool>& wanted);

    /** Stops the workers; files not judged yet are left. */
    ~ParallelJudge();

    /** Waits for the verdict on file `index` (which must be wanted) and
        hands it over. */
    PatchFileVerdict take (size_t index);

private:
    void work();

    const std::vector<juce::File>& files;
    std::vector<size_t> queue;
    size_t next = 0;
    std::vector<PatchFileVerdict> verdicts;
    std::vector<bool> done;
    bool stopping = false;
    std::mutex lock;
    std::condition_variable judged;
    std::vector<std::thread> workers;
};
} // namespace brenvo::ksv
