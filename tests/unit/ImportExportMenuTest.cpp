/*
 * Drives the collection pane as a user would and checks the list, the alerts and the files that
 * result. The fixture puts a pane over its library. A test writes patch files, rescans so that the
 * library knows them, clicks a row and then calls a handler. AlertDriver reads and presses the
 * open alerts, while runMessagesUntil keeps the message loop going until an answer or a background
 * job has taken effect. Completed imports arrive through onImportFinished and are collected as
 * text in finished. Where a real import could not give the wanted result, ScriptedLibrary takes
 * the library's place.
 */
#include <gtest/gtest.h>

#include "gui/bv_AlertManager.h"
#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PluginCode.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_ImportExportMenu.h"
#include "ksv/browser/bv_PatchLibrary_List.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/TreeChangeThreads.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The collection pane over a real patch manager on temporary folders and
    the real alert manager: its collection list, export with the file name
    and the replace question, import through the "IMPORTING..." thread alert
    with every result code, and deleting a collection. Collection files are
    written here with the library's gzip writer; no chooser opens (the
    handlers are called). */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::ImportExportMenu;
using brenvo::ksv::MDL_Manager;

namespace
{
/** A library whose import answers what the test says, on the thread it
    records. */
class ScriptedLibrary : public MDL_Manager
{
public:
    explicit ScriptedLibrary (const juce::File& cache) : MDL_Manager (cache.getFullPathName(), nullptr) {}

    using MDL_Manager::importBank;

    // Replaces the import that works on a given copy of the library. It reads no file: it records
    // the calling thread and the copy, then hands back the scripted counts and result code.
    int importBank (brenvo::ksv::JobProgress*, const juce::File&, ImportCounts& counts,
                    const juce::ValueTree& libraryCopy) override
    {
        importThread = juce::Thread::getCurrentThreadId();
        receivedCopy = libraryCopy;
        counts = scriptedCounts;
        return scriptedResult;
    }

    int scriptedResult = importDone;
    ImportCounts scriptedCounts;
    // Written on the job's thread and read by the test on the message thread, hence atomic. Null
    // means that no import has run.
    std::atomic<juce::Thread::ThreadID> importThread { nullptr };
    juce::ValueTree receivedCopy; // read after the job has ended
};

class CollectionPane : public BrowserListFixture
{
protected:
    // The base fixture comes first, as the folders, the library and the alert manager used here
    // belong to it. Directory 1 is the user folder, the place where imported patches are written.
    void SetUp() override
    {
        BrowserListFixture::SetUp();
        manager().getDirectories().set (1, userFolder);
        out = folders->root().getChildFile ("Out");
        out.createDirectory();
        build (&library());
    }

    // The pane was built on the library and the alerts of the base fixture, so it has to go before
    // they do.
    void TearDown() override
    {
        pane.reset();
        BrowserListFixture::TearDown();
    }

    // May be called again within a test to put the pane on another library. The old pane is then
    // replaced, and its selection and import counts go with it. Reports still end up in the same
    // finished list.
    void build (MDL_Manager* lib)
    {
        pane = std::make_unique<ImportExportMenu> (lib, library().getCacheFile().getFullPathName(), alerts);
        pane->setSize (696, 592);
        pane->initialiseLookAndFeel (&lnf, pane.get());
        // One entry for each completed import in the order imported, invalid, duplicates, failed:
        // three new patches give "3,0,0,0".
        pane->onImportFinished = [this] (int imported, int invalid, int duplicates, int failed) {
            finished.add (juce::String (imported) + "," + juce::String (invalid) + "," + juce::String (duplicates) + ","
                          + juce::String (failed));
        };
    }

    // The file name and the name stored inside are separate, so a test can make them differ and
    // see which one a message uses. The patches become children of the bank, so they must not have
    // a parent yet.
    juce::File writeBank (const juce::String& fileName, const juce::String& name, const juce::String& instrument,
                          std::vector<juce::ValueTree> patches)
    {
        juce::ValueTree bank (IDs::collectionFile);
        bank.setProperty (IDs::name, name, nullptr);
        bank.setProperty (IDs::instrument, instrument, nullptr);
        for (auto& p : patches)
            bank.appendChild (p, nullptr);
        auto file = folders->root().getChildFile ("Banks").getChildFile (fileName);
        EXPECT_TRUE (brenvo::writeValueTreeToGzipFile (bank, file));
        return file;
    }

