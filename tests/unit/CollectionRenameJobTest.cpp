/*
 * Checks CollectionRenameJob against real patch files in a temporary user folder and the library
 * that lists them. Four patches start in collection "Old" and one in "Keep"; a job built from the
 * library runs on a worker thread or inline, then apply() or the job's own message-thread step
 * updates the entries. Each check reads a patch's collection twice, once from its file and once
 * from its library entry, because the two are meant to differ between run() and the later step.
 */
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_CollectionRenameJob.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/TreeChangeThreads.h"

/*  The collection rename on copies: the worker rewrites files only, and the
    library changes afterwards, on the calling thread, for exactly the files
    that were rewritten. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::CollectionRenameJob;

namespace
{
class CollectionRename : public BrowserListFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the files below are written into its userFolder.
        BrowserListFixture::SetUp();

        for (auto name : { "One", "Two", "Three", "Four" })
            files.add (writeFixturePatch (userFolder, name, "Old"));

        other = writeFixturePatch (userFolder, "Other", "Keep");
        // Scanning comes after the last write, so the library has an entry for all five patches
        // before a job is built from it.
        rescan();
    }

    CollectionRenameJob::Rewriter libraryRewriter()
    {
        // Captures the fixture by this, so the returned function must not outlive the test that
        // asked for it.
        return [this] (const juce::ValueTree& entry, const juce::String& folder) {
            return manager().updatePatchCollection (entry, folder);
        };
    }

    static juce::String collectionOnDisk (const juce::File& f)
    {
        // Parses the file afresh instead of asking the library, which lets a test see a file
        // already renamed while its entry still has the old name.
        return readPatchTree (f).getChildWithName (IDs::metadata)[IDs::collection].toString();
    }

    juce::String collectionInLibrary (const juce::File& f) { return entryOf (f)[IDs::collection].toString(); }

    juce::Array<juce::File> files;
    juce::File other;
};
} // namespace

TEST_F (CollectionRename, TheWorkerRewritesFilesOnlyAndTheLibraryFollowsOnApply)
{
    CollectionRenameJob job (library().library, "Old", "New", libraryRewriter());
    ASSERT_EQ (job.getNumEntries(), 4);

    // Set up before the worker starts and kept past apply(), so it would record a change from
    // either thread; the set checked after apply() must hold this thread alone.
    TreeChangeThreads changes (library().library);
    TestJob progress;
    std::thread worker ([&] { job.run (&progress); });
    worker.join();

    EXPECT_EQ (changes.getNumChanges(), 0) << "the job never touches the library";
    EXPECT_DOUBLE_EQ (progress.last, 1.0);

    for (const auto& f : files)
    {
        EXPECT_EQ (collectionOnDisk (f), "New");
        EXPECT_EQ (collectionInLibrary (f), "Old");
    }

    EXPECT_EQ (job.apply (library().library), 0);
    EXPECT_EQ (changes.getThreads(), std::set<std::thread::id> { std::this_thread::get_id() });

    for (const auto& f : files)
        EXPECT_EQ (collectionInLibrary (f), "New");

    EXPECT_EQ (collectionOnDisk (other), "Keep");
    EXPECT_EQ (collectionInLibrary (other), "Keep");
}

TEST_F (CollectionRename, AFileThatCannotBeRewrittenKeepsItsCollectionEverywhere)
{
    const auto refused = files[1].getFullPathName();
    auto rewriter = libraryRewriter();
    CollectionRenameJob job (library().library, "Old", "New", [&] (const juce::ValueTree& entry, const juce::String& folder) {
        // The && stops at the refused path, so the real rewriter is not called for it and its file
        // keeps "Old" on disk.
        return entry[IDs::path].toString() != refused && rewriter (entry, folder);
    });

    job.run (nullptr);

    EXPECT_EQ (job.apply (library().library), 1);
    EXPECT_EQ (job.getFailed(), juce::StringArray (refused));
    EXPECT_EQ (collectionOnDisk (files[1]), "Old");
    EXPECT_EQ (collectionInLibrary (files[1]), "Old");

    // Index 1 is the refused file; one failure must not stop the other three from being renamed.
    for (int i : { 0, 2, 3 })
    {
        EXPECT_EQ (collectionOnDisk (files[i]), "New");
        EXPECT_EQ (collectionInLibrary (files[i]), "New");
    }
}

TEST_F (CollectionRename, AStoppedJobBringsLibraryAndCacheInLineWithWhatItRewrote)
{
    auto job = std::make_shared<CollectionRenameJob> (library().library, "Old", "New", libraryRewriter(),
                                                      library().getCacheFile());
    // With this argument the run is expected to end early, after two of the four files.
    TestJob progress (1);
    TreeChangeThreads changes (library().library);

    std::thread worker ([&] { job->run (&progress); });
    worker.join();

    EXPECT_TRUE (job->wasStopped());
    ASSERT_EQ (job->getRewritten().size(), 2);
    EXPECT_TRUE (job->getFailed().isEmpty()) << "files never reached are not failures";

    // No completion is run: the job posts its own step to the message thread.
    ASSERT_TRUE (runMessagesUntil ([&] { return collectionInLibrary (files[0]) == "New"; }));
    EXPECT_EQ (changes.getThreads(), std::set<std::thread::id> { std::this_thread::get_id() });

    // Reloading replaces a look at the live entries with what was written to the cache file, so
    // the loop below compares the disk with the saved state.
    library().loadCache();

    for (const auto& f : files)
    {
        const bool rewritten = job->getRewritten().contains (f.getFullPathName());
        EXPECT_EQ (collectionOnDisk (f), rewritten ? "New" : "Old");
        EXPECT_EQ (collectionInLibrary (f), rewritten ? "New" : "Old") << "as the saved cache says";
    }
}

TEST_F (CollectionRename, ACollectionWithoutPatchesGivesAnEmptyJob)
{
    CollectionRenameJob job (library().library, "Nothing", "New", libraryRewriter());
    TestJob progress;
    job.run (&progress);

    EXPECT_EQ (job.getNumEntries(), 0);
    // With no entries there is no progress to report, not even a final 1.0.
    EXPECT_EQ (progress.calls, 0);
    EXPECT_EQ (job.apply (library().library), 0);
    EXPECT_EQ (collectionInLibrary (files[0]), "Old");
}
