/*
 * Puts files on disk, runs the library's two long jobs and checks on which thread the library tree
 * changed. Each job has two halves: a worker lambda that fills an object held by shared_ptr, and a
 * completion that sets a flag the test waits for while it runs messages. The recorder is created
 * after the setup, so its counts cover just the jobs under test. The import leaves the tree alone
 * and the rescan that follows brings its files in.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/TreeChangeThreads.h"
#include "support/Waiting.h"

/*  The library's long jobs behind their thread alerts, run as the browser
    runs them: the rescan scans on the worker and is adopted in the
    completion; the import checks a copy of the library on the worker and
    its patches arrive with the rescan after it. Every change of the
    library tree must happen on the message thread. */
using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::gui::AlertWithThread;
using brenvo::ksv::MDL_Manager;

namespace
{
class LibraryJobThreads : public BrowserListFixture
{
protected:
    /** "REFRESHING...": scan on the alert's worker, adoption in its completion. */
    void rescanThroughAlert()
    {
        // Both lambdas hold a share of the result: the worker writes it, then the completion moves
        // it into the manager. Neither depends on this function's stack for it.
        auto result = std::make_shared<MDL_Manager::ScanResult>();
        // Built before the worker starts and captured by value, so the scan itself does not reach
        // into the manager.
        auto request = manager().createLibraryScanRequest();
        bool adopted = false, finished = false;

        alerts->showAlertWithThread ("REFRESHING...",
                                     [result, request] (AlertWithThread* alert) { *result = MDL_Manager::scan (request, alert); },
                                     [&, result]
                                     {
                                         adopted = manager().adoptLibraryScan (std::move (*result));
                                         finished = true;
                                     });

        // The completion writes to locals of this function, so the function has to stay here until
        // it has run.
        ASSERT_TRUE (runMessagesUntil ([&] { return finished; }, 20000));
        EXPECT_TRUE (adopted);
    }
};
} // namespace

TEST_F (LibraryJobThreads, ARescanChangesTheLibraryOnTheMessageThreadOnly)
{
    for (int i = 0; i < 20; ++i)
        writeFixturePatch (userFolder, "Pad " + juce::String (i), "Evening");
    rescan();
    // One file goes and one comes, so the adoption has to both remove and add an entry.
    const auto gone = userFolder.getChildFile ("Pad 3.xml");
    gone.deleteFile();
    const auto added = writeFixturePatch (userFolder, "Lead", "Evening");

    TreeChangeThreads recorder (library().library);
    rescanThroughAlert();

    // Without a change recorded, the zero in the next check would prove nothing.
    EXPECT_GT (recorder.getNumChanges(), 0);
    EXPECT_EQ (recorder.getNumChangesOffTheMessageThread(), 0);
    EXPECT_TRUE (entryOf (added).isValid());
    EXPECT_FALSE (entryOf (gone).isValid());
}

TEST_F (LibraryJobThreads, AnImportReachesTheLibraryThroughTheRescanOnTheMessageThread)
{
    addPatch ("Known", "Night");

    juce::ValueTree bank (IDs::collectionFile);
    bank.setProperty (IDs::name, "Night", nullptr);
    bank.setProperty (IDs::instrument, "YEV", nullptr);
    for (const auto* name : { "Known", "Dark", "Deep" })
        bank.appendChild (makePatchTree (name, "Elsewhere"), nullptr);
    // Gives the bank's first patch the name and collection of the patch already in the library.
    // That one is the expected duplicate; Dark and Deep are the two expected imports.
    bank.getChild (0).getChildWithName (IDs::metadata).setProperty (IDs::collection, "Night", nullptr);
    const auto bankFile = folders->root().getChildFile ("Night Import.BvzkCol");
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (bank, bankFile));

    // "Night" exists in the library: refused. Renamed, the file imports.
    bank.setProperty (IDs::name, "Night Two", nullptr);
    const auto renamedFile = folders->root().getChildFile ("Night Two.BvzkCol");
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (bank, renamedFile));

    TreeChangeThreads recorder (library().library);

    // The casts to int give both pairs one type, which the braced list needs in order to be looped
    // over.
    for (const auto& [file, expectedCode] : { std::pair { bankFile, (int) MDL_Manager::importCollectionExists },
                                              std::pair { renamedFile, (int) MDL_Manager::importDone } })
    {
        auto counts = std::make_shared<MDL_Manager::ImportCounts>();
        auto code = std::make_shared<std::atomic<int>> (-1);
        // A deep copy taken on this thread, so the worker reads its own tree and not the live one.
        const auto libraryCopy = library().library.createCopy();
        bool finished = false;

        // The capture "file = file" makes a real variable of the structured binding, which a
        // lambda cannot capture directly before C++20.
        alerts->showAlertWithThread ("IMPORTING...",
                                     [this, file = file, counts, code, libraryCopy] (AlertWithThread* alert)
                                     { *code = library().importBank (alert, file, *counts, libraryCopy); },
                                     [&] { finished = true; });

        ASSERT_TRUE (runMessagesUntil ([&] { return finished; }, 20000));
        EXPECT_EQ (code->load(), expectedCode) << file.getFileName();

        if (expectedCode == MDL_Manager::importDone)
        {
            EXPECT_EQ (counts->imported, 2);
            EXPECT_EQ (counts->duplicates, 1);
        }
    }

    EXPECT_EQ (recorder.getNumChanges(), 0) << "an import writes files only";
    // The imported file stays unknown to the library until the rescan below adopts it.
    EXPECT_FALSE (entryOf (userFolder.getChildFile ("Dark.xml")).isValid());

    rescanThroughAlert();

    EXPECT_TRUE (entryOf (userFolder.getChildFile ("Dark.xml")).isValid());
    EXPECT_TRUE (entryOf (userFolder.getChildFile ("Deep.xml")).isValid());
    EXPECT_GT (recorder.getNumChanges(), 0);
    EXPECT_EQ (recorder.getNumChangesOffTheMessageThread(), 0);
}
