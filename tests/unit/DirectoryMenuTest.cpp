/*
 * Checks the directory menu by its effect on the patch manager's own directory array, which the
 * tests reach by reference, seed directly and read back after an action. The fixture puts the
 * factory folder in entry 0 and the user folder in entry 1, so extra folders start at entry 2.
 * After a test adds rows straight to the array, refreshList() tells the list box about them.
 * Alerts are read and answered through an AlertDriver, and a test runs messages until the alert
 * has closed or the result has arrived before it goes on. Lists are compared as joined path text,
 * so a failure prints both.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_DirectoryMenu.h"
#include "ksv/browser/bv_PatchFileCount.h"
#include "platform/bv_Platform.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/BrowserSnapshotLayouts.h"
#include "support/PatchFixtures.h"
#include "support/PopupChooser.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The directory menu over a real patch manager on temporary folders: which
    folders it takes and refuses, its rows and buttons, its texts, the file
    count on the worker of a thread alert, the reveal, and its layout. No
    chooser opens (the handlers are called) and no file manager starts (the
    reveal records). */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::DirectoryMenu;
using brenvo::ksv::DirectoryMenu_List;

namespace
{
// The manager, library, alerts and look and feel come from the base fixture; this class adds the
// two standard folders and the menu built over them.
class DirectoryMenuFixture : public BrowserListFixture
{
protected:
    // The order matters: the base set-up has to provide the manager, the list has to hold its two
    // folders, and then build() can make a menu that starts from that list.
    void SetUp() override
    {
        BrowserListFixture::SetUp();
        factory = manager().getFactoryDirectory();
        factory.createDirectory();
        user = manager().getUserDirectory();
        user.createDirectory();
        // Assigning through the reference replaces the manager's whole list, so a test starts with
        // exactly these two entries whatever the list held before.
        dirs() = { factory, user };
        build();
    }

    void TearDown() override
    {
        // The menu goes first, because it was built on the manager, library and alerts that the
        // base fixture is about to take down.
        menu.reset();
        BrowserListFixture::TearDown();
    }

    // Also called again by tests that change something the menu has to be built with, such as the
    // stored save folder or the font scale. The assignment constructs the new menu before the old
    // one is destroyed, so for a moment both exist over the same directory array.
    void build()
    {
        menu = std::make_unique<DirectoryMenu> (manager(), dirs(), guiState, &library(),
                                                library().getCacheFile().getFullPathName(), alerts);
        // The bounds listed in Layout hold for this size alone; changing it means working all of
        // them out again.
        menu->setSize (2320, 592);
        menu->initialiseLookAndFeel (&lnf, menu.get());
    }

    // Returns a reference, so writing through it changes what the menu works on. A test that wants
    // the earlier state has to copy it into a variable first.
    juce::Array<juce::File>& dirs() { return manager().getDirectories(); }
    DirectoryMenu_List& list() { return menu->directoryListBox; }

    // Creates the folder on disk as well as naming it. For a missing folder the tests call
    // getChildFile() on the root themselves, which merely forms a path, or delete the folder
    // afterwards.
    juce::File folder (const juce::String& relativePath)
    {
        auto f = folders->root().getChildFile (relativePath);
        f.createDirectory();
        return f;
    }

    // Closes the one open alert and returns its message. If the titles or buttons differ, nothing
    // is pressed and the open titles come back in angle brackets, for example "<A|B>" for two
    // alerts, so the caller's comparison fails and shows what was open.
    juce::String closeOnlyAlert (AlertDriver& driver, const juce::String& title)
    {
        if (driver.getTitles() != juce::StringArray (title) || driver.getButtonTexts() != juce::StringArray ("Close"))
            return "<" + driver.getTitles().joinIntoString ("|") + ">";

        // Read while the alert is still open, since the press and the wait below take it away.
        auto message = driver.getMessages()[0];
        driver.press ("Close");
        runMessagesUntil ([&] { return driver.getNumOpen() == 0; });
        return message;
    }

