/*
 * Each test builds a fresh list component for every layout, fills it, renders it with
 * takeSnapshot, saves the picture and then counts expected colours inside areas measured on the
 * live components. The lists share the fixture's look-and-feel, view state, patch manager and
 * library. Font scale is set on the look-and-feel before a list is built, and selection is settled
 * before the picture is taken, because the checks compare that one picture with the component's
 * layout.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"
#include "ksv/browser/bv_PatchLibrary_Patch_ListRowComponent.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/Snapshots.h"

/*  Pictures of a tag list and the patch list at font scales 1.0 and 1.5,
    at their size in the browser (2600-wide editor) and at half scale,
    written to build/gui-snapshots for review, each checked: not blank,
    both row colours, the selected patch row filled white across, the row
    buttons' icons inside their places, and the accent on the scroll bar's
    thumb. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;

namespace
{
constexpr juce::uint32 background = 0xFF2B2B2B, dark = 0xFF383838;
const juce::Colour accent { plugin::components::YEV_KSV_LookAndFeel::accent };

// The two numbers act at different stages: fontScale goes into the look-and-feel before the list
// exists, while scale is handed only to takeSnapshot, so the list keeps the same size in its own
// coordinates.
struct Layout
{
    float fontScale;
    float scale;
};

const Layout layouts[] = { { 1.0f, 1.0f }, { 1.5f, 1.0f }, { 1.0f, 0.5f }, { 1.5f, 0.5f } };

// One decimal is kept for both numbers, so { 1.5f, 0.5f } with "taglist" gives
// "taglist_font1.5_scale0.5". Layouts that differ only in the second decimal would share a name.
juce::String snapshotName (const juce::String& what, const Layout& layout)
{
    return what + "_font" + juce::String (layout.fontScale, 1) + "_scale" + juce::String (layout.scale, 1);
}

/** The area of a child in the list's coordinates. */
juce::Rectangle<int> areaIn (juce::Component& list, juce::Component& child)
{
    // getLocalArea walks up through the parents, so this also works for a button nested in a row
    // inside the list's viewport.
    return list.getLocalArea (&child, child.getLocalBounds());
}
} // namespace

class BrowserListSnapshots : public BrowserListFixture
{
};

TEST_F (BrowserListSnapshots, ATagListWithMoreRowsThanFit)
{
    for (const auto& layout : layouts)
    {
        lnf.fontScale = layout.fontScale;
        brenvo::ksv::PatchLibrary_List list (IDs::catVT, guiState, IDs::catLBState, patchManager.get(), &library(), alerts);
        list.setMultipleSelectionEnabled (true);
        list.setSize (430, 533);
        list.initialiseLookAndFeel (&lnf, &list);

        juce::StringArray tags;
        // With the "ALL" row that setItems adds there are 31 rows, which overflow 533 pixels once
        // a row is taller than about 17.
        for (int i = 1; i <= 30; ++i)
            tags.add ("Category " + juce::String (i));
        list.setItems (tags);
        // The last argument keeps earlier selections, so rows 3 and 5 end up selected together.
        list.selectRow (3, false, false);
        list.selectRow (5, false, false);

        const auto shot = takeSnapshot (list, layout.scale);
        shot.save (currentSuiteName(), snapshotName ("taglist", layout), "browser");
        const auto name = snapshotName ("taglist", layout);

        EXPECT_FALSE (shot.isBlank()) << name;
        EXPECT_GT (shot.countColour (list.getLocalBounds(), juce::Colour (background)), 0) << name;
        EXPECT_GT (shot.countColour (list.getLocalBounds(), juce::Colour (dark)), 0) << name;
        // Brightening 0x38 by 0.75 gives about 141 per channel, far from the 43 and 56 of the two
        // row colours, so neither can satisfy this check.
        EXPECT_GT (shot.countColour (list.getLocalBounds(), juce::Colour (dark).brighter (0.75f), 1), 0) << name;

        auto& bar = list.getVerticalScrollBar();
        ASSERT_TRUE (bar.isVisible()) << name;
        EXPECT_GT (shot.countColour (areaIn (list, bar), accent, 2), 0) << name;
        list.setLookAndFeel (nullptr);
    }
}