    /** Selects the collection as a click on its row does. */
    void clickCollection (const juce::String& name)
    {
        // The rows come from the library as it is now, so patches written before this need a
        // rescan first. The refill also clears an earlier selection.
        pane->fillCollectionList();
        const auto row = pane->collectionTree.indexOf (
            pane->collectionTree.getChildWithProperty (IDs::listData, name));
        ASSERT_GE (row, 0) << name;
        pane->collectionList.selectRow (row);

        auto& list = pane->collectionList;
        // Selecting the row does not choose a collection, the click handler does. So the test
        // builds a plain single click without modifiers or drag and passes it to the list
        // directly, which needs no window.
        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &list, &list, juce::Time(), {}, juce::Time(), 1, false);
        list.listBoxItemClicked (row, click);
    }

    /** One collection "Dusk" of the given patches, clicked in the list. */
    void clickDuskOf (std::initializer_list<const char*> names)
    {
        for (auto* name : names)
            writeFixturePatch (userFolder, name, "Dusk");
        rescan();
        clickCollection ("Dusk");
    }

    /** Runs an import of the file through the thread alert and waits until
        it has been reported. */
    void importThroughAlert (AlertDriver& driver, const juce::File& bank)
    {
        // Reports from earlier imports may still be in the list, so the wait looks for growth and
        // not for a first entry.
        const auto before = finished.size();
        pane->onImportFileChosen (bank);
        // Ends in one of two ways: a new report, or an open alert while the progress alert is
        // gone. Between the closing of the progress alert and the opening of an error no alert is
        // open, and the wait goes on.
        ASSERT_TRUE (runMessagesUntil ([&] {
            return finished.size() > before
                   || (driver.getNumOpen() > 0 && ! driver.getTitles().contains (ImportExportMenu::importingTitle));
        }, 20000));
    }

    juce::StringArray listedCollections() const
    {
        juce::StringArray names;
        for (const auto& item : pane->collectionTree)
            names.add (item[IDs::listData].toString());
        return names;
    }

    /** Answers every open alert with "Close" (or "No"). */
    void closeAlerts (AlertDriver& driver)
    {
        // Each round answers one alert and waits until the number of open ones has dropped. A
        // button that cannot be pressed ends the loop, which would otherwise run forever.
        for (auto open = driver.getNumOpen(); open > 0; open = driver.getNumOpen())
        {
            if (! driver.press (driver.getButtonTexts().contains ("Close") ? "Close" : "No"))
                break;

            runMessagesUntil ([&] { return driver.getNumOpen() < open; });
        }
    }

    juce::File out;
    std::unique_ptr<ImportExportMenu> pane;
    // Stays empty when an import ends in an error alert, so the tests can tell a refused import
    // from one that imported nothing.
    juce::StringArray finished;
};
} // namespace

//==============================================================================
TEST (CollectionExtension, IsBuiltFromThePluginCode)
{
    EXPECT_EQ (ImportExportMenu::makeCollectionExtension (0x42767a6b), ".BvzkCol");
    EXPECT_EQ (ImportExportMenu::makeCollectionExtension (0x41424344), ".ABCDCol");
    EXPECT_EQ (ImportExportMenu::makeCollectionExtension (brenvo::ksv::getPluginCode()), ".BvzkCol");
    EXPECT_EQ (ImportExportMenu::quoteFromFile (juce::String::repeatedString ("x", 100)),
               juce::String::repeatedString ("x", 100));
    EXPECT_EQ (ImportExportMenu::quoteFromFile (juce::String::repeatedString ("x", 101)),
               juce::String::repeatedString ("x", 100) + "...");
}