    /** Runs the count of the selected row through the popup's item and
        returns the reported text. */
    juce::String countSelectedRow (AlertDriver& driver)
    {
        // Works on the popup's menu object without showing it. If the item cannot be picked, the
        // returned text equals no number, so the caller's check fails with a readable reason.
        if (! pickMenuItem (list().popup.menu, DirectoryMenu_List::countFilesItem))
            return "<no item>";

        // The count runs inside a progress alert, which opens at once.
        EXPECT_EQ (driver.getTitles(), juce::StringArray ("COUNTING..."));

        // The 20 seconds are a ceiling and not a delay. The wait ends when the result alert is
        // among the open ones; closeOnlyAlert then demands that it is the only one, so the
        // progress alert must be gone by that time.
        runMessagesUntil ([&] { return driver.getTitles().contains (DirectoryMenu_List::countResultTitle); }, 20000);
        return closeOnlyAlert (driver, DirectoryMenu_List::countResultTitle);
    }

    /** Records reveals for the object's lifetime. */
    struct RevealRecorder
    {
        RevealRecorder()
        {
            // Setting a function hands back the one it replaces, which is kept for the destructor.
            // The lambda holds this object's address, so a recorder has to stay where it was made.
            previous = brenvo::platform::setRevealFunction ([this] (const juce::File& f) { revealed.add (f); });
        }
        // Without this, a later reveal would call a lambda whose recorder no longer exists.
        ~RevealRecorder() { brenvo::platform::setRevealFunction (previous); }

        juce::Array<juce::File> revealed;
        brenvo::platform::RevealFunction previous;
    };

    juce::File factory, user;
    std::unique_ptr<DirectoryMenu> menu;
};

/** The list's paths, one a line ("" for an empty entry). */
juce::String pathsOf (const juce::Array<juce::File>& list)
{
    // Joining keeps order and gaps visible: { a, empty, c } gives three lines and differs from {
    // a, c }. An empty list and a list of one empty entry both give an empty string, so this text
    // cannot tell those two apart.
    juce::StringArray paths;
    for (const auto& f : list)
        paths.add (f.getFullPathName());
    return paths.joinIntoString ("\n");
}
} // namespace

//==============================================================================
TEST_F (DirectoryMenuFixture, ExactTexts)
{
    AlertDriver driver (alertParent);
    const auto extra = folder ("Extra");
    dirs().add (extra);
    // The extra folder is now row 2, which the third action and the count at the end select.
    menu->directoryListBox.refreshList();

    const struct
    {
        // The actions capture by reference, so they act on the menu and list as they are when the
        // loop runs. The last field names the answer that leaves the directory list as it was.
        const char* action;
        std::function<void()> act;
        juce::String title, message;
        juce::StringArray buttons;
        juce::String press;
    } rows[] = {
        { "add a subfolder of the factory folder", [&] { menu->onAddDirectoryChosen (factory.getChildFile ("Sub")); },
          "WARNING", DirectoryMenu::coveredText, { "Close" }, "Close" },
        { "edit a row to a folder inside an extra folder",
          [&] { list().selectRow (1), menu->onReplaceDirectoryChosen (extra.getChildFile ("a/b")); }, "WARNING",
          DirectoryMenu::coveredText, { "Close" }, "Close" },
        { "edit a row to a listed folder", [&] { list().selectRow (2), menu->onReplaceDirectoryChosen (factory); },
          "WARNING", DirectoryMenu::coveredText, { "Close" }, "Close" },
        { "reset", [&] { menu->confirmResetDirectories(); }, "WARNING",
          "This will reset the Factory and User Directory back to their default locations.\nDo you want to continue?",
          { "Yes", "No" }, "No" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        // The selected row decides where an added folder goes, so the selection left by the
        // previous action is cleared; the edit actions then select the row they need.
        list().deselectAllRows();
        const auto before = pathsOf (dirs());
        row.act();

        ASSERT_EQ (driver.getTitles(), juce::StringArray (row.title));
        EXPECT_EQ (driver.getMessages()[0], row.message);
        EXPECT_EQ (driver.getButtonTexts(), row.buttons);
        ASSERT_TRUE (driver.press (row.press));
        // The next action expects its own alert to be the only one open, so this one has to be
        // gone first.
        ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 0; }));
        EXPECT_EQ (pathsOf (dirs()), before);
    }

    // The table compares the messages with the constant itself and would accept any wording; the
    // literal here pins the words down.
    EXPECT_EQ (DirectoryMenu::coveredText,
               "This directory already exists in the list or as a subfolder in a existing directory\n"
               "Cannot add it to the Directory list again.");

    // The count's report.
    list().selectRow (2);
    // folder() created this directory empty and the refused edits put nothing in it, so the report
    // is the bare text "0".
    EXPECT_EQ (countSelectedRow (driver), "0");
}

