/*
 * Drives the patch list with real patch files, a real patch manager and scripted answers to its
 * dialogs. The fixture writes five patches, scans them into the library and copies the entries
 * into the list's own tree, whose child order is the row order. Tests then select rows, pick popup
 * items or send clicks, and read the result from the manager's loaded patch, the item properties
 * and a counter of loads. Program-change mode reuses the same fixture with one flag set, and there
 * clicks write marks into the items instead of selecting. The size test stands apart and runs a
 * list with no manager or library.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"
#include "ksv/browser/bv_PatchLibrary_Patch_ListRowComponent.h"
#include "platform/bv_Platform.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/GeneratedLibrary.h"
#include "support/PatchFixtures.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The patch list over a real library: loading by selection and following
    the loaded patch without loading it again, previous/next/random, the
    row popup (delete with its question, reveal, rename, alpha), the
    program-change marking and drags, and that only visible rows get
    components. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::PatchLibrary_List;
using brenvo::ksv::PatchLibrary_PatchList;
using brenvo::ksv::PatchLibrary_Patch_ListRowComponent;

namespace
{
// Counts the manager's announcements of a coming patch change. It is never reset, so a test either
// expects the total since SetUp or compares with a value it saved earlier.
struct LoadCounter : brenvo::ksv::PatchManager::Listener
{
    void patchAboutToChange (brenvo::ksv::PatchManager*) override { ++loads; }
    int loads = 0;
};

/** Records reveals instead of opening a file manager. */
struct RecordedReveals
{
    // Installs the recorder and keeps the function it replaced, which the destructor puts back.
    RecordedReveals()
    {
        // The lambda holds this object's address, so the object must stay in place and alive for
        // as long as the function is installed.
        previous = brenvo::platform::setRevealFunction ([this] (const juce::File& f) { files.add (f); });
    }
    ~RecordedReveals() { brenvo::platform::setRevealFunction (std::move (previous)); }

    juce::Array<juce::File> files;
    brenvo::platform::RevealFunction previous;
};

/** A drag container around the list, as the editor is. */
struct DragHost : juce::Component, juce::DragAndDropContainer
{
    // Takes the content's current size, so the content must be sized first. The content is only
    // referenced and stays owned by the caller.
    explicit DragHost (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    // Runs when a drag starts, so a test can check what is carried without needing a target that
    // accepts the drop.
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        descriptions.add (details.description.toString());
    }

    juce::StringArray descriptions;
};
} // namespace

class PatchList : public BrowserListFixture
{
protected:
    // The order matters: the files must exist before the scan, and the scan must be done before
    // fill reads the library. The counter is attached last, so nothing that happens while the list
    // is built counts as a load.
    void SetUp() override
    {
        BrowserListFixture::SetUp();

        // Later tests use these positions in files: 0 is Arp 1, 1 is Bass 2, 2 is Bass 10, 3 is
        // Lead and 4 is Pad. They also match the rows after the sort by name.
        for (const auto* name : { "Arp 1", "Bass 2", "Bass 10", "Lead", "Pad" })
            files.add (writeFixture (name));

        rescan();
        list = std::make_unique<PatchLibrary_PatchList> (guiState, patchManager.get(), &library(), alerts);
        list->setSize (603, 533);
        list->initialiseLookAndFeel (&lnf, list.get());
        fill();
        patchManager->addListener (&counter);
    }

    // Undoes SetUp in reverse: the counter leaves while the manager still exists, and the list
    // goes before the base fixture takes down the manager and library it was given.
    void TearDown() override
    {
        patchManager->removeListener (&counter);
        list.reset();
        BrowserListFixture::TearDown();
    }

    juce::File writeFixture (const juce::String& name);