TEST_F (CollectionPane, ListsEachCollectionOnceAndClicksSelectOne)
{
    EXPECT_EQ (pane->exportExtension, ".BvzkCol");
    EXPECT_EQ (pane->importPatternSuffix, ".BvzkCol");

    // Five patches in three collections. Dusk and Dawn come back after other names, so a check
    // against just the previous row would list them twice.
    for (const auto& [name, collection] : { std::pair { "A1", "Dusk" }, { "A2", "Dawn" }, { "A3", "Dusk" }, { "A4", "Noon" },
                                            { "A5", "Dawn" } })
        writeFixturePatch (userFolder, name, collection);
    rescan();

    pane->fillCollectionList();

    // One row per collection, in the order the library first names it.
    juce::StringArray expected;
    // The expected order is taken from the library and not written down, as the order in which a
    // scan finds the files is not part of this test.
    for (const auto& entry : library().library)
        expected.addIfNotAlreadyThere (entry[IDs::collection].toString());
    EXPECT_EQ (listedCollections(), expected);
    ASSERT_EQ (listedCollections().size(), 3);
    for (const auto& item : pane->collectionTree)
        EXPECT_TRUE (item.hasType ("ExportListItem"));
    EXPECT_TRUE (pane->collectionTree.hasType ("expVT"));

    clickCollection ("Noon");
    EXPECT_EQ (pane->selectedCollection, "Noon");

    // Moving the selection with the keyboard keeps the clicked collection.
    pane->collectionList.selectRow (0);
    EXPECT_EQ (pane->selectedCollection, "Noon");

    // A refill forgets it.
    pane->fillCollectionList();
    EXPECT_EQ (pane->selectedCollection, "");
    EXPECT_EQ (pane->collectionList.getNumSelectedRows(), 0);
}

// The same rule as in the test before, this time with real mouse and key events that go through
// the list box itself.
TEST_F (CollectionPane, OnlyClicksChooseTheCollection)
{
    // The window has to be shown and take the keyboard focus, which needs a display.
    YEV_REQUIRE_TEST_DISPLAY();
    for (const auto& [name, collection] : { std::pair { "A1", "Dusk" }, { "A2", "Dawn" }, { "A3", "Noon" } })
        writeFixturePatch (userFolder, name, collection);
    rescan();
    pane->fillCollectionList();

    // The window does not own the pane. It is destroyed at the end of the test, and JUCE then
    // detaches the pane, which the fixture deletes later.
    juce::Component window;
    window.setSize (pane->getWidth(), pane->getHeight());
    window.addAndMakeVisible (*pane);
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    auto& rows = pane->collectionList;
    const auto rowCentre = [&] (int row) { return rows.getRowPosition (row, true).toFloat().getCentre(); };

    host.click (rows, rowCentre (1));
    EXPECT_EQ (pane->selectedCollection, listedCollections()[1]);

    // Arrow keys move the row but not the collection the buttons act on.
    rows.grabKeyboardFocus();
    // Row 1 was clicked, so the key moves the selection to row 2 while the chosen collection
    // remains that of row 1.
    host.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (rows.getSelectedRow(), 2);
    EXPECT_EQ (pane->selectedCollection, listedCollections()[1]);

    // A click below the rows deselects them and keeps the collection.
    host.click (rows, { rows.getWidth() / 2.0f, rows.getHeight() - 5.0f });
    EXPECT_EQ (rows.getNumSelectedRows(), 0);
    EXPECT_EQ (pane->selectedCollection, listedCollections()[1]);
}

// The pane holds two things, the selected row and the clicked collection. The test takes them away
// in different ways and expects the same error each time.
TEST_F (CollectionPane, ExportWithoutASelectedRowIsRefused)
{
    AlertDriver driver (alertParent);
    writeFixturePatch (userFolder, "One", "Dusk");
    rescan();

    // Clicked, then the list was refilled: the selection is gone.
    clickCollection ("Dusk");
    pane->fillCollectionList();
    pane->exportButton.onClick();
    EXPECT_EQ (driver.getTitles(), juce::StringArray ("ERROR"));
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Please select a collection from the list."));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
    closeAlerts (driver);

    // Clicked, then the row deselected: still refused for the button.
    clickCollection ("Dusk");
    // The clicked name is still stored here, but no row is selected. With false, as for the
    // button, the stored name alone is not enough.
    pane->collectionList.deselectAllRows();
    pane->exportCollection (false);
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Please select a collection from the list."));
    closeAlerts (driver);

    // From the collection list's popup nothing at all selected is refused too.
    pane->selectedCollection = {};
    pane->exportCollection (true);
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Please select a collection from the list."));
}