// The cases share one growing list and depend on their order: "Other" is refused because its
// parent was accepted one case earlier.
TEST_F (DirectoryMenuFixture, AddingTakesNewFoldersAndRefusesCoveredOnes)
{
    AlertDriver driver (alertParent);
    const auto parentOfUser = user.getParentDirectory();
    // Its path starts with the user folder's whole path, as "/x/User 2" starts with "/x/User", yet
    // it does not lie inside that folder. A check on path text without a separator would wrongly
    // refuse it.
    const auto sibling = user.getSiblingFile (user.getFileName() + " 2");
    sibling.createDirectory();

    const struct
    {
        const char* name;
        juce::File chosen;
        // Kept apart from the warning because choosing the user folder again gives neither a new
        // entry nor an alert.
        bool taken;
        bool warned;
    } cases[] = {
        { "the user folder again: silently ignored", user, false, false },
        { "a subfolder of the factory folder", factory.getChildFile ("Sub"), false, true },
        { "a deep subfolder of the user folder", user.getChildFile ("a/b/c"), false, true },
        { "a sibling whose name starts like the user folder's", sibling, true, false },
        { "a parent of the user folder", parentOfUser, true, false },
        { "a folder inside the parent just added", parentOfUser.getChildFile ("Other"), false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        list().deselectAllRows();
        // This is a copy, since auto drops the reference that dirs() returns; otherwise it would
        // change along with the list.
        const auto before = dirs();
        menu->onAddDirectoryChosen (c.chosen);

        // No messages run between the call and this check, so a warning has to open inside the
        // handler itself.
        EXPECT_EQ (driver.getNumOpen(), c.warned ? 1 : 0);
        if (c.warned)
        {
            EXPECT_EQ (driver.getMessages()[0], DirectoryMenu::coveredText);
            driver.press ("Close");
            runMessagesUntil ([&] { return driver.getNumOpen() == 0; });
        }

        auto expected = before;
        if (c.taken)
            expected.add (c.chosen);

        EXPECT_EQ (pathsOf (dirs()), pathsOf (expected));
    }

    // With no row selected, a new folder goes last, and rows 0 and 1 stay.
    EXPECT_EQ (dirs()[0], factory);
    EXPECT_EQ (dirs()[1], user);
    // Covering works in one direction: a folder inside a listed one is refused, while this one is
    // accepted although it contains the user folder, which stays listed.
    EXPECT_EQ (dirs().getLast(), parentOfUser);

    // A cancelled chooser changes nothing.
    const auto before = pathsOf (dirs());
    menu->onAddDirectoryChosen (juce::File());
    menu->onReplaceDirectoryChosen (juce::File());
    EXPECT_EQ (pathsOf (dirs()), before);
    EXPECT_EQ (driver.getNumOpen(), 0);
}

// Labels follow the position in the array and not the path. Entries 0 and 1 have fixed names and
// the extras count from 1, so entry 3 is "Extra Directory 2".
TEST_F (DirectoryMenuFixture, RowsAreLabelledAndMissingFoldersShown)
{
    const auto first = folder ("First");
    const auto second = folder ("Second");
    dirs().add (first);
    dirs().add (second);
    // The path is formed but no folder is created, so row 4 counts as a row while its folder is
    // missing.
    dirs().add (folders->root().getChildFile ("Gone"));
    list().refreshList();

    EXPECT_EQ (list().getNumRows(), 5);
    EXPECT_EQ (list().getRowText (0), "Factory Directory|  " + factory.getFullPathName());
    EXPECT_EQ (list().getRowText (1), "User Directory|  " + user.getFullPathName());
    EXPECT_EQ (list().getRowText (2), "Extra Directory 1|  " + first.getFullPathName());
    EXPECT_EQ (list().getRowLabel (3), "Extra Directory 2");
    EXPECT_FALSE (list().isRowMissing (2));
    EXPECT_TRUE (list().isRowMissing (4));
}

// One list is carried through all the steps, so each check is also the starting point of the next
// step. Entry 1 is a fixed place: removing it blanks it and the extras keep their positions and
// labels, whereas removing entry 2 shortens the list.
TEST_F (DirectoryMenuFixture, RemovingTheUserRowLeavesItEmptyAndTheNextFolderFillsIt)
{
    const auto extra = folder ("Extra");
    dirs().add (extra);
    list().refreshList();

    list().selectRow (1);
    // Calling onClick directly would work on a disabled button too, so the enabled state is
    // asserted separately.
    ASSERT_TRUE (menu->removeExtraDirectoryButton.isEnabled());
    menu->removeExtraDirectoryButton.onClick();

    ASSERT_EQ (dirs().size(), 3);
    EXPECT_EQ (dirs()[1], juce::File());
    EXPECT_EQ (list().getRowLabel (1), "User Directory");
    EXPECT_TRUE (list().isRowMissing (1));

    // With the empty user row selected, "Add Extra Directory" fills it.
    const auto newUser = folder ("New User");
    // Selected again so that this step does not depend on what the removal did to the selection.
    list().selectRow (1);
    menu->onAddDirectoryChosen (newUser);
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ factory, newUser, extra }));

    // A user row that points at a folder that is gone is filled the same way.
    const auto gone = folder ("Gone");
    // The path is entered first and its folder deleted afterwards, with no refreshList() in
    // between, so filling the row must not need an explicit refresh.
    dirs().set (1, gone);
    gone.deleteRecursively();
    list().selectRow (1);
    menu->onAddDirectoryChosen (user);
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ factory, user, extra }));

    // An extra row is removed outright; with an existing user row selected
    // a new folder is appended.
    list().selectRow (2);
    menu->removeSelectedDirectory();
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ factory, user }));
    list().selectRow (1);
    menu->onAddDirectoryChosen (extra);
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ factory, user, extra }));

    // "EDIT" replaces the selected row in place.
    const auto other = folder ("Other");
    list().selectRow (2);
    menu->onReplaceDirectoryChosen (other);
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ factory, user, other }));
    EXPECT_EQ (menu->lastChosenPath, other);
}