    /** Fills the list from the library as the library panel does. */
    void fill (const juce::StringArray& leaveOut = {})
    {
        // Starts from an empty tree, so calling fill again in a test replaces the rows. A name in
        // leaveOut then acts as a filter: its patch may still be loaded while it has no row.
        list->listTree.removeAllChildren (nullptr);

        for (const auto& entry : library().library)
            if (! leaveOut.contains (entry[IDs::name].toString()))
                list->addPatchItem (entry, entry.hasProperty (IDs::alpha) ? (int) entry[IDs::alpha] : -1);

        list->updateRowHeight();
        list->sortPatchList (1);
    }

    juce::String loadedName() { return patchManager->getCurrentPatchName(); }
    // Looks the row up afresh on each call, because filling and sorting change the row numbers.
    int rowOf (const juce::String& name) { return list->listTree.indexOf (list->findItemWithText (name)); }
    juce::ValueTree itemOf (const juce::String& name) { return list->findItemWithText (name); }

    juce::Array<juce::File> files;
    std::unique_ptr<PatchLibrary_PatchList> list;
    LoadCounter counter;
};

juce::File PatchList::writeFixture (const juce::String& name)
{
    return writeFixturePatch (userFolder, name, "User");
}

//==============================================================================
TEST_F (PatchList, SelectingARowLoadsItsPatchAndFollowingTheLoadedPatchLoadsNothing)
{
    EXPECT_EQ (PatchLibrary_List::getItemText (list->listTree.getChild (0)), "Arp 1");
    // Numbers inside names sort by value: a plain text order would put "Bass 10" before "Bass 2".
    EXPECT_EQ (rowOf ("Bass 2") + 1, rowOf ("Bass 10"));

    list->selectRow (rowOf ("Lead"));
    // No messages are run in between, so selecting a row must load its patch before selectRow
    // returns.
    EXPECT_EQ (loadedName(), "Lead");
    EXPECT_EQ (counter.loads, 1);
    // The view state stores the selection as an array holding one integer; a bare number would not
    // pass this comparison.
    EXPECT_TRUE ((*guiState)[IDs::patchLBState].equalsWithSameType (juce::Array<juce::var> { rowOf ("Lead") }));

    // A patch loaded elsewhere: the list selects its row and loads nothing.
    patchManager->selectPatch (files[1].getFullPathName());
    // The second load is selectPatch's own. If the row selection that follows it loaded again, the
    // count would be 3.
    EXPECT_EQ (counter.loads, 2);
    EXPECT_TRUE (list->isRowSelected (rowOf ("Bass 2")));
    list->showCurrentEntry();
    // Another sort order may move the rows, so the selection has to follow the patch and not the
    // row number.
    list->sortPatchList (2);
    EXPECT_TRUE (list->isRowSelected (rowOf ("Bass 2")));
    EXPECT_EQ (counter.loads, 2);
    EXPECT_EQ (loadedName(), "Bass 2");
}

