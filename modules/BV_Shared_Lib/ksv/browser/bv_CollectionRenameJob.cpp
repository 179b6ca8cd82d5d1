/*
 * Moves a collection's patches to a new name in two stages: first their files, then the library
 * entries whose files were really rewritten. The constructor takes detached copies, run sorts
 * their paths into rewritten and failed, and apply reads those lists, so it must not overlap with
 * run. A mutex-guarded map keeps the job alive under its owner's address until release takes it
 * out or a stopped job removes itself.
 */
#include "bv_CollectionRenameJob.h"

#include <map>
#include <mutex>
#include <unordered_set>

#include <juce_events/juce_events.h>

#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"

namespace brenvo::ksv
{
namespace
{
    struct HeldJobs
    {
        std::mutex lock;
        std::map<const void*, std::shared_ptr<CollectionRenameJob>> jobs;
    };

    HeldJobs& heldJobs()
    {
        static HeldJobs held;
        return held;
    }
} // namespace

void CollectionRenameJob::hold (const void* owner, std::shared_ptr<CollectionRenameJob> job)
{
    auto& held = heldJobs();
    const std::lock_guard<std::mutex> guard (held.lock);
    held.jobs[owner] = std::move (job);
}

// Returns a shared pointer copied under the lock, so the job survives a release on another thread
// while the caller still uses it.
std::shared_ptr<CollectionRenameJob> CollectionRenameJob::heldBy (const void* owner)
{
    auto& held = heldJobs();
    const std::lock_guard<std::mutex> guard (held.lock);
    const auto found = held.jobs.find (owner);
    return found != held.jobs.end() ? found->second : nullptr;
}

std::shared_ptr<CollectionRenameJob> CollectionRenameJob::release (const void* owner)
{
    auto& held = heldJobs();
    const std::lock_guard<std::mutex> guard (held.lock);
    const auto found = held.jobs.find (owner);

    if (found == held.jobs.end())
        return nullptr;

    // Moved out before the erase, so the caller receives the map's own reference; a second release
    // for the same owner returns null.
    auto job = std::move (found->second);
    held.jobs.erase (found);
    return job;
}

CollectionRenameJob::CollectionRenameJob (const juce::ValueTree& library, const juce::String& oldCollection,
                                          const juce::String& newCollection, Rewriter rewriter, juce::File cache)
    : oldName (oldCollection), newName (newCollection), libraryTree (library), cacheFile (cache),
      rewrite (std::move (rewriter))
{
    for (const auto& entry : library)
    {
        if (entry[IDs::collection].toString() != oldName)
            continue;

        // A ValueTree is a handle to shared data, so a plain assignment would leave the worker and
        // the library on the same node.
        auto copy = entry.createCopy();
        copy.setProperty (IDs::collection, newName, nullptr);
        copies.push_back (copy);
    }
}

void CollectionRenameJob::run (JobProgress* job)
{
    const auto total = copies.size();

    for (size_t i = 0; i < total; ++i)
    {
        const auto& copy = copies[i];
        const auto filePath = copy[IDs::path].toString();
        // A relative or empty path gives an empty folder, and the entry then counts as failed
        // without a call to the rewriter.
        const auto folder = juce::File::isAbsolutePath (filePath)
                                ? juce::File (filePath).getParentDirectory().getFullPathName()
                                : juce::String();

        if (rewrite && folder.isNotEmpty() && rewrite (copy, folder))
            rewritten.add (filePath);
        else
            failed.add (filePath);

        if (job == nullptr)
            continue;

        if (job->shouldExit())
        {
            // A request seen after the last file is no stop: with 3 files, i = 1 gives 2 < 3,
            // true, and i = 2 gives 3 < 3, false.
            stopped = i + 1 < total;
            break;
        }

        job->setProgress ((double) (i + 1) / (double) total);
    }

    // The completion does not run after a stop; the library still learns
    // what was rewritten, on its own thread.
    if (stopped && ! rewritten.isEmpty())
        if (auto self = weak_from_this().lock())
            juce::MessageManager::callAsync ([self] { self->applyAfterStop(); });
}

void CollectionRenameJob::applyAfterStop() const
{
    // Its browser is gone or never runs the completion: nobody takes the
    // job back, so it lets go of itself.
    {
        // The job does not know its owner's key, so it searches by pointer. The lock ends with
        // this block, before apply changes the tree and its listeners run.
        auto& held = heldJobs();
        const std::lock_guard<std::mutex> guard (held.lock);

        for (auto it = held.jobs.begin(); it != held.jobs.end();)
            it = it->second.get() == this ? held.jobs.erase (it) : std::next (it);
    }

    auto tree = libraryTree;
    apply (tree);

    if (cacheFile == juce::File())
        return;

    auto cache = tree.createCopy();

    // Done on the copy, so the live library keeps its selection.
    for (auto entry : cache)
        entry.removeProperty (IDs::selected, nullptr);

    writeValueTreeToGzipFile (cache, cacheFile);
}

// Matches entries by path. If a stop came after 2 of 5 files, both rewritten, those 2 entries
// change; the other 3 keep the old collection and, never tried, are not in the returned count.
int CollectionRenameJob::apply (juce::ValueTree& library) const
{
    std::unordered_set<juce::String> done (rewritten.begin(), rewritten.end());

    for (auto entry : library)
        if (done.count (entry[IDs::path].toString()) > 0)
            entry.setProperty (IDs::collection, newName, nullptr);

    return failed.size();
}
} // namespace brenvo::ksv