TEST_F (DirectoryMenuFixture, ResetRestoresTheDefaultsAndKeepsTheExtraFolders)
{
    // "Yes" rewrites entries 0 and 1 alone: { A, empty, Elsewhere, Extra } becomes { factory,
    // user, Elsewhere, Extra }. "No" leaves even the empty user entry empty.
    AlertDriver driver (alertParent);
    const auto a = folder ("A"), b = folder ("B"), elsewhere = folder ("Elsewhere"), extra = folder ("Extra");
    // The two standard entries are off in different ways, one pointing elsewhere and one empty, so
    // the reset is checked for both.
    dirs() = { a, juce::File(), elsewhere, extra };
    list().refreshList();

    menu->resetButton.onClick();
    ASSERT_TRUE (driver.press ("No"));
    runMessagesUntil ([&] { return driver.getNumOpen() == 0; });
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ a, juce::File(), elsewhere, extra }));

    menu->resetButton.onClick();
    ASSERT_TRUE (driver.press ("Yes"));
    // The list is read after the alert has closed, which gives the answer time to take effect.
    runMessagesUntil ([&] { return driver.getNumOpen() == 0; });
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ factory, user, elsewhere, extra }));
    juce::ignoreUnused (b);
}

TEST_F (DirectoryMenuFixture, TheSnapshotTellsWhetherTheListChanged)
{
    const auto a = folder ("A"), b = folder ("B");
    dirs().addArray ({ a, b });
    list().refreshList();
    // Taken once the extras are in, so the state compared with is { factory, user, A, B }.
    menu->takeDirectorySnapshot();
    EXPECT_FALSE (menu->directoriesDifferFromSnapshot());

    // Removed and added back at its place: the same list.
    list().selectRow (3);
    // Row 3 is B, the last entry. Adding it with no row selected appends it, which is its old
    // place, so the list counts as unchanged although it was edited twice.
    menu->removeSelectedDirectory();
    EXPECT_TRUE (menu->directoriesDifferFromSnapshot());
    list().deselectAllRows();
    menu->onAddDirectoryChosen (b);
    EXPECT_FALSE (menu->directoriesDifferFromSnapshot());

    // Removed and added back at another position: changed.
    list().selectRow (2);
    // Row 2 is A, and appending it puts it behind B. The members are the same four folders, so
    // what makes the difference here is their order.
    menu->removeSelectedDirectory();
    list().deselectAllRows();
    menu->onAddDirectoryChosen (a);
    EXPECT_EQ (pathsOf (dirs()), pathsOf ({ factory, user, b, a }));
    EXPECT_TRUE (menu->directoriesDifferFromSnapshot());
}