TEST_F (PatchList, PreviousAndNextWrapAlsoWithTheLoadedPatchFilteredOut)
{
    // Pad is the last of five rows, so next wraps from row 4 to row 0 and previous wraps back
    // again.
    list->selectRow (rowOf ("Pad"));
    list->selectNextRow (false);
    EXPECT_EQ (loadedName(), "Arp 1");
    list->selectPreviousRow (false);
    EXPECT_EQ (loadedName(), "Pad");
    list->selectPreviousRow (false);
    EXPECT_EQ (loadedName(), "Lead");

    // The loaded Lead now has no row to step from. Next then starts at the first row, and
    // previous, below with Arp 1 left out, at the last.
    fill ({ "Lead" });
    list->selectNextRow (false);
    EXPECT_EQ (loadedName(), "Arp 1");
    fill ({ "Arp 1" });
    list->selectPreviousRow (false);
    EXPECT_EQ (loadedName(), "Pad");

    // Keys do the same outside program-change mode.
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (loadedName(), "Bass 2");
    list->programChangeMode = true;
    // Returning false leaves the key unused, so JUCE can offer it to other components.
    EXPECT_FALSE (list->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (loadedName(), "Bass 2");
}

TEST_F (PatchList, RandomNeedsTwoRowsAndNeverPicksTheSelectedOne)
{
    // Only Pad is left, so there is no other row to pick and the call must do nothing.
    fill ({ "Arp 1", "Bass 2", "Bass 10", "Lead" });
    list->selectRow (0);
    // Saved after the selection, which may itself have loaded a patch.
    const auto loads = counter.loads;
    list->selectRandomPatch();
    EXPECT_EQ (counter.loads, loads);

    fill ({ "Arp 1", "Bass 2", "Bass 10" });
    list->selectRow (rowOf ("Lead"));

    // With two rows each pick must land on the other one. A picker equally free to stay would get
    // through ten rounds only about once in 1024 runs.
    for (int i = 0; i < 10; ++i)
    {
        const auto before = loadedName();
        list->selectRandomPatch();
        EXPECT_NE (loadedName(), before);
    }
}

TEST_F (PatchList, SetAlphaReadsTheLeadingNumberAndRemovesTheBadgeOtherwise)
{
    AlertDriver driver (alertParent);
    list->selectRow (rowOf ("Lead"));

    // The cases run in order on the same item, and -1 stands for no alpha property. The valid
    // numbers in between put a badge back, so that the next removal has something to remove. The
    // last row cancels and must therefore keep the 8 set just before it.
    const struct { juce::String typed, button; int expected; } cases[] = {
        { "12abc", "Confirm", 12 }, { "  7", "Confirm", 7 }, { "0", "Confirm", -1 },  { "5", "Confirm", 5 },
        { "-3", "Confirm", -1 },    { "4", "Confirm", 4 },   { "abc", "Confirm", -1 }, { "9", "Confirm", 9 },
        { "3", "Remove", -1 },      { "8", "Confirm", 8 },   { "2", "Cancel", 8 },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (pickMenuItem (list->popup.menu, "Set Alpha"));
        EXPECT_EQ (driver.getTitles(), juce::StringArray ("ALPHA POSITION"));
        EXPECT_EQ (driver.getMessages(), juce::StringArray ("Set the ID of this patch used for sorting."));
        EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Confirm", "Remove", "Cancel" }));
        driver.typeText (c.typed);
        ASSERT_TRUE (driver.press (c.button));

        const auto item = itemOf ("Lead");
        EXPECT_EQ (item.hasProperty (IDs::alpha) ? (int) item[IDs::alpha] : -1, c.expected) << c.typed << " " << c.button;

        auto* row = dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (list->getComponentForRowNumber (rowOf ("Lead")));
        ASSERT_NE (row, nullptr);
        // The badge shows for positive numbers only, in step with the property, which "0" and "-3"
        // remove as well.
        EXPECT_EQ (row->alphaBadge.isVisible(), c.expected > 0) << c.typed;
    }
}

TEST_F (PatchList, RenamePassesTheTypedNameUnresolvedInTheOldFolder)
{
    AlertDriver driver (alertParent);
    juce::StringArray calls;
    // The list does not rename the file here; it hands both paths to this callback and leaves the
    // decision to its owner.
    list->onRenamePatch = [&] (juce::String newPath, juce::String oldPath) { calls.add (newPath + "|" + oldPath); };
    list->selectRow (rowOf ("Bass 10"));

    const auto folder = files[2].getParentDirectory().getFullPathName();
    const auto old = files[2].getFullPathName();

    for (const juce::String typed : { "Lead", "../x", "a/b", "" })
    {
        ASSERT_TRUE (pickMenuItem (list->popup.menu, "Rename Patch"));
        EXPECT_EQ (driver.getTitles(), juce::StringArray ("RENAME PATCH"));
        EXPECT_EQ (driver.getMessages(), juce::StringArray ("Enter a new name"));
        EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Confirm", "Cancel" }));
        driver.typeText (typed);
        ASSERT_TRUE (driver.press ("Confirm"));
        // The typed text is joined to the folder as it stands: "../x" arrives as the folder
        // followed by "/../x.xml", and an empty name as "/.xml". Whoever receives the call can
        // then still see that the name leaves the folder.
        EXPECT_EQ (calls[calls.size() - 1], folder + "/" + typed + ".xml|" + old);
    }

    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Rename Patch"));
    driver.typeText (juce::String::repeatedString ("n", 60));
    // The field cuts the 60 letters to 50 while they are entered, before a button is pressed.
    EXPECT_EQ (driver.getTypedText().length(), 50);
    ASSERT_TRUE (driver.press ("Cancel"));
    // Still the four calls from the names above: Cancel must not call back.
    EXPECT_EQ (calls.size(), 4);
}

TEST_F (PatchList, ShowPatchFileRevealsOnceThroughThePlatformLayer)
{
    RecordedReveals reveals;
    list->selectRow (rowOf ("Pad"));
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Show Patch File"));
    ASSERT_EQ (reveals.files.size(), 1);
    EXPECT_EQ (reveals.files[0], files[4]);

    // A file that is gone is not revealed.
    files[3].deleteFile();
    list->selectRow (rowOf ("Lead"));
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Show Patch File"));
    EXPECT_EQ (reveals.files.size(), 1);
}

TEST_F (PatchList, DeleteAsksAndDeletesThePatchPickedWithTheMenu)
{
    AlertDriver driver (alertParent);
    list->selectRow (rowOf ("Lead"));

    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Delete Patch"));
    EXPECT_EQ (driver.getTitles(), juce::StringArray ("WARNING"));
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Move the selected patch to the trash?\nThis action cannot be undone."));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Delete", "Cancel" }));
    ASSERT_TRUE (driver.press ("Cancel"));
    EXPECT_TRUE (files[3].existsAsFile());

    // A program change loads another patch before the answer: the file
    // picked with the menu still goes, and only that one.
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Delete Patch"));
    // Child 4 of the slots answers program number 4, which the MIDI message below sends on channel
    // 1.
    auto slots = patchManager->getProps()->getChildWithName (IDs::progChangeSlots);
    slots.getChild (4).setProperty (IDs::assignedPatch, "Pad", nullptr);
    slots.getChild (4).setProperty (IDs::path, files[4].getFullPathName(), nullptr);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 4), 0);
    patchManager->processProgramChanges (midi);
    // Handles the pending change directly, so the test need not wait for it to be picked up.
    patchManager->getProgramChanges().handlePendingProgramChange();
    ASSERT_EQ (loadedName(), "Pad");
    EXPECT_TRUE (list->isRowSelected (rowOf ("Pad")));

    // Lead was picked when the dialog opened, but Pad is selected by now. Taking the selection at
    // this point would delete the wrong file.
    ASSERT_TRUE (driver.press ("Delete"));
    EXPECT_FALSE (files[3].exists());
    // The library entry must go along with the file; the test does not rescan before it looks.
    EXPECT_FALSE (entryOf (files[3]).isValid());
    EXPECT_TRUE (brenvo::platform::trashFolder().getChildFile ("files/Lead.xml").existsAsFile());
    EXPECT_TRUE (files[4].existsAsFile());
    EXPECT_EQ (driver.getNumOpen(), 0);
}

