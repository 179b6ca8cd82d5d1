/*
 * Fills two SaveMenu_List pickers from small hand-made library trees and checks rows, selection
 * marks and the stored view state. populate rebuilds the rows from a tree, and clicks or keys then
 * change the selection. That selection is mirrored into the items' selected property and, by row
 * number, into guiState. After a library change, reselectRemembered has to follow populate to
 * bring the earlier tags back. One picker allows several tags and the other only one.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_SaveMenu_List.h"
#include "support/BrowserListFixture.h"

/*  The save form's tag pickers over a real patch manager: the distinct
    values of a tag with "NO TAG" on top, the ten-tag limit, the selection
    kept over a library change, and a list never left without a selection. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::SaveMenu_List;

namespace
{
juce::ValueTree makeLibrary (const std::vector<std::vector<std::pair<juce::String, juce::String>>>& entries)
{
    juce::ValueTree library ("Library");

    for (const auto& props : entries)
    {
        juce::ValueTree entry ("Entry");
        // An empty property list still produces an entry, which stands for a patch that lacks the
        // tag altogether.
        for (const auto& [key, value] : props)
            entry.setProperty (juce::Identifier (key), value, nullptr);
        library.appendChild (entry, nullptr);
    }

    return library;
}

juce::StringArray textsOf (const juce::ValueTree& tree)
{
    juce::StringArray texts;
    for (const auto& item : tree)
        texts.add (item[IDs::listData].toString());
    return texts;
}

juce::StringArray markedTexts (const juce::ValueTree& tree)
{
    juce::StringArray texts;
    // Reads the marks in the items and not the list box's own selection, so tests can check that
    // the two agree.
    for (const auto& item : tree)
        if ((bool) item[IDs::selected])
            texts.add (item[IDs::listData].toString());
    return texts;
}

/** Twelve types over a few entries, with repeats and gaps. */
juce::ValueTree typesLibrary()
{
    // "Bass" occurs twice and must give one row. The empty "types2" and the plain "types" key
    // without a number must give none.
    return makeLibrary ({
        { { "types0", "Pad" }, { "types1", "Bass" }, { "types2", "" }, { "types3", "Lead" } },
        { { "types0", "Bass" }, { "types4", "Arp" }, { "types9", "Keys" } },
        { { "types0", "Brass" }, { "types1", "Choir" }, { "types2", "Drone" }, { "types3", "FX" } },
        { { "types0", "Guitar" }, { "types1", "Hit" }, { "types2", "Organ" }, { "types3", "Pluck" } },
        { { "types" , "NotATypeSlot" } },
    });
}

class SaveMenuListTest : public BrowserListFixture
{
protected:
    void SetUp() override
    {
        BrowserListFixture::SetUp();
        types = std::make_unique<SaveMenu_List> ("Edit_Type_VT", patchManager.get(), &library(), guiState,
                                                 IDs::typEditLBState);
        // Only the types picker is switched to multiple selection. The category picker keeps one
        // tag at a time.
        types->setMultiSelect (true);
        types->initialiseLookAndFeel (&lnf, types.get());
        types->setBounds (0, 0, 300, 400);

        category = std::make_unique<SaveMenu_List> ("Edit_Cat_VT", patchManager.get(), &library(), guiState,
                                                    IDs::catEditLBState);
        category->initialiseLookAndFeel (&lnf, category.get());
        category->setBounds (0, 0, 300, 400);
    }

    void TearDown() override
    {
        // The lists use the fixture's patch manager and view state, so they go before the base
        // class is torn down.
        types.reset();
        category.reset();
        BrowserListFixture::TearDown();
    }

    /** A plain click as the list box handles it. */
    static void click (SaveMenu_List& list, int row, juce::ModifierKeys mods = {})
    {
        // With multiple selection on, such a click toggles the row and leaves the other tags
        // selected.
        list.selectRowsBasedOnModifierKeys (row, mods, false);
    }

    int rowOf (SaveMenu_List& list, const juce::String& text)
    {
        return list.listTree.indexOf (list.findItemWithText (text));
    }

    std::unique_ptr<SaveMenu_List> types, category;
};
} // namespace

TEST_F (SaveMenuListTest, PopulateGivesNoTagThenDistinctValuesSorted)
{
    // With true as the last argument the tags come from the numbered slots such as "types0". With
    // false, as for the category, they come from the one property with that exact name.
    types->populate (typesLibrary(), IDs::types, true);

    // The library has thirteen distinct types, so with "NO TAG" there are fourteen rows, numbered
    // 0 to 13.
    EXPECT_EQ (textsOf (types->listTree),
               juce::StringArray ({ "NO TAG", "Arp", "Bass", "Brass", "Choir", "Drone", "FX", "Guitar", "Hit", "Keys",
                                    "Lead", "Organ", "Pad", "Pluck" }));
    EXPECT_TRUE (types->isRowSelected (0));
    EXPECT_EQ (markedTexts (types->listTree), juce::StringArray ({ "NO TAG" }));

    // Six entries give three tags: "pad", "Bass" and "Pad". The second "Bass", the empty value and
    // the entry without a category add nothing, which makes four rows with "NO TAG".
    const auto single = makeLibrary ({ { { "category", "pad" } }, { { "category", "Bass" } }, { { "category", "" } },
                                       { { "category", "Pad" } }, { { "category", "Bass" } }, {} });
    category->populate (single, IDs::category, false);
    // Values compare exactly: "pad" and "Pad" are two tags.
    EXPECT_EQ (category->listTree.getNumChildren(), 4);
    EXPECT_EQ (category->listTree.getChild (0)[IDs::listData].toString(), "NO TAG");
    EXPECT_EQ (category->listTree.getChild (1)[IDs::listData].toString(), "Bass");
}

