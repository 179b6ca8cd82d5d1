#pragma once

#include <unordered_set>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

/*  brenvo::ksv::PatchFileBatch: many new patch files written into one
    folder (a collection import) as safely as MDL_Manager::writePatchFile
    writes one, without waiting for the disk once per file.

    Each patch goes to a hidden temporary beside its target, which is read
    back and checked as writePatchFile does, but not flushed to disk yet.
    Every so many patches, and when the writer commits, the pending
    temporaries are flushed to disk together (on Linux one flush of the
    folder's file system rather than one per file); only then does each
    take its target's name, never
    over a file that is there, and the folder is flushed once. So a patch
    file appears under its name whole and on disk or not at all, an
    existing file is never replaced, and a writer killed part-way leaves
    only hidden temporaries, which the next batch in that folder removes
    (their names carry the writer's process id).

    One thread at a time (an import's worker).
*/
namespace brenvo::ksv
{
class PatchFileBatch
{
public:
    /** Temporaries pending at most before the batch commits by itself. */
    static constexpr size_t maxPendingFiles = 500;

    /** Removes the folder's temporaries of killed writers. */
    explicit PatchFileBatch (const juce::File& folder);

    /** Temporaries not committed are removed: their patches are not written. */
    ~PatchFileBatch();

    /** True when the file exists or a pending patch will take its name. */
    bool isTaken (const juce::File& target) const;

    /** Writes and checks the patch's temporary for `target` (a file of the
        folder that is not taken). False when that failed: nothing of it is
        left, and it counts as failed. */
    bool add (const juce::ValueTree& patch, const juce::File& target);

    /** Flushes the pending temporaries to disk and gives each its name. */
    void commit();

    /** Patches in place under their names since the batch began. */
    int getNumWritten() const noexcept { return written; }
    /** Patches that could not be written or placed. */
    int getNumFailed() const noexcept { return failed; }

private:
    struct Pending
    {
        juce::File temporary, target;
    };

    juce::String keyOf (const juce::File& target) const;

    juce::File folder;
    std::vector<Pending> pending;
    std::unordered_set<juce::String> pendingTargets;
    int written = 0, failed = 0;

    JUCE_DECLARE_NON_COPYABLE (PatchFileBatch)
};
} // namespace brenvo::ksv