TEST_F (PatchList, ADeleteThatCannotUseTheTrashKeepsThePatchAndSaysSo)
{
    AlertDriver driver (alertParent);
    list->selectRow (rowOf ("Arp 1"));
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Delete Patch"));

    ASSERT_TRUE (pressWithoutTrash (driver, "Delete"));

    // The file and its library entry must stay together. Dropping the entry first would hide a
    // patch that is still on disk.
    EXPECT_TRUE (files[0].existsAsFile());
    EXPECT_TRUE (entryOf (files[0]).isValid());
    // The error is now the only dialog the driver sees, so the question has closed.
    EXPECT_EQ (driver.getTitles(), juce::StringArray ("ERROR"));
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Could not move the patch file to the trash. The patch was not deleted."));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
    ASSERT_TRUE (driver.press ("Close"));
}

TEST_F (PatchList, RowButtonsFollowTheItemAndTheSelection)
{
    list->selectRow (rowOf ("Lead"));
    // The list owns its row components and can reuse them when it scrolls, so these pointers are
    // good only while the rows stay on screen.
    auto* selected = dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (list->getComponentForRowNumber (rowOf ("Lead")));
    auto* other = dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (list->getComponentForRowNumber (rowOf ("Pad")));
    ASSERT_NE (selected, nullptr);
    ASSERT_NE (other, nullptr);

    EXPECT_TRUE (selected->menuButton.isVisible());
    EXPECT_FALSE (other->menuButton.isVisible());
    EXPECT_FALSE (other->alphaBadge.isVisible());

    // The heart writes the item; item changes reach the buttons.
    other->favouriteButton.triggerClick();
    EXPECT_TRUE (runMessagesUntil ([&] { return (bool) itemOf ("Pad")[IDs::favourite]; }));
    itemOf ("Pad").setProperty (IDs::favourite, false, nullptr);
    EXPECT_FALSE (other->favouriteButton.getToggleState());
    itemOf ("Pad").setProperty (IDs::alpha, 3, nullptr);
    EXPECT_TRUE (other->alphaBadge.isVisible());

    // The buttons sit right to left: menu, heart, badge.
    EXPECT_LT (selected->favouriteButton.getRight(), selected->menuButton.getX() + 1);
    EXPECT_LE (selected->alphaBadge.getRight(), selected->favouriteButton.getX());
}

