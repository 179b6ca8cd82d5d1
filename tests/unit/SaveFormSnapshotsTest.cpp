/*
 * Renders a ProgramChange_List and a SaveMenu once per entry of layouts, saves each picture, then
 * checks its pixels and the component bounds. Each pass sets the shared lnf's font scale before it
 * builds its component, so the layout and the picture use the same scale. The component borrows
 * lnf and is detached from it at the end of the pass. Both tests finish by putting the scale back
 * to 1.0.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_ProgramChange_List.h"
#include "ksv/browser/bv_SaveMenu.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/BrowserSnapshotLayouts.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

/*  Pictures of the program-change slots and the save form at font scales
    1.0 and 1.5, at their size in the browser (2600-wide editor) and at half
    scale, written to build/gui-snapshots for review, each checked: not
    blank, both row colours, the accent on the slots' scroll-bar thumb, and
    every part of the form inside the form with the macro fields unplaced. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;

using namespace yev::test::browser_snapshots;

class SaveFormSnapshots : public BrowserListFixture
{
};

TEST_F (SaveFormSnapshots, ProgramChangeSlotsFreeAndOccupied)
{
    const auto lead = writeFixturePatch (userFolder, "Lead", "User");
    rescan();

    for (const auto& layout : layouts)
    {
        lnf.fontScale = layout.fontScale;
        brenvo::ksv::ProgramChange_List list (alerts, patchManager.get());

        // Slots 3 and 4 stay free between the occupied ones, so a single picture shows both kinds
        // of row.
        for (int slot : { 1, 2, 5 })
        {
            auto tree = list.getSlot (slot);
            // A juce::ValueTree is a handle to shared data, so setting properties on this local
            // copy changes the tree it refers to.
            tree.setProperty (IDs::assignedPatch, "Lead", nullptr);
            tree.setProperty (IDs::path, lead.getFullPathName(), nullptr);
        }

        list.setSize (603, 533);
        list.initialiseLookAndFeel (&lnf, &list);
        list.selectRow (2);

        const auto name = snapshotName ("programchange", layout);
        const auto shot = takeSnapshot (list, layout.scale);
        shot.save (currentSuiteName(), name, "browser");

        EXPECT_FALSE (shot.isBlank()) << name;
        EXPECT_GT (shot.countColour (list.getLocalBounds(), juce::Colour (background)), 0) << name;
        EXPECT_GT (shot.countColour (list.getLocalBounds(), juce::Colour (dark)), 0) << name;

        auto& bar = list.getVerticalScrollBar();
        ASSERT_TRUE (bar.isVisible()) << name;
        // The bar's bounds are converted to the list's coordinates because the picture was taken
        // of the list. One matching pixel is enough to pass.
        EXPECT_GT (shot.countColour (list.getLocalArea (&bar, bar.getLocalBounds()), accent, 2), 0) << name;
        list.setLookAndFeel (nullptr);
    }

    lnf.fontScale = 1.0f;
}

TEST_F (SaveFormSnapshots, SaveFormPartsInsideTheForm)
{
    // The name also serves as the third argument, which gives the four patches four different
    // collections for collectionList to show.
    for (const auto* name : { "Lead", "Pad", "Bass", "Keys" })
        writeFixturePatch (userFolder, name, name);
    rescan();

    for (const auto& layout : layouts)
    {
        lnf.fontScale = layout.fontScale;
        brenvo::ksv::SaveMenu form (guiState, *patchManager, alerts);
        form.setSize (2320, 592);
        form.initialiseLookAndFeel (&lnf, &form);
        form.nameBar.setText ("Night Drive", true);
        form.collectionList.selectItem (2, true);
        // The field's empty flag can lag behind setText, so messages run until it clears and the
        // picture shows the form with its name taken in.
        runMessagesUntil ([&] { return ! form.nameBar.textIsEmpty; });

        const auto name = snapshotName ("saveform", layout);
        const auto shot = takeSnapshot (form, layout.scale);
        shot.save (currentSuiteName(), name, "browser");

        EXPECT_FALSE (shot.isBlank()) << name;
        EXPECT_GT (shot.countColour (form.collectionList.getBounds(), juce::Colour (background)), 0) << name;
        EXPECT_GT (shot.countColour (form.collectionList.getBounds(), juce::Colour (dark)), 0) << name;

        for (auto* child : form.getChildren())
        {
            // Children without an area have not been placed, so they are skipped here. The macro
            // parts among them are checked on their own below.
            if (child->getBounds().isEmpty())
                continue;
            EXPECT_TRUE (form.getLocalBounds().contains (child->getBounds()))
                << name << " " << child->getName() << " " << child->getBounds().toString();
        }

        // The casts give the braced list a single element type, which the range-for needs to
        // deduce it.
        for (juce::Component* macro : { (juce::Component*) &form.macroLabelBar1, (juce::Component*) &form.macroLabelBar4,
                                        (juce::Component*) &form.macroHeader1, (juce::Component*) &form.macroHeader4 })
            EXPECT_TRUE (macro->getBounds().isEmpty()) << name;

        // The tag lists, their editors and the metadata column do not overlap.
        EXPECT_LE (form.timbresList.getRight(), form.nameBar.getX()) << name;
        // One pixel of overlap is accepted: a list ending at 300 passes with the editor at 299 and
        // fails with it at 298.
        EXPECT_LE (form.collectionList.getBottom(), form.addCollectionTag.editor.getY() + 1) << name;
        EXPECT_TRUE (form.addTypeTag.editor.getBounds().contains (form.addTypeTag.button.getBounds())) << name;
        EXPECT_TRUE (form.collectionHeader.getBounds().contains (form.refreshButton.getBounds())) << name;
        EXPECT_TRUE (form.authorHeader.getBounds().contains (form.authorAutoFill.button.getBounds())) << name;
        form.setLookAndFeel (nullptr);
    }

    lnf.fontScale = 1.0f;
}