TEST_F (BrowserListSnapshots, ThePatchListWithHeartsBadgesAndASelectedRow)
{
    for (int i = 1; i <= 24; ++i)
    {
        // The number in the name decides heart and badge further down. The files must exist before
        // rescan(), since the rows are built from the library's entries.
        writeFixturePatch (userFolder, "Patch " + juce::String (i), "User");
    }
    rescan();

    for (const auto& layout : layouts)
    {
        lnf.fontScale = layout.fontScale;
        brenvo::ksv::PatchLibrary_PatchList list (guiState, patchManager.get(), &library(), alerts);
        list.setSize (603, 533);
        list.initialiseLookAndFeel (&lnf, &list);

        for (const auto& entry : library().library)
        {
            // A name ending in 12 gives a favourite with alpha 12, one ending in 9 a favourite
            // with -1, and one ending in 7 neither.
            const auto number = entry[IDs::name].toString().getTrailingIntValue();
            // A ValueTree is a shared reference, so setting the favourite on the entry itself
            // would change the library.
            auto item = entry.createCopy();
            item.setProperty (IDs::favourite, number % 3 == 0, nullptr);
            list.addPatchItem (item, number % 4 == 0 ? number : -1);
        }

        list.updateRowHeight();
        list.sortPatchList (1);
        // Selecting after the sort makes row 3 the fourth row of the sorted list.
        list.selectRow (3);

        const auto shot = takeSnapshot (list, layout.scale);
        const auto name = snapshotName ("patchlist", layout);
        shot.save (currentSuiteName(), name, "browser");

        EXPECT_FALSE (shot.isBlank()) << name;
        EXPECT_GT (shot.countColour (list.getLocalBounds(), juce::Colour (background)), 0) << name;
        EXPECT_GT (shot.countColour (list.getLocalBounds(), juce::Colour (dark), 2), 0) << name;

        // The selected row is white from its left end to its buttons.
        const auto rowArea = list.getRowPosition (3, true);
        const auto* selected = dynamic_cast<brenvo::ksv::PatchLibrary_Patch_ListRowComponent*> (list.getComponentForRowNumber (3));
        ASSERT_NE (selected, nullptr) << name;
        const auto middle = rowArea.getCentreY();
        // The badge's x is relative to its row, so the row's own x is added to get list
        // coordinates.
        const auto buttonsStart = rowArea.getX() + selected->alphaBadge.getX();

        for (auto x : { rowArea.getX() + 2, rowArea.getX() + rowArea.getWidth() / 2, buttonsStart - 6 })
            EXPECT_TRUE (hasColourAt (shot, { x, middle }, juce::Colours::white, 2)) << name << " x " << x;

        // Icons lie inside the places laid out for them: black on the
        // selected row, white on the others.
        auto* selectedRow = const_cast<brenvo::ksv::PatchLibrary_Patch_ListRowComponent*> (selected);
        EXPECT_GT (shot.countColour (areaIn (list, selectedRow->menuButton), juce::Colours::black, 40), 0) << name;
        EXPECT_GT (shot.countColour (areaIn (list, selectedRow->favouriteButton), juce::Colours::black, 40), 0) << name;
        EXPECT_GT (shot.countColour (areaIn (list, selectedRow->alphaBadge), juce::Colours::black, 40), 0) << name;

        auto* other = dynamic_cast<brenvo::ksv::PatchLibrary_Patch_ListRowComponent*> (list.getComponentForRowNumber (0));
        ASSERT_NE (other, nullptr);
        EXPECT_FALSE (other->menuButton.isVisible());
        // The heart is drawn on unselected rows as well, unlike the menu button.
        EXPECT_GT (shot.countColour (areaIn (list, other->favouriteButton), juce::Colours::white, 40), 0) << name;

        auto& bar = list.getVerticalScrollBar();
        ASSERT_TRUE (bar.isVisible()) << name;
        EXPECT_GT (shot.countColour (areaIn (list, bar), accent, 2), 0) << name;
        list.setLookAndFeel (nullptr);
    }
}