TEST_F (DirectoryMenuFixture, TheCountTakesNestedAndHiddenPatchFilesOnAWorker)
{
    AlertDriver driver (alertParent);
    const auto root = folder ("Counted");
    // Five of these eight files count: three plain .xml files, the hidden one and the one in a
    // hidden folder. "e.XMLX" shows that the pattern has to match the whole extension.
    for (const auto* path : { "a.xml", "sub/b.xml", "sub/deeper/c.xml", ".hidden.xml", ".hiddenFolder/d.xml", "notes.txt",
                              "sub/e.XMLX", "sub/deeper/f.txt" })
        root.getChildFile (path).create();

    // Links back up the tree and to a folder already counted add nothing
    // and cannot loop.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("sub/deeper/loop"), true));
    // The first link leads from the deepest folder back to the root, the second gives "sub"
    // another name. Following the first would go round without end, and following the second would
    // count b.xml and c.xml twice, making 7 instead of 5.
    ASSERT_TRUE (root.getChildFile ("sub").createSymbolicLink (root.getChildFile ("again"), true));

    dirs().add (root);
    dirs().add (folders->root().getChildFile ("Missing"));
    list().refreshList();

    list().selectRow (2);
    EXPECT_EQ (countSelectedRow (driver), "5");

    // The id is read after the result has been reported. It has to be set and differ from this
    // thread, which the last check shows to be the message thread; together they prove that the
    // count ran elsewhere.
    const auto countingThread = list().lastCountingThread->load();
    EXPECT_NE (countingThread, nullptr);
    EXPECT_NE (countingThread, juce::Thread::getCurrentThreadId());
    EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    // A folder that is gone counts nothing.
    list().selectRow (3);
    EXPECT_EQ (countSelectedRow (driver), "0");
}

TEST (PatchFileCount, StopsWhenAsked)
{
    ScopedTestFolders folders;
    const auto root = folders.root().getChildFile ("Tree");
    // Each file gets a folder of its own, so the walk has several steps at which it can notice a
    // request to stop.
    for (int i = 0; i < 6; ++i)
        root.getChildFile ("f" + juce::String (i) + "/p.xml").create();

    // With a null job nothing can ask the walk to stop, so this is the full count that the stopped
    // one is measured against.
    const auto whole = brenvo::ksv::countPatchFiles (root, "*.xml", nullptr);
    EXPECT_EQ (whole.files, 6);
    EXPECT_TRUE (whole.complete);

    TestJob job (2);
    const auto stopped = brenvo::ksv::countPatchFiles (root, "*.xml", &job);
    // A stopped count still returns the files found so far, so a caller has to look at "complete"
    // before it takes "files" as the total.
    EXPECT_FALSE (stopped.complete);
    EXPECT_LT (stopped.files, 6);

    EXPECT_EQ (brenvo::ksv::countPatchFiles (juce::File(), "*.xml", nullptr).files, 0);
}