TEST_F (PatchList, AClickOnARowLoadsItsPatchAndTheHeartTakesItsOwnClicks)
{
    YEV_REQUIRE_TEST_DISPLAY();
    juce::Component window;
    window.setSize (list->getWidth(), list->getHeight());
    window.addAndMakeVisible (*list);
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    const auto leadRow = rowOf ("Lead");
    // Narrowing the row to its left 100 pixels puts the click 50 pixels in, well away from the
    // buttons on the right.
    host.click (*list, list->getRowPosition (leadRow, true).toFloat().withWidth (100.0f).getCentre());
    EXPECT_EQ (loadedName(), "Lead");
    EXPECT_EQ (counter.loads, 1);

    // The heart of another row toggles the favourite without loading it.
    auto* padRow = dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (list->getComponentForRowNumber (rowOf ("Pad")));
    ASSERT_NE (padRow, nullptr);
    host.click (padRow->favouriteButton);
    EXPECT_TRUE ((bool) itemOf ("Pad")[IDs::favourite]);
    EXPECT_EQ (loadedName(), "Lead");
    EXPECT_EQ (counter.loads, 1);
    // The fixture owns the list and keeps it longer than this window, so it is taken out before
    // the window goes.
    window.removeChildComponent (list.get());
}

TEST (PatchListSize, FiveThousandPatchesHaveComponentsOnlyForTheVisibleRows)
{
    // Declared before the list so that it is destroyed after it, since the list refers to it.
    plugin::components::YEV_KSV_LookAndFeel lnf;
    auto guiState = std::make_shared<juce::ValueTree> (brenvo::ksv::createDefaultGuiProperties());
    // Neither a manager nor a library is given: filling, sorting, measuring and scrolling must
    // work without them.
    PatchLibrary_PatchList list (guiState, nullptr, nullptr, {});
    list.setSize (603, 533);
    list.initialiseLookAndFeel (&lnf, &list);

    const auto library = makeGeneratedLibrary (5000);
    for (const auto& entry : library)
        list.addPatchItem (entry, entry.hasProperty (IDs::alpha) ? (int) entry[IDs::alpha] : -1);

    list.updateRowHeight();
    list.sortPatchList (4);
    ASSERT_EQ (list.getNumRows(), 5000);

    // Walks the whole component tree below the list, because the rows are not its direct children
    // but sit deeper, inside the list box's viewport.
    const auto countRows = [&list] {
        int rows = 0;
        // A std::function, because the lambda has to call itself by name.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
            if (dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (&c) != nullptr)
                ++rows;
            for (auto* child : c.getChildren())
                walk (*child);
        };
        walk (list);
        return rows;
    };

    // The list box keeps a spare row or two beyond those on screen.
    const auto visible = (533 + list.getRowHeight() - 1) / list.getRowHeight();
    EXPECT_GE (countRows(), visible);
    EXPECT_LE (countRows(), visible + 3);

    list.scrollToEnsureRowIsOnscreen (4000);
    // Scrolling must reuse or drop components and not add to them, so the limit is the same as
    // before and row 10 has none left.
    EXPECT_LE (countRows(), visible + 3);
    EXPECT_NE (list.getComponentForRowNumber (4000), nullptr);
    EXPECT_EQ (list.getComponentForRowNumber (10), nullptr);
}