// The chosen extension is replaced by that of the plugin, so "Evening.txt" becomes
// "Evening.BvzkCol". The base name is also stored as the name of the collection, in place of
// "Dusk".
TEST_F (CollectionPane, ExportNamesTheFileAfterTheChosenBaseNameAndReports)
{
    AlertDriver driver (alertParent);
    // A patch of another collection: the count of 2 below shows that it is left out of the export.
    writeFixturePatch (userFolder, "Other", "Dawn");
    clickDuskOf ({ "One", "Two" });

    pane->onExportFileChosen (out.getChildFile ("Evening.txt"));

    const auto written = out.getChildFile ("Evening.BvzkCol");
    EXPECT_FALSE (out.getChildFile ("Evening.txt").exists());
    ASSERT_TRUE (written.existsAsFile());
    const auto stored = brenvo::readValueTreeFromGzipFile (written);
    EXPECT_EQ (stored[IDs::name].toString(), "Evening");
    EXPECT_EQ (stored.getNumChildren(), 2);
    EXPECT_EQ (pane->exportBaseName, "Evening");

    EXPECT_EQ (driver.getTitles(), juce::StringArray ("SUCCESS"));
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Collection exported to 'Evening.BvzkCol'."));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
    closeAlerts (driver);

    // A cancelled chooser does nothing.
    pane->onExportFileChosen (juce::File());
    // An empty juce::File is what a cancelled chooser hands over.
    EXPECT_EQ (driver.getNumOpen(), 0);
}