TEST_F (DirectoryMenuFixture, ShowFolderRevealsExistingFoldersOnly)
{
    RevealRecorder recorder;
    dirs().add (folders->root().getChildFile ("Gone"));
    list().refreshList();

    list().selectRow (0);
    // The item acts on the row selected at that moment, so the three picks cover an existing
    // folder, a missing one and no row at all.
    ASSERT_TRUE (pickMenuItem (list().popup.menu, DirectoryMenu_List::showFolderItem));
    list().selectRow (2);
    ASSERT_TRUE (pickMenuItem (list().popup.menu, DirectoryMenu_List::showFolderItem));
    list().deselectAllRows();
    ASSERT_TRUE (pickMenuItem (list().popup.menu, DirectoryMenu_List::showFolderItem));

    // All three picks succeeded, so the item can be chosen even when there is nothing to show;
    // just the first one reaches the recorder.
    EXPECT_EQ (pathsOf (recorder.revealed), pathsOf ({ factory }));
}

TEST_F (DirectoryMenuFixture, ClicksSelectRowsShowTheMenuButtonAndOpenThePopup)
{
    YEV_REQUIRE_TEST_DISPLAY();
    RevealRecorder recorder;
    // Declared before the host, so the host lets go of the window before the window is destroyed.
    // Adding the menu by reference takes no ownership; the fixture still owns it.
    juce::Component window;
    window.setSize (menu->getWidth(), menu->getHeight());
    window.addAndMakeVisible (*menu);
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    auto& rows = list();
    const auto rowCentre = [&] (int row) { return rows.getRowPosition (row, true).toFloat().getCentre(); };
    // The row component is looked up afresh at each call, since the list box creates and reuses
    // these. A row without a component, or with one of another type, counts as not showing the
    // button.
    const auto moreButtonShown = [&] (int row) {
        auto* component = dynamic_cast<brenvo::ksv::DirectoryMenu_ListRowComponent*> (rows.getComponentForRowNumber (row));
        return component != nullptr && component->moreButton.isVisible();
    };

    EXPECT_FALSE (menu->removeExtraDirectoryButton.isEnabled());
    EXPECT_FALSE (menu->editButton.isEnabled());

    host.click (rows, rowCentre (1));
    EXPECT_EQ (rows.getSelectedRow(), 1);
    EXPECT_TRUE (menu->removeExtraDirectoryButton.isEnabled());
    EXPECT_TRUE (menu->editButton.isEnabled());
    EXPECT_TRUE (moreButtonShown (1));
    EXPECT_FALSE (moreButtonShown (0));

    // A click below the rows deselects: the buttons that need a row go off.
    host.click (rows, { rows.getWidth() / 2.0f, rows.getHeight() - 5.0f });
    EXPECT_EQ (rows.getNumSelectedRows(), 0);
    EXPECT_FALSE (menu->removeExtraDirectoryButton.isEnabled());
    EXPECT_FALSE (menu->editButton.isEnabled());

    // A right-click opens the row popup on that row.
    EXPECT_TRUE (chooseFromMenu (host, [&] { host.rightClick (rows, rowCentre (0)); }, "Show Folder"));
    // Choosing an item may return before its action has run, so the record is waited for.
    EXPECT_TRUE (runMessagesUntil ([&] { return recorder.revealed.size() == 1; }));

    // So does a Ctrl-click.
    EXPECT_TRUE (chooseFromMenu (host, [&] { host.click (rows, rowCentre (0), juce::ModifierKeys::ctrlModifier); },
                                 "Show Folder"));
    EXPECT_TRUE (runMessagesUntil ([&] { return recorder.revealed.size() == 2; }));
    // Drops the second factory entry, which leaves one from the two clicks on row 0. That is why
    // the wait further down is for a size of 2 again.
    recorder.revealed.removeLast();

    // And the menu button of the selected row.
    host.click (rows, rowCentre (1));
    // The button is visible on the selected row alone, so the row is clicked first and its
    // component fetched afterwards.
    auto* row1 = dynamic_cast<brenvo::ksv::DirectoryMenu_ListRowComponent*> (rows.getComponentForRowNumber (1));
    ASSERT_NE (row1, nullptr);
    EXPECT_TRUE (chooseFromMenu (host, [&] { host.click (row1->moreButton); }, "Show Folder"));
    EXPECT_TRUE (runMessagesUntil ([&] { return recorder.revealed.size() == 2; }));
    EXPECT_EQ (pathsOf (recorder.revealed), pathsOf ({ factory, user }));
}