//==============================================================================
class ProgramChangeMode : public PatchList
{
protected:
    // The base SetUp has already built the list in normal mode, so its content is updated and
    // repainted after the flag changes.
    void SetUp() override
    {
        PatchList::SetUp();
        list->programChangeMode = true;
        list->updateContent();
        list->repaint();
    }

    // Gives null for a row without a component. The tests below use the result directly, so they
    // must ask only for rows on screen.
    PatchLibrary_Patch_ListRowComponent* rowComponent (int row)
    {
        return dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (list->getComponentForRowNumber (row));
    }

    // Marks live in a property of each item, apart from the list box's selection. The names come
    // back in row order, not in the order of the clicks.
    juce::StringArray marked()
    {
        juce::StringArray names;
        for (const auto& item : list->listTree)
            if ((bool) item[IDs::multidrag])
                names.add (item[IDs::listData].toString());
        return names;
    }
};

TEST_F (ProgramChangeMode, ClicksMarkRowsInsteadOfSelecting)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // A JUCE drag needs a DragAndDropContainer among the parents of the component it starts from;
    // without this host the drag below would not begin.
    DragHost container (*list);
    WindowHost host (container);
    ASSERT_TRUE (host.isReady());
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto loads = counter.loads;

    host.click (*rowComponent (1), juce::Point<float> (40.0f, 10.0f));
    EXPECT_EQ (list->getNumSelectedRows(), 0);
    EXPECT_EQ (counter.loads, loads);
    EXPECT_EQ (marked(), juce::StringArray ("Bass 2"));

    // Ctrl toggles one row and leaves the other marks: the first click adds Lead, the second takes
    // it away again.
    host.click (*rowComponent (3), juce::Point<float> (40.0f, 10.0f), ctrl);
    EXPECT_EQ (marked(), juce::StringArray ({ "Bass 2", "Lead" }));
    host.click (*rowComponent (3), juce::Point<float> (40.0f, 10.0f), ctrl);
    EXPECT_EQ (marked(), juce::StringArray ("Bass 2"));

    list->clearMultiDrag();
    // With the marks cleared, the range starts at the top row and not at the row clicked last, so
    // shift on row 2 marks rows 0 to 2.
    host.click (*rowComponent (2), juce::Point<float> (40.0f, 10.0f), shift);
    EXPECT_EQ (marked(), juce::StringArray ({ "Arp 1", "Bass 2", "Bass 10" }));
    EXPECT_EQ (list->getNumSelectedRows(), 0);
    EXPECT_EQ (counter.loads, loads);

    // Dragging one of the three marked rows carries the group.
    host.drag (*rowComponent (1), { 40.0f, 10.0f }, { 40.0f, 200.0f });
    EXPECT_EQ (container.descriptions, juce::StringArray ("ProgramChangeMulti"));
    // The label names the row that was grabbed and counts the rest: three marked less one gives "2
    // more".
    EXPECT_EQ (rowComponent (1)->dragLabel, "Bass 2 + 2 more");

    const auto tree = list->buildMultiDragTree();
    EXPECT_EQ (tree.getType().toString(), "multidragVT");
    EXPECT_EQ (tree.getNumChildren(), 3);
    // The tree keeps the row order, so Arp 1 comes first although the drag began on Bass 2.
    EXPECT_EQ (tree.getChild (0)[IDs::listData].toString(), "Arp 1");
}