TEST_F (CollectionPane, ANamelessChoiceIsNamedAfterTheCollectionAndNeverHidden)
{
    AlertDriver driver (alertParent);
    clickDuskOf ({ "One", "Two" });

    // A name that is empty or blank before the extension falls back to the collection, "Dusk".
    // Leading dots are dropped, so "..Night.txt" gives "Night": a file that starts with a dot
    // would be hidden on macOS and Linux.
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = {
        { ".BvzkCol", "Dusk.BvzkCol" },
        { ".txt", "Dusk.BvzkCol" },
        { " .BvzkCol", "Dusk.BvzkCol" },
        { "..Night.txt", "Night.BvzkCol" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        // Three of the cases write the same file. Without an empty folder the second would run
        // into the question about replacing it, and the count of one file would not prove
        // anything.
        ASSERT_TRUE (out.deleteRecursively() && out.createDirectory());

        pane->onExportFileChosen (out.getChildFile (c.chosen));

        const auto files = out.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
        ASSERT_EQ (files.size(), 1);
        EXPECT_EQ (files[0].getFileName(), c.written);
        const auto stored = brenvo::readValueTreeFromGzipFile (files[0]);
        EXPECT_EQ (stored[IDs::name].toString(), files[0].getFileNameWithoutExtension());
        EXPECT_EQ (stored.getNumChildren(), 2);
        EXPECT_EQ (driver.getTitles(), juce::StringArray ("SUCCESS"));
        closeAlerts (driver);
    }
}

// The question belongs to the case where the written name differs from the chosen one, because the
// chooser could not have asked about a file that the user did not pick.
TEST_F (CollectionPane, AnExistingTargetIsReplacedOnlyWhenTheUserAgrees)
{
    AlertDriver driver (alertParent);
    clickDuskOf ({ "One" });

    const auto target = out.getChildFile ("Evening.BvzkCol");
    target.replaceWithText ("keep me");

    const struct
    {
        juce::String chosen;
        juce::String press; // empty: no question
        bool replaced;
    } cases[] = {
        { "Evening.txt", "No", false },
        { "Evening", "No", false },
        { "Evening.txt", "Yes", true },
        // The chooser itself asked about this one.
        { "Evening.BvzkCol", {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen + " " + c.press);
        // A round that replaces the file overwrites this text, so it is written anew each time.
        // Whether it is still there afterwards tells if the export touched the file.
        target.replaceWithText ("keep me");
        pane->onExportFileChosen (out.getChildFile (c.chosen));

        if (c.press.isNotEmpty())
        {
            ASSERT_EQ (driver.getTitles(), juce::StringArray ("WARNING"));
            EXPECT_EQ (driver.getMessages()[0], "The file 'Evening.BvzkCol' already exists.\nDo you want to replace it?");
            EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Yes", "No" }));
            ASSERT_TRUE (driver.press (c.press));
            // After "Yes" the success alert follows the question, after "No" nothing does. Waiting
            // for the title to change covers both.
            runMessagesUntil ([&] { return driver.getTitles() != juce::StringArray ("WARNING"); });
        }

        EXPECT_EQ (target.loadFileAsString() != "keep me", c.replaced);
        EXPECT_EQ (driver.getTitles(), c.replaced ? juce::StringArray ("SUCCESS") : juce::StringArray());
        closeAlerts (driver);
    }
}

TEST_F (CollectionPane, AFailedExportIsReported)
{
    AlertDriver driver (alertParent);
    clickDuskOf ({ "One" });

    // A folder where the file should go: nothing can be written there.
    const auto blocked = out.getChildFile ("Blocked.BvzkCol");
    // create also makes the parent folders, which turns the target into a folder with something in
    // it. The last check makes sure that the failed export did not clear it away.
    blocked.getChildFile ("inside.txt").create();
    pane->onExportFileChosen (blocked);

    EXPECT_EQ (driver.getTitles(), juce::StringArray ("ERROR"));
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Could not write the collection file."));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
    EXPECT_TRUE (blocked.getChildFile ("inside.txt").existsAsFile());
}

//==============================================================================
TEST_F (CollectionPane, ImportResultCodesGiveTheirMessages)
{
    AlertDriver driver (alertParent);
    // Has to exist before the last case, whose bank is also called "Taken".
    addPatch ("Existing", "Taken");
    const auto longName = juce::String::repeatedString ("Q", 300);
    const auto unreadable = folders->root().getChildFile ("Banks/Broken.BvzkCol");
    unreadable.create();
    unreadable.replaceWithText ("not a collection");

    // Either finished is set or title and message are, never both. The banks are written while the
    // table is built, so all of them are on disk before the first import. The last one is called
    // "Other file name" on disk, which shows that the message quotes the name stored inside.
    const struct
    {
        const char* name;
        juce::File bank;
        bool dropUserFolder;
        juce::String title, message, finished;
    } cases[] = {
        { "a collection of three", writeBank ("Fresh.BvzkCol", "Fresh", "YEV", { makePatchTree ("F1", "Fresh"), makePatchTree ("F2", "Fresh"), makePatchTree ("F3", "Fresh") }),
          false, {}, {}, "3,0,0,0" },
        { "two patches that are not patches", writeBank ("Junk.BvzkCol", "Junk", "YEV", { juce::ValueTree ("junk"), juce::ValueTree ("junk") }),
          false, {}, {}, "0,2,0,0" },
        { "another instrument", writeBank ("Alien.BvzkCol", "Alien", "OtherSynth", { makePatchTree ("A", "Alien") }), false,
          "ERROR", "The imported file belongs to a different instrument: OtherSynth", {} },
        { "a 300-character instrument", writeBank ("Long.BvzkCol", "Long", longName, { makePatchTree ("L", "Long") }), false,
          "ERROR", "The imported file belongs to a different instrument: " + longName.substring (0, 100) + "...", {} },
        { "not a collection", unreadable, false, "ERROR", "The imported file is corrupted and cannot be read.", {} },
        { "no user folder", writeBank ("Homeless.BvzkCol", "Homeless", "YEV", { makePatchTree ("H", "Homeless") }), true,
          "ERROR",
          "Could not place the imported patches in User Directory.\nPlease add a valid User Directory location and re-attempt the import.",
          {} },
        { "a collection that exists", writeBank ("Other file name.BvzkCol", "Taken", "YEV", { makePatchTree ("T", "Taken") }), false,
          "ERROR",
          "A collection already exists with the name: Taken\nTo avoid overwriting patches, please rename or remove the existing collection and try importing again.",
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set in each round because the case without a user folder empties the entry, and the case
        // after it needs the folder back.
        manager().getDirectories().set (1, c.dropUserFolder ? juce::File() : userFolder);
        finished.clear();
        importThroughAlert (driver, c.bank);

        EXPECT_EQ (pane->importPath, c.bank.getFullPathName());
        EXPECT_EQ (finished, c.finished.isEmpty() ? juce::StringArray() : juce::StringArray (c.finished));
        EXPECT_EQ (driver.getTitles(), c.title.isEmpty() ? juce::StringArray() : juce::StringArray (c.title));
        EXPECT_EQ (driver.getMessages(), c.message.isEmpty() ? juce::StringArray() : juce::StringArray (c.message));
        if (c.title.isNotEmpty())
        {
            EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
        }
        closeAlerts (driver);
    }

    EXPECT_TRUE (userFolder.getChildFile ("F1.xml").existsAsFile());

    // A cancelled chooser starts nothing.
    pane->onImportFileChosen (juce::File());
    EXPECT_EQ (driver.getNumOpen(), 0);
}

// The message needs a name that normally comes from the file. Here the library reports a conflict
// but the file is unreadable, so its name without the extension is used: "Sunset Pads".
TEST_F (CollectionPane, AFileThatCannotBeReadAgainIsNamedByItsFileName)
{
    AlertDriver driver (alertParent);
    ScriptedLibrary scripted (folders->root().getChildFile ("scripted.brenvo"));
    build (&scripted);
    const auto file = folders->root().getChildFile ("Sunset Pads.BvzkCol");
    file.replaceWithText ("gone bad since the import read it");

    const struct
    {
        int code;
        juce::String message;
    } cases[] = {
        { MDL_Manager::importCollectionExists,
          "A collection already exists with the name: Sunset Pads\nTo avoid overwriting patches, please rename or remove the existing collection and try importing again." },
        { MDL_Manager::importOtherInstrument, "The imported file belongs to a different instrument: Sunset Pads" },
    };

    for (const auto& c : cases)
    {
        scripted.scriptedResult = c.code;
        importThroughAlert (driver, file);
        EXPECT_EQ (driver.getTitles(), juce::StringArray ("ERROR"));
        EXPECT_EQ (driver.getMessages(), juce::StringArray (c.message));
        EXPECT_TRUE (finished.isEmpty());
        closeAlerts (driver);
    }
}

// Scripts the counts and checks that they arrive unchanged, that the job ran away from the message
// thread, and that it was given its own copy of the library.
TEST_F (CollectionPane, TheImportRunsOnTheAlertsWorkerAndPassesEveryCount)
{
    AlertDriver driver (alertParent);
    ScriptedLibrary scripted (folders->root().getChildFile ("scripted.brenvo"));
    build (&scripted);
    scripted.scriptedCounts.imported = 2;
    scripted.scriptedCounts.invalid = 1;
    scripted.scriptedCounts.duplicates = 1;
    scripted.scriptedCounts.failed = 1;
    scripted.scriptedCounts.otherInstrument = 1;
    scripted.scriptedCounts.otherInstrumentNames = { "Theirs" };
    // Gives the library one entry, so that the comparison of the copy below is not one between two
    // empty trees.
    scripted.library.appendChild (MDL_Manager::createLibraryEntry (makePatchTree ("Known", "Mine"), "/k.xml"), nullptr);

    importThroughAlert (driver, folders->root().getChildFile ("Any.BvzkCol"));

    EXPECT_EQ (finished, juce::StringArray ("2,1,1,1"));
    // The callback passes four numbers. The names of other instruments are not among them and are
    // read from the pane.
    EXPECT_EQ (pane->importCounts.otherInstrumentNames, juce::StringArray ("Theirs"));
    // The null check comes first: a job that never ran would also differ from the current thread.
    EXPECT_NE (scripted.importThread.load(), nullptr);
    EXPECT_NE (scripted.importThread.load(), juce::Thread::getCurrentThreadId());
    EXPECT_EQ (driver.getNumOpen(), 0);

    // The job checked a copy of the library, taken before it started.
    EXPECT_TRUE (scripted.receivedCopy.isEquivalentTo (scripted.library));
    EXPECT_NE (scripted.receivedCopy, scripted.library);
}

TEST_F (CollectionPane, AnImportChangesTheLibraryTreeOnlyOnTheMessageThread)
{
    AlertDriver driver (alertParent);
    addPatch ("Existing", "Kept");
    // Attached after addPatch, so that changes made during the setup are not counted.
    TreeChangeThreads changes (library().library);

    importThroughAlert (driver,
                        writeBank ("New.BvzkCol", "New", "YEV", { makePatchTree ("N1", "New"), makePatchTree ("N2", "New") }));
    // Must hold before the count below says anything, since an import that failed would have made
    // no changes on any thread.
    ASSERT_EQ (finished, juce::StringArray ("2,0,0,0"));
    EXPECT_TRUE (userFolder.getChildFile ("N2.xml").existsAsFile());

    EXPECT_EQ (changes.getNumChangesOffTheMessageThread(), 0);
}

//==============================================================================
TEST_F (CollectionPane, DeleteAsksMovesToTheTrashAndReportsFilesThatStay)
{
    AlertDriver driver (alertParent);
    const auto dusk = addPatch ("One", "Dusk");
    const auto dawn = addPatch ("Two", "Dawn");
    const auto noon = addPatch ("Three", "Noon");

    // Nothing clicked: nothing happens.
    pane->fillCollectionList();
    pane->deleteButton.onClick();
    EXPECT_EQ (driver.getNumOpen(), 0);

    // The order matters: "Cancel" leaves Dusk in place for the next case, which removes it. The
    // failing case uses Dawn, which must keep both its file and its entry.
    const struct
    {
        const char* name;
        juce::String collection;
        juce::File file;
        juce::String press;
        bool withoutTrash;
        bool removed;
        juce::String error;
    } cases[] = {
        { "Cancel", "Dusk", dusk, "Cancel", false, false, {} },
        { "Delete", "Dusk", dusk, "Delete", false, true, {} },
        { "Delete without a trash", "Dawn", dawn, "Delete", true, false,
          "Some patch files of this collection could not be moved to the trash. They stay in the library." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clickCollection (c.collection);
        pane->deleteButton.onClick();
        ASSERT_EQ (driver.getTitles(), juce::StringArray ("WARNING"));
        EXPECT_EQ (driver.getMessages()[0], "Move the selected collection to the trash?\nThis action cannot be undone.");
        EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Delete", "Cancel" }));

        if (c.withoutTrash)
            ASSERT_TRUE (pressWithoutTrash (driver, c.press));
        else
            ASSERT_TRUE (driver.press (c.press));

        // Waits just for the question to go. An error about files that stayed may already be open
        // by then and is checked below.
        runMessagesUntil ([&] { return ! driver.getTitles().contains ("WARNING"); });
        EXPECT_EQ (c.file.existsAsFile(), ! c.removed);
        EXPECT_EQ (entryOf (c.file).isValid(), ! c.removed);
        EXPECT_EQ (listedCollections().contains (c.collection), ! c.removed);

        if (c.error.isNotEmpty())
        {
            EXPECT_EQ (driver.getTitles(), juce::StringArray ("ERROR"));
            EXPECT_EQ (driver.getMessages(), juce::StringArray (c.error));
        }
        else
        {
            EXPECT_EQ (driver.getNumOpen(), 0);
        }

        closeAlerts (driver);
    }

    // Noon was never clicked, so deleting the other collections must not have touched its file.
    EXPECT_TRUE (noon.existsAsFile());
}

// Checks the bounds in pixels, first at the reference size and then after narrowing the pane,
// where the right edge cuts into the row of buttons.
TEST_F (CollectionPane, Layout)
{
    // The pane inside a 2320 x 592 menu: 696 x 592, the references fixed at
    // the first layout.
    juce::Component parent;
    parent.setSize (2320, 592);
    ImportExportMenu inside (&library(), {}, alerts);
    parent.addAndMakeVisible (inside);
    // 1624 + 696 = 2320, so the pane fills the right end of the menu.
    inside.setBounds (1624, 0, 696, 592);

    // Header, list and footer add up to the height: 59 + 474 + 59 = 592. Each button is 139 wide
    // with 69 pixels before it, which gives 69, 277 and 485, and has 8 pixels of footer above and
    // below.
    const struct
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { &inside.header, { 0, 0, 696, 59 } },         { &inside.collectionList, { 0, 59, 696, 474 } },
        { &inside.footer, { 0, 533, 696, 59 } },       { &inside.exportButton, { 69, 541, 139, 43 } },
        { &inside.importButton, { 277, 541, 139, 43 } }, { &inside.deleteButton, { 485, 541, 139, 43 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.component->getName();

    // Narrower later: the buttons keep their widths while they fit.
    inside.setBounds (1624, 0, 400, 592);
    EXPECT_EQ (inside.exportButton.getBounds(), juce::Rectangle<int> (69, 541, 139, 43));
    // At full width this button would end at 277 + 139 = 416, which is 16 past the new edge, so
    // 123 remain. The delete button would start at 485, beyond the edge at 400, and gets no width.
    EXPECT_EQ (inside.importButton.getBounds(), juce::Rectangle<int> (277, 541, 123, 43));
    EXPECT_EQ (inside.deleteButton.getBounds().getWidth(), 0);
}