TEST_F (DirectoryMenuFixture, SaveLocationLabelShowsTheSaveFolder)
{
    manager().getProps()->getOrCreateChildWithName (IDs::lastDirectorySaved, nullptr).setProperty ("state", "/music/mine", nullptr);
    // The fixture's menu was built before the property was set, so a new one is needed to pick it
    // up.
    build();
    EXPECT_EQ (menu->saveLocationLabel.getText(), "Save Location: /music/mine");

    menu->setSaveLocationLabel ("/elsewhere");
    EXPECT_EQ (menu->saveLocationLabel.getText(), "Save Location: /elsewhere");
}

TEST_F (DirectoryMenuFixture, Layout)
{
    // At 2320 x 592.
    const struct
    {
        // The folder part takes 70 % of the width, 0.7 x 2320 = 1624, and the import part the
        // other 696. The heights add up as 59 + 474 + 59 = 592. The add and remove buttons touch,
        // 348 + 116 = 464, and the save label fills the rest of its row, 139 + 1485 = 1624.
        juce::Component* component;
        juce::Rectangle<int> bounds;
    } cases[] = {
        { &menu->header, { 0, 0, 1624, 59 } },
        { &menu->closeButton, { 23, 15, 116, 30 } },
        { &menu->addExtraDirectoryButton, { 348, 15, 116, 30 } },
        { &menu->removeExtraDirectoryButton, { 464, 15, 116, 30 } },
        { &menu->resetButton, { 1044, 15, 116, 30 } },
        { &menu->editButton, { 1218, 15, 116, 30 } },
        { &menu->directoryListBox, { 0, 59, 1624, 474 } },
        { &menu->footer, { 0, 533, 1624, 59 } },
        { &menu->changeSavingDirectoryButton, { 23, 551, 116, 23 } },
        { &menu->saveLocationLabel, { 139, 533, 1485, 59 } },
        { &menu->whiteBorder, { 0, 0, 1624, 592 } },
        { &menu->importExportMenu, { 1624, 0, 696, 592 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.component->getName();

    // The white border lies over the list and lets its clicks through.
    bool self = true, children = true;
    // Both flags start as true and are overwritten here, so the check cannot pass on values that
    // were left untouched.
    menu->whiteBorder.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    // Later children are drawn over earlier ones, so the border has to stay last to remain visible
    // above the list.
    EXPECT_EQ (menu->getChildren().getLast(), &menu->whiteBorder);

    // The list's scroll bar is 1 % of its width.
    EXPECT_EQ (list().getViewport()->getScrollBarThickness(), 16);
    EXPECT_EQ (list().getRowHeight(), 2 * lnf.getRowHeight());
}

TEST_F (DirectoryMenuFixture, TheMinusIsThePlusWithoutItsUpright)
{
    // The icons are drawn white on the dark header (the minus is dimmed
    // until a row is selected); find each one's strokes.
    list().refreshList();
    list().selectRow (1);
    ASSERT_TRUE (menu->removeExtraDirectoryButton.isEnabled());
    const auto shot = takeSnapshot (*menu, 2.0f);
    // Returns the box around all pixels brighter than 0.8, or an empty box if there are none. The
    // area is in menu units and the image has twice the scale, so the add button, 348 to 464, is
    // scanned from pixel 696 up to but not including 928.
    const auto strokes = [&shot] (juce::Rectangle<int> area) {
        juce::Rectangle<int> box;
        for (int y = area.getY() * 2; y < area.getBottom() * 2; ++y)
            for (int x = area.getX() * 2; x < area.getRight() * 2; ++x)
                if (const auto c = shot.getImage().getPixelAt (x, y); c.getBrightness() > 0.8f)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box;
    };

    const auto plus = strokes (menu->addExtraDirectoryButton.getBounds());
    const auto step = menu->removeExtraDirectoryButton.getX() - menu->addExtraDirectoryButton.getX();
    // Moves the minus left by the distance between the buttons, so both icons can be compared as
    // if they sat in the same button: a step of 116 units is 232 pixels.
    const auto minus = strokes (menu->removeExtraDirectoryButton.getBounds()) - juce::Point<int> (2 * step, 0);
    // Two empty boxes would agree with each other, so both icons must be found before they are
    // compared.
    ASSERT_FALSE (plus.isEmpty());
    ASSERT_FALSE (minus.isEmpty());

    // As long as the plus's bar, as thin, at the same height.
    EXPECT_NEAR (minus.getWidth(), plus.getWidth(), 1) << minus.toString() << " " << plus.toString();
    // The upright makes the plus's box tall, so this limit is what tells the two icons apart; 8
    // pixels are 4 units at this scale.
    EXPECT_LE (minus.getHeight(), 8) << minus.toString();
    EXPECT_NEAR (minus.getCentreY(), plus.getCentreY(), 1);
    EXPECT_NEAR (minus.getCentreX(), plus.getCentreX(), 1);
}

TEST_F (DirectoryMenuFixture, Snapshots)
{
    using namespace yev::test::browser_snapshots;
    writeFixturePatch (user, "One", "Dusk");
    writeFixturePatch (user, "Two", "Dawn");
    rescan();
    dirs().add (folder ("Extra"));
    // Nothing creates "Gone", so row 3 is the missing one that the red check looks at, while
    // "Extra" in row 2 is the selected row.
    dirs().add (folders->root().getChildFile ("Gone"));

    for (const auto& layout : layouts)
    {
        // Set before build(), so the new menu is laid out with this layout's font size from the
        // start.
        lnf.fontScale = layout.fontScale;
        build();
        list().refreshList();
        list().selectRow (2);
        menu->importExportMenu.fillCollectionList();
        menu->setSaveLocationLabel (user.getFullPathName());

        const auto name = snapshotName ("directorymenu", layout);
        const auto shot = takeSnapshot (*menu, layout.scale);
        shot.save (currentSuiteName(), name, "browser");

        EXPECT_FALSE (shot.isBlank()) << name;

        // The missing folder's row is drawn in red; the others are not.
        const auto rowArea = [&] (int row) {
            // Row positions are relative to the list box and the snapshot covers the whole menu,
            // so the list's own position is added.
            return list().getRowPosition (row, true) + list().getPosition();
        };
        EXPECT_GT (shot.countColour (rowArea (3), juce::Colour (0xFFFF0000), 40), 0) << name;
        EXPECT_EQ (shot.countColour (rowArea (0), juce::Colour (0xFFFF0000), 40), 0) << name;

        // The white separator at the right edge of the folder part.
        const auto border = menu->whiteBorder.getBounds();
        // The area is 2 units wide and 20 high, but the count is in image pixels. One full column
        // of the line therefore gives 20 times the scale, for example 40 pixels at scale 2.
        EXPECT_GE (shot.countColour ({ border.getRight() - 2, border.getY() + border.getHeight() / 2, 2, 20 },
                                     juce::Colours::white, 8),
                  juce::roundToInt (20 * layout.scale))
            << name;

        for (auto* child : menu->getChildren())
            EXPECT_TRUE (menu->getLocalBounds().contains (child->getBounds()))
                << name << " " << child->getName() << " " << child->getBounds().toString();

        // Detaches this menu from the look and feel before the next round changes the font scale
        // and replaces the menu.
        menu->setLookAndFeel (nullptr);
    }

    // Put back so that nothing that uses this look and feel afterwards inherits the last layout's
    // font scale.
    lnf.fontScale = 1.0f;
}