TEST_F (SaveMenuListTest, PickingTagsDropsNoTagAndMirrorsIntoItemsAndViewState)
{
    types->populate (typesLibrary(), IDs::types, true);

    click (*types, rowOf (*types, "Bass"));
    click (*types, rowOf (*types, "Pad"));

    EXPECT_FALSE (types->isRowSelected (0));
    EXPECT_EQ (markedTexts (types->listTree), juce::StringArray ({ "Bass", "Pad" }));

    const auto stored = guiState->getProperty (IDs::typEditLBState);
    ASSERT_TRUE (stored.isArray());
    ASSERT_EQ (stored.size(), 2);
    // The stored values are row numbers in ascending order, here 2 for "Bass" and 12 for "Pad".
    EXPECT_EQ ((int) stored[0], rowOf (*types, "Bass"));
    EXPECT_EQ ((int) stored[1], rowOf (*types, "Pad"));
}

TEST_F (SaveMenuListTest, AnEleventhTypeIsDeselectedAgain)
{
    types->populate (typesLibrary(), IDs::types, true);

    // Rows 1 to 10 fill the limit, and the click on row 11 must be undone without disturbing the
    // earlier ten.
    for (int row = 1; row <= 11; ++row)
        click (*types, row);

    EXPECT_EQ (types->getNumSelectedRows(), SaveMenu_List::selectionLimit);
    for (int row = 1; row <= 10; ++row)
        EXPECT_TRUE (types->isRowSelected (row)) << row;
    EXPECT_FALSE (types->isRowSelected (11));
    // The item's mark is checked as well, since it must not stay set once the row is deselected.
    EXPECT_FALSE ((bool) types->listTree.getChild (11)[IDs::selected]);
}

TEST_F (SaveMenuListTest, SelectedTypesSurviveALibraryChange)
{
    types->populate (typesLibrary(), IDs::types, true);
    click (*types, rowOf (*types, "Lead"));
    click (*types, rowOf (*types, "Arp"));

    auto changed = typesLibrary();
    // "Acid" sorts to the top and moves "Arp" from row 1 to 2 and "Lead" from 10 to 11, so
    // reselecting by old row numbers would pick "Acid" and "Keys". The copy is needed because a
    // ValueTree child can have only one parent.
    changed.appendChild (makeLibrary ({ { { "types0", "Acid" } } }).getChild (0).createCopy(), nullptr);
    types->populate (changed, IDs::types, true);
    types->reselectRemembered();

    EXPECT_EQ (types->getSelectedTexts(), juce::StringArray ({ "Arp", "Lead" }));
    EXPECT_EQ (markedTexts (types->listTree), juce::StringArray ({ "Arp", "Lead" }));

    // A remembered tag that left the library selects nothing; the rest stay.
    auto without = makeLibrary ({ { { "types0", "Lead" } } });
    types->populate (without, IDs::types, true);
    types->reselectRemembered();
    EXPECT_EQ (types->getSelectedTexts(), juce::StringArray ({ "Lead" }));
}

TEST_F (SaveMenuListTest, DeselectingTheOnlyTagSelectsNoTag)
{
    types->populate (typesLibrary(), IDs::types, true);
    category->populate (makeLibrary ({ { { "category", "Bass" } }, { { "category", "Pad" } } }), IDs::category, false);

    // Row 3 is "Brass". The second click leaves nothing selected, and row 0 must step in.
    click (*types, 3);
    click (*types, 3); // a toggle click takes it away again
    EXPECT_EQ (types->getSelectedTexts(), juce::StringArray ({ "NO TAG" }));
    EXPECT_EQ (markedTexts (types->listTree), juce::StringArray ({ "NO TAG" }));

    click (*category, 2);
    // Taking the tag away through the list box's own calls, one row or the whole selection, must
    // also end on "NO TAG".
    category->deselectRow (2);
    EXPECT_EQ (category->getSelectedTexts(), juce::StringArray ({ "NO TAG" }));

    category->clearSelection();
    EXPECT_TRUE (category->isRowSelected (0));
}

TEST_F (SaveMenuListTest, KeysMoveTheSelectionAndStopAtTheEnds)
{
    category->populate (makeLibrary ({ { { "category", "Bass" } }, { { "category", "Pad" } } }), IDs::category, false);
    category->selectItem (1, true);

    EXPECT_TRUE (category->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (category->getSelectedTexts(), juce::StringArray ({ "NO TAG" }));
    // Already at the top, the key is still reported as handled, but the selection stays on row 0.
    EXPECT_TRUE (category->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_TRUE (category->isRowSelected (0));

    category->selectItem (2, true);
    EXPECT_TRUE (category->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (category->getSelectedTexts(), juce::StringArray ({ "Pad" }));
    // A key the list has no use for returns false, so that it can travel on to other components.
    EXPECT_FALSE (category->keyPressed (juce::KeyPress ('a')));
}
