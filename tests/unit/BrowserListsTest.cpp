/*
 * The comparison rules are checked on bare items first, then live lists are driven by code, keys,
 * clicks and popup menus. A choice is read back from three places that have to agree except where
 * a test says otherwise: the list box's selected rows, the selected property of the items in
 * listTree, and the row numbers saved in the view state. setItems sorts and adds "ALL", so row
 * numbers mean something only after it has run. The popup tests select a row, pick a menu entry
 * and answer the dialog through AlertDriver, with callbacks recording what the list passes on.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_ListComparators.h"
#include "ksv/browser/bv_PatchLibrary_List.h"
#include "platform/bv_Platform.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The list base: the item orders, the tag lists' selection and its
    mirroring into the items and the view state, keys, and the collection
    list's popup over a real library on temporary folders. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::PatchLibrary_List;

namespace
{
// An argument left void sets no property at all, so an item without an alpha differs from one
// whose alpha is 0. The orders treat a missing value as a case of its own.
juce::ValueTree makeItem (const juce::String& text, juce::var favourite = {}, juce::var alpha = {}, juce::var colOrder = {})
{
    juce::ValueTree item (IDs::listItem);
    item.setProperty (IDs::listData, text, nullptr);

    if (! favourite.isVoid())
        item.setProperty (IDs::favourite, favourite, nullptr);
    if (! alpha.isVoid())
        item.setProperty (IDs::alpha, alpha, nullptr);
    if (! colOrder.isVoid())
        item.setProperty (IDs::colOrder, colOrder, nullptr);

    return item;
}

// Texts come in child order, so comparing the result also checks the sorting.
juce::StringArray textsOf (const juce::ValueTree& tree)
{
    juce::StringArray texts;
    for (const auto& item : tree)
        texts.add (item[IDs::listData].toString());
    return texts;
}

// This reads the items' own property, not the list box, and so shows whether a selection was
// mirrored. The result follows tree order, whatever order the rows were picked in.
juce::StringArray selectedTexts (const juce::ValueTree& tree)
{
    juce::StringArray texts;
    for (const auto& item : tree)
        if ((bool) item[IDs::selected])
            texts.add (item[IDs::listData].toString());
    return texts;
}

// Order counts when such arrays are compared: rows 2, 4 do not equal rows 4, 2.
juce::var rowsVar (std::initializer_list<int> rows)
{
    juce::Array<juce::var> array;
    for (auto r : rows)
        array.add (r);
    return array;
}
} // namespace

//==============================================================================
TEST (ListComparators, PairsAndSigns)
{
    using namespace brenvo::ksv;
    using O = ListOrder;

    // By name, digits compare as numbers, so "Pad 2" comes before "Pad 10". Letter case and
    // leading blanks make no difference, and "ALL" precedes even "Aardvark". Descending order
    // reverses the names but leaves "ALL" in front.
    const struct
    {
        // The other orders compare their own value first. Favourites lead, and equal ones fall
        // back to the name; "ALL" has no privilege there and loses to "Abc". Lower alphas lead and
        // an item with one precedes an item without; two equal alphas give 0, while two missing
        // ones fall back to the name. Collection order likewise puts low numbers first and items
        // without one last, then uses names.
        O order;
        juce::ValueTree a, b;
        // -1 puts a before b, 1 puts it after, and 0 means that this order does not tell them
        // apart.
        int sign;
    } cases[] = {
        { O::byName, makeItem ("Pad 2"), makeItem ("Pad 10"), -1 },
        { O::byName, makeItem ("bass"), makeItem ("Bass"), 0 },
        { O::byName, makeItem ("ALL"), makeItem ("Aardvark"), -1 },
        { O::byName, makeItem ("Zed"), makeItem ("ALL"), 1 },
        { O::byName, makeItem ("ALL"), makeItem ("ALL"), 0 },
        { O::byName, makeItem ("-Pad"), makeItem ("aPad"), -1 },
        { O::byName, makeItem ("  Lead"), makeItem ("Lead"), 0 },
        { O::byName, makeItem ("Padding Long"), makeItem ("Pads"), -1 },
        { O::byName, makeItem ("Pad"), makeItem ("Pad 1"), -1 },
        { O::byName, makeItem ("abcdefghij"), makeItem ("abcdefghik"), -1 },
        { O::byName, makeItem ("abcdefgh2"), makeItem ("abcdefgh10"), -1 },
        { O::byName, makeItem ("Zebra"), makeItem ("apple"), 1 },
        { O::byName, makeItem ("ab-c"), makeItem ("abc"), -1 },
        { O::byNameDescending, makeItem ("Pad 2"), makeItem ("Pad 10"), 1 },
        { O::byNameDescending, makeItem ("ALL"), makeItem ("Zed"), -1 },
        { O::byNameDescending, makeItem ("Zed"), makeItem ("ALL"), 1 },
        { O::byNameDescending, makeItem ("ALL"), makeItem ("ALL"), 0 },
        { O::byFavourite, makeItem ("Zed", true), makeItem ("Abc", false), -1 },
        { O::byFavourite, makeItem ("Abc", "0"), makeItem ("Zed", "1"), 1 },
        { O::byFavourite, makeItem ("Abc", true), makeItem ("Zed", true), -1 },
        { O::byFavourite, makeItem ("ALL"), makeItem ("Abc"), 1 },
        { O::byAlpha, makeItem ("Zed", {}, 5), makeItem ("Abc"), -1 },
        { O::byAlpha, makeItem ("Abc", {}, 7), makeItem ("Zed", {}, 3), 1 },
        { O::byAlpha, makeItem ("Abc", {}, 3), makeItem ("Zed", {}, 3), 0 },
        { O::byAlpha, makeItem ("Abc"), makeItem ("Zed"), -1 },
        { O::byCollection, makeItem ("Zed", {}, {}, 0), makeItem ("Abc"), -1 },
        { O::byCollection, makeItem ("Abc", {}, {}, 4), makeItem ("Zed", {}, {}, 1), 1 },
        { O::byCollection, makeItem ("Pads"), makeItem ("Bass"), 1 },
    };

    for (const auto& c : cases)
    {
        // Only the sign is compared, because a comparison may return any magnitude: -7 becomes 0 -
        // 1 = -1.
        const auto result = compareItems (c.order, ListSortKey::fromItem (c.a), ListSortKey::fromItem (c.b));
        EXPECT_EQ ((result > 0) - (result < 0), c.sign)
            << (int) c.order << ": " << c.a[IDs::listData].toString() << " vs " << c.b[IDs::listData].toString();
    }
}

TEST (ListComparators, SortingReordersTheTreeInPlace)
{
    juce::ValueTree tree ("Cat_VT");
    for (const auto* text : { "Pad 10", "bass", "ALL", "Pad 2", "Arp" })
        tree.appendChild (makeItem (text), nullptr);

    brenvo::ksv::sortListTree (tree, brenvo::ksv::ListOrder::byName);
    EXPECT_EQ (textsOf (tree), juce::StringArray ({ "ALL", "Arp", "bass", "Pad 2", "Pad 10" }));

    // The second sort starts from the result of the first. Four names turn round while "ALL" keeps
    // its place.
    brenvo::ksv::sortListTree (tree, brenvo::ksv::ListOrder::byNameDescending);
    EXPECT_EQ (textsOf (tree), juce::StringArray ({ "ALL", "Pad 10", "Pad 2", "bass", "Arp" }));
}

//==============================================================================
class TagLists : public BrowserListFixture
{
protected:
    // The type chooses the kind of tag list, and the key names the view state property its
    // selected rows are saved under. The caller owns the list, which uses the fixture's
    // look-and-feel and must not outlive it.
    std::unique_ptr<PatchLibrary_List> makeList (const juce::Identifier& type, const juce::Identifier& key)
    {
        auto list = std::make_unique<PatchLibrary_List> (type, guiState, key, patchManager.get(), &library(), alerts);
        list->setMultipleSelectionEnabled (true);
        list->setSize (300, 400);
        list->initialiseLookAndFeel (&lnf, list.get());
        return list;
    }
};

TEST_F (TagLists, SetItemsPutsAllFirstAndSelectsIt)
{
    auto list = makeList (IDs::catVT, IDs::catLBState);
    list->setItems ({ "Pad", "Bass", "Lead 10", "Lead 2" });

    EXPECT_EQ (textsOf (list->listTree), juce::StringArray ({ "ALL", "Bass", "Lead 2", "Lead 10", "Pad" }));
    EXPECT_TRUE (list->isRowSelected (0));
    EXPECT_EQ (list->getNumSelectedRows(), 1);
    EXPECT_EQ (selectedTexts (list->listTree), juce::StringArray ("ALL"));
    EXPECT_EQ (list->getRowHeight(), 36);

    // A tag picked while "ALL" is selected drops "ALL"; the choice reaches
    // the items and the view state.
    list->selectRow (2, false, false);
    EXPECT_FALSE (list->isRowSelected (0));
    EXPECT_EQ (selectedTexts (list->listTree), juce::StringArray ("Lead 2"));
    // The state holds row numbers, not names. The sorted rows are "ALL" 0, "Bass" 1, "Lead 2" 2,
    // "Lead 10" 3 and "Pad" 4, so 2 stands for "Lead 2".
    EXPECT_TRUE ((*guiState)[IDs::catLBState].equalsWithSameType (rowsVar ({ 2 })));

    list->selectRow (4, false, false);
    EXPECT_EQ (selectedTexts (list->listTree), juce::StringArray ({ "Lead 2", "Pad" }));
    EXPECT_TRUE ((*guiState)[IDs::catLBState].equalsWithSameType (rowsVar ({ 2, 4 })));

    // Deselecting everything by code leaves the saved state as it was.
    list->deselectAllRows();
    EXPECT_TRUE ((*guiState)[IDs::catLBState].equalsWithSameType (rowsVar ({ 2, 4 })));

    // A restore is not saved again.
    list->restoringSelection = true;
    // Rows 1 and 3 replace the old selection in the items, while the state still holds 2 and 4.
    // The flag has to be set before this call and cleared after it, or later choices would not be
    // saved either.
    list->selectRows (rowsVar ({ 1, 3 }), false);
    list->restoringSelection = false;
    EXPECT_EQ (selectedTexts (list->listTree), juce::StringArray ({ "Bass", "Lead 10" }));
    EXPECT_TRUE ((*guiState)[IDs::catLBState].equalsWithSameType (rowsVar ({ 2, 4 })));
}

TEST_F (TagLists, KeysAreConsumedAtBothEnds)
{
    auto collections = makeList (IDs::colVT, IDs::colLBState);
    // A focus position of -1 goes with the left key being consumed, and 1, further down, with the
    // right key.
    collections->focusPosition = -1;
    collections->setItems ({ "A", "B" });

    // setItems has already selected row 0, so there is nowhere to go up. The key still returns
    // true, which keeps JUCE from offering it to the parent components.
    EXPECT_TRUE (collections->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (collections->isRowSelected (0));
    EXPECT_TRUE (collections->keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_TRUE (collections->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (collections->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // The rows are "ALL", "A" and "B". The first two presses reach row 2, and the third stays
    // there instead of wrapping round.
    EXPECT_TRUE (collections->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (collections->isRowSelected (2));
    EXPECT_EQ (collections->getNumSelectedRows(), 1);
    // A key the list has no use for returns false, so other components can still handle it.
    EXPECT_FALSE (collections->keyPressed (juce::KeyPress ('a')));

    auto rightmost = makeList (IDs::timbreVT, IDs::timLBState);
    rightmost->focusPosition = 1;
    // This list was given no items, yet the key is consumed all the same.
    EXPECT_TRUE (rightmost->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
}

TEST_F (TagLists, CollectionMenuButtonAndMarker)
{
    const auto pads = addPatch ("Warm", "Pads");
    addPatch ("Deep", "Bass");

    auto list = makeList (IDs::colVT, IDs::colLBState);
    list->setItems ({ "Pads", "Bass" });
    EXPECT_EQ (textsOf (list->listTree), juce::StringArray ({ "ALL", "Bass", "Pads" }));
    EXPECT_TRUE (list->hasPopup);

    // The answer comes from the live row component. A row with no component of this type counts as
    // having no button.
    const auto menuButtonShown = [&] (int row) {
        auto* component = dynamic_cast<brenvo::ksv::PatchLibrary_Collection_ListRowComponent*> (
            list->getComponentForRowNumber (row));
        return component != nullptr && component->menuButton.isVisible();
    };

    // Row 0 is selected at this point, so being selected is not enough: "ALL" itself gets no menu
    // button.
    EXPECT_FALSE (menuButtonShown (0));

    // The loaded patch's collection is marked while "ALL" is selected.
    library().setSelected (pads.getFullPathName(), true);
    // Row 2 is "Pads", the collection of the patch just set as selected, and row 1 is "Bass".
    EXPECT_TRUE (list->showsMarker (2));
    EXPECT_FALSE (list->showsMarker (1));

    // By default selectRow drops the other rows, so "ALL" goes. "Pads" then shows its menu button
    // and loses the marker.
    list->selectRow (2);
    EXPECT_TRUE (menuButtonShown (2));
    EXPECT_FALSE (menuButtonShown (1));
    EXPECT_FALSE (list->showsMarker (2));

    // The popup opens on "ALL" for no tag list but the collections.
    auto categories = makeList (IDs::catVT, IDs::catLBState);
    EXPECT_FALSE (categories->hasPopup);
}

TEST_F (TagLists, CtrlClicksFallBackToAllAndKeepTheOthers)
{
    YEV_REQUIRE_TEST_DISPLAY();
    auto list = makeList (IDs::typeVT, IDs::typLBState);
    list->setItems ({ "Bass", "Lead", "Pad" });
    // Locals are destroyed in reverse order: the host first, then the window, then the list that
    // the window only refers to.
    juce::Component window;
    window.setSize (list->getWidth(), list->getHeight());
    window.addAndMakeVisible (*list);
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    // The position is relative to the list's top left corner and allows for scrolling, which is
    // what a click on the list expects.
    const auto rowCentre = [&] (int row) {
        return list->getRowPosition (row, true).toFloat().getCentre();
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    host.click (*list, rowCentre (2));
    EXPECT_EQ (selectedTexts (list->listTree), juce::StringArray ("Lead"));

    // Ctrl-clicking the only tag selects "ALL" again.
    host.click (*list, rowCentre (2), ctrl);
    EXPECT_EQ (selectedTexts (list->listTree), juce::StringArray ("ALL"));

    // Ctrl-clicking "ALL" while tags are selected keeps them.
    host.click (*list, rowCentre (1), ctrl);
    // "ALL" was selected by the fallback just before, and picking "Bass" with Ctrl removes it.
    EXPECT_EQ (selectedTexts (list->listTree).joinIntoString (","), "Bass");
    host.click (*list, rowCentre (3), ctrl);
    EXPECT_EQ (selectedTexts (list->listTree).joinIntoString (","), "Bass,Pad");
    host.click (*list, rowCentre (0), ctrl);
    // The exclusion works one way only: picking a tag drops "ALL", but Ctrl-clicking "ALL" drops
    // no tag.
    EXPECT_EQ (selectedTexts (list->listTree).joinIntoString (","), "ALL,Bass,Pad");
}

//==============================================================================
class CollectionPopup : public TagLists
{
protected:
    void SetUp() override
    {
        TagLists::SetUp();
        // "Pads" holds two patches and "Bass" one, so a delete has to move several files and still
        // leave the other collection alone.
        pads = { addPatch ("Warm", "Pads"), addPatch ("Glass", "Pads") };
        bass = addPatch ("Deep", "Bass");
        list = makeList (IDs::colVT, IDs::colLBState);
        list->setItems ({ "Pads", "Bass" });
        // The callback only records the names as "new<-old" and renames nothing, so "Pads" remains
        // the old name however often the dialog is confirmed.
        list->onRenameCollection = [this] (juce::String newName, juce::String oldName) {
            renamed.add (newName + "<-" + oldName);
        };
        list->onExportCollection = [this] (juce::String name) { exported.add (name); };
    }

    void TearDown() override
    {
        // The list goes before the base class tears down, as it was built on the fixture's
        // look-and-feel, library and patch manager.
        list.reset();
        TagLists::TearDown();
    }

    // Rows follow the order of the tree's children, so a child's index is its row number. With the
    // rows "ALL", "Bass" and "Pads", "Pads" gives 2.
    int rowOf (const juce::String& text) { return list->listTree.indexOf (list->findItemWithText (text)); }

    juce::Array<juce::File> pads;
    juce::File bass;
    std::unique_ptr<PatchLibrary_List> list;
    juce::StringArray renamed, exported;
};

TEST_F (CollectionPopup, RenamePassesTheTypedTextEvenEmptyAndLimitsIt)
{
    AlertDriver driver (alertParent);
    list->selectRow (rowOf ("Pads"));

    // The long name is cut to 15 characters, "A name far too ", and its trailing blank is kept.
    // Empty text is passed on too, which leaves it to the receiver of the callback to deal with
    // it.
    const struct { juce::String typed, passed; } cases[] = {
        { "Keys", "Keys<-Pads" },
        { "", "<-Pads" },
        { "A name far too long for it", "A name far too <-Pads" },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (pickMenuItem (list->popup.menu, "Rename"));
        // One open dialog also shows that the one from the previous case has closed.
        ASSERT_EQ (driver.getNumOpen(), 1);
        EXPECT_EQ (driver.getTitles(), juce::StringArray ("RENAME COLLECTION"));
        EXPECT_EQ (driver.getMessages(), juce::StringArray ("Enter a new name"));
        EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Confirm", "Cancel" }));
        driver.typeText (c.typed);
        ASSERT_TRUE (driver.press ("Confirm"));
        EXPECT_EQ (renamed[renamed.size() - 1], c.passed) << c.typed;
    }

    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Rename"));
    driver.typeText ("Ignored");
    ASSERT_TRUE (driver.press ("Cancel"));
    // Still three entries, one per confirmed case: cancelling does not reach the callback.
    EXPECT_EQ (renamed.size(), 3);

    // Export asks nothing; its callback has run by the time the menu pick returns.
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Export"));
    EXPECT_EQ (exported, juce::StringArray ("Pads"));
}

TEST_F (CollectionPopup, DeleteAsksAndActsOnTheCollectionPickedWithTheMenu)
{
    AlertDriver driver (alertParent);
    const auto trash = brenvo::platform::trashFolder().getChildFile ("files");

    list->selectRow (rowOf ("Pads"));
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Delete"));
    EXPECT_EQ (driver.getTitles(), juce::StringArray ("WARNING"));
    EXPECT_EQ (driver.getMessages(), juce::StringArray ("Move the selected collection to the trash?\nThis action cannot be undone."));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ({ "Delete", "Cancel" }));
    ASSERT_TRUE (driver.press ("Cancel"));
    EXPECT_TRUE (pads[0].existsAsFile());
    // Cancelling has to leave both the file and its library entry in place.
    EXPECT_TRUE (entryOf (pads[0]).isValid());

    // Another collection selected before the answer does not change what goes.
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Delete"));
    // The question is still open here, so the collection must be remembered from the moment the
    // menu entry was picked.
    list->selectRow (rowOf ("Bass"));
    ASSERT_TRUE (driver.press ("Delete"));

    for (const auto& file : pads)
    {
        EXPECT_FALSE (file.exists());
        EXPECT_FALSE (entryOf (file).isValid());
        // Files are looked up in the trash by their own names, which shows that they were moved
        // and not erased.
        EXPECT_TRUE (trash.getChildFile (file.getFileName()).existsAsFile());
    }

    EXPECT_TRUE (bass.existsAsFile());
    EXPECT_TRUE (entryOf (bass).isValid());
    // A successful delete ends without a further message.
    EXPECT_EQ (driver.getNumOpen(), 0);
}

TEST_F (CollectionPopup, ADeleteThatCannotUseTheTrashKeepsEverythingAndSaysSo)
{
    AlertDriver driver (alertParent);
    list->selectRow (rowOf ("Bass"));
    ASSERT_TRUE (pickMenuItem (list->popup.menu, "Delete"));

    ASSERT_TRUE (pressWithoutTrash (driver, "Delete"));

    EXPECT_TRUE (bass.existsAsFile());
    // The file and its entry have to stay together. Dropping the entry before the move is known to
    // have worked would leave a file on disk that the library no longer lists.
    EXPECT_TRUE (entryOf (bass).isValid());
    // The titles hold only the error, so the question has closed by the time the error is shown.
    EXPECT_EQ (driver.getTitles(), juce::StringArray ("ERROR"));
    EXPECT_EQ (driver.getMessages(),
               juce::StringArray ("Some patch files of this collection could not be moved to the trash. They stay in the library."));
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
    ASSERT_TRUE (driver.press ("Close"));
}
