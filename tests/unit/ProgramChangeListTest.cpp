/*
 * Puts a patch list with six known patches beside the 128 slots and checks what drops, menu
 * choices and answers to the overwrite question leave in the slots. Most drops are made by handing
 * drag details straight to the target row, and one test drags with a simulated mouse in a window.
 * Questions are answered through the alert driver, and messages have to run until the alert has
 * closed before the slots are read. Slot numbers are zero-based throughout, so slot 9 has the type
 * name "Slot10".
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"
#include "ksv/browser/bv_PatchLibrary_Patch_ListRowComponent.h"
#include "ksv/browser/bv_ProgramChange_List.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The program-change slots over a real patch manager: drops from real
    patch-list rows inside a drag container, the overwrite question and its
    remembered "OK & Hide", moving and clearing slots. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::PatchLibrary_Patch_ListRowComponent;
using brenvo::ksv::PatchLibrary_PatchList;
using brenvo::ksv::ProgramChange_List;
using brenvo::ksv::ProgramChangeComponent_ListRowComponent;

namespace
{
/** The patch list beside the slots in one drag container, as in the browser. */
struct SideBySide : juce::Component, juce::DragAndDropContainer
{
    // Owns neither child, and places the right one by the left one's width, so both need their
    // sizes before this runs. Here that gives 603 + 400 = 1003 by 533.
    SideBySide (juce::Component& left, juce::Component& right)
    {
        addAndMakeVisible (left);
        addAndMakeVisible (right);
        right.setTopLeftPosition (left.getRight(), 0);
        setSize (right.getRight(), juce::jmax (left.getHeight(), right.getHeight()));
    }

    // Called when a drag really begins, so the recorded list shows both that a drag started and
    // that none did.
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        descriptions.add (details.description.toString());
    }

    juce::StringArray descriptions;
};

class ProgramChangeList : public BrowserListFixture
{
protected:
    void SetUp() override
    {
        BrowserListFixture::SetUp();

        // The patch named "Empty" has the same name that a free slot shows, which lets the tests
        // tell the two apart. The files must exist before the rescan that brings them into the
        // library.
        for (const auto* name : { "Arp 1", "Bass 2", "Bass 10", "Lead", "Pad", "Empty" })
            writeFixturePatch (userFolder, name, "User");

        rescan();
        patches = std::make_unique<PatchLibrary_PatchList> (guiState, patchManager.get(), &library(), alerts);
        patches->setSize (603, 533);
        patches->initialiseLookAndFeel (&lnf, patches.get());
        patches->programChangeMode = true;
        fillPatches();

        slots = std::make_unique<ProgramChange_List> (alerts, patchManager.get());
        slots->setSize (400, 533);
        slots->initialiseLookAndFeel (&lnf, slots.get());
        // Comes after both lists have been sized, because the container lays them out from their
        // sizes.
        host = std::make_unique<SideBySide> (*patches, *slots);
        driver = std::make_unique<AlertDriver> (alertParent);
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the container refers to both lists, and the lists
        // use the patch manager, so the base fixture is taken down last.
        driver.reset();
        host.reset();
        slots.reset();
        patches.reset();
        BrowserListFixture::TearDown();
    }

    // Empties the list and builds it again from the library, so a test can also call it midway to
    // replace the rows.
    void fillPatches()
    {
        patches->listTree.removeAllChildren (nullptr);
        for (const auto& entry : library().library)
            patches->addPatchItem (entry, -1);
        patches->updateRowHeight();
        patches->sortPatchList (1);
    }

    int patchRow (const juce::String& name)
    {
        // The row is looked up by name each time, because sorting changes where a patch stands.
        return patches->listTree.indexOf (patches->findItemWithText (name));
    }

    juce::String pathOf (const juce::String& name)
    {
        return patches->findItemWithText (name)[IDs::path].toString();
    }

    PatchLibrary_Patch_ListRowComponent* patchRowComponent (const juce::String& name)
    {
        // A list box keeps components just for the rows on screen, so this can be null and callers
        // check it.
        return dynamic_cast<PatchLibrary_Patch_ListRowComponent*> (patches->getComponentForRowNumber (patchRow (name)));
    }

    ProgramChangeComponent_ListRowComponent* slotRow (int slot)
    {
        // The slots don't all fit into the view, so the row is scrolled into sight first. Without
        // that there might be no component for it.
        slots->scrollToEnsureRowIsOnscreen (slot);
        return dynamic_cast<ProgramChangeComponent_ListRowComponent*> (slots->getComponentForRowNumber (slot));
    }

    void assignDirectly (int slot, const juce::String& name)
    {
        // A ValueTree is a handle to shared data, so writing to this local copy changes the slot
        // itself. It bypasses the drop code, so an occupied slot can be set up without raising the
        // question.
        auto tree = slots->getSlot (slot);
        tree.setProperty (IDs::assignedPatch, name, nullptr);
        tree.setProperty (IDs::path, pathOf (name), nullptr);
    }

    juce::String nameIn (int slot) { return slots->getSlot (slot)[IDs::assignedPatch].toString(); }
    juce::String pathIn (int slot) { return slots->getSlot (slot)[IDs::path].toString(); }

    /** Drops the patch rows (marked as a group when several) on the slot. */
    void dropPatches (const juce::StringArray& names, int slot)
    {
        auto* target = slotRow (slot);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's own
        // checks still run.
        ASSERT_NE (target, nullptr);

        // Pressing a row marks it, as a group's rows are marked.
        for (const auto& name : names)
            patches->findItemWithText (name).setProperty (IDs::multidrag, true, nullptr);

        // Whatever the size of the group, the drag starts from the first name's row. The others
        // are found by their marks.
        auto* source = patchRowComponent (names[0]);
        ASSERT_NE (source, nullptr);
        // The description tells the target whether to take one patch or the marked group.
        const juce::String description = names.size() > 1 ? PatchLibrary_Patch_ListRowComponent::multiDrag
                                                           : PatchLibrary_Patch_ListRowComponent::singleDrag;
        const juce::DragAndDropTarget::SourceDetails details (description, source, {});
        // In a real drag the container asks this before it delivers a drop. Here the drop is
        // delivered by hand, so the question is put explicitly.
        ASSERT_TRUE (target->isInterestedInDragSource (details));
        target->itemDropped (details);
    }

    void dropSlot (int from, int to)
    {
        auto* source = slotRow (from);
        ASSERT_NE (source, nullptr);
        const juce::DragAndDropTarget::SourceDetails details (juce::String ("Reorder"), source, {});
        auto* target = slotRow (to);
        ASSERT_NE (target, nullptr);
        target->itemDropped (details);
    }

    bool questionOpen()
    {
        // The count is tested first, so the lists are read at index 0 only when exactly one alert
        // is open. The texts are compared whole, and any change of wording fails here.
        return driver->getNumOpen() == 1 && driver->getTitles()[0] == "WARNING"
               && driver->getMessages()[0]
                      == "The current drag operation will overwrite pre-existing slots. Do you want to continue?\n"
                         "Press OK & Hide to to not show this message again when this plugin is reopened."
               && driver->getButtonTexts() == juce::StringArray ({ "OK", "OK & Hide", "Cancel" });
    }

    std::unique_ptr<PatchLibrary_PatchList> patches;
    std::unique_ptr<ProgramChange_List> slots;
    std::unique_ptr<SideBySide> host;
    std::unique_ptr<AlertDriver> driver;
};
} // namespace

TEST_F (ProgramChangeList, Drops)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, juce::String>> before;
        juce::StringArray dropped; // patch names, or empty for a slot move
        // For a patch drop, from isn't used and is set to -1.
        int from, to;
        juce::String answer; // "" when no question may show
        std::vector<std::pair<int, juce::String>> after;
    };

    // A group fills consecutive slots and stops at the last one: three patches dropped on 126 fill
    // 126 and 127, and "Lead" is left out because slot 128 doesn't exist. One occupied slot
    // anywhere in the target span is enough to ask, as with 11 in the span 10 to 12. A slot
    // dropped onto itself asks too, and OK leaves it unchanged.
    const Case cases[] = {
        { "onto a free slot", {}, { "Lead" }, -1, 0, "", { { 0, "Lead" } } },
        { "onto an occupied slot, cancelled", { { 3, "Pad" } }, { "Lead" }, -1, 3, "Cancel", { { 3, "Pad" } } },
        { "onto an occupied slot, OK", { { 3, "Pad" } }, { "Lead" }, -1, 3, "OK", { { 3, "Lead" } } },
        { "three onto the second-last slot", {}, { "Arp 1", "Bass 2", "Lead" }, -1, 126, "",
          { { 125, "Empty" }, { 126, "Arp 1" }, { 127, "Bass 2" } } },
        { "three over an occupied slot", { { 11, "Pad" } }, { "Arp 1", "Bass 2", "Lead" }, -1, 10, "OK",
          { { 10, "Arp 1" }, { 11, "Bass 2" }, { 12, "Lead" } } },
        { "slot 5 onto a free 9", { { 4, "Pad" } }, {}, 4, 8, "", { { 4, "Empty" }, { 8, "Pad" } } },
        { "slot 5 onto an occupied 9, cancelled", { { 4, "Pad" }, { 8, "Lead" } }, {}, 4, 8, "Cancel",
          { { 4, "Pad" }, { 8, "Lead" } } },
        { "an occupied slot onto itself", { { 4, "Pad" } }, {}, 4, 4, "OK", { { 4, "Pad" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // The cases share one fixture, so slots and marks left by the case before are cleared
        // first.
        for (int i = 0; i < ProgramChange_List::numSlots; ++i)
            slots->clearSlot (i);
        patches->clearMultiDrag();

        for (const auto& [slot, name] : c.before)
            assignDirectly (slot, name);

        if (c.dropped.isEmpty())
            dropSlot (c.from, c.to);
        else
            dropPatches (c.dropped, c.to);

        // Without a question the drop has already taken effect when itemDropped returns, so no
        // messages need to run.
        if (c.answer.isEmpty())
        {
            EXPECT_EQ (driver->getNumOpen(), 0);
        }
        else
        {
            ASSERT_TRUE (questionOpen());
            ASSERT_TRUE (driver->press (c.answer));
            ASSERT_TRUE (runMessagesUntil ([&] { return driver->getNumOpen() == 0; }));
        }

        for (const auto& [slot, name] : c.after)
        {
            EXPECT_EQ (nameIn (slot), name) << "slot " << slot;
            // In this table "Empty" stands for a free slot, whose path is empty. Checking the path
            // as well shows that the whole patch moved and not just its name.
            EXPECT_EQ (pathIn (slot), name == "Empty" ? juce::String() : pathOf (name)) << "slot " << slot;
        }

        EXPECT_FALSE (patches->hasMultiDragItems()) << "marks (and their outline) are gone after a drop";
    }
}

TEST_F (ProgramChangeList, OkAndHideAssignsAndNothingAsksAgain)
{
    assignDirectly (2, "Pad");
    dropPatches ({ "Lead" }, 2);
    ASSERT_TRUE (questionOpen());
    ASSERT_TRUE (driver->press ("OK & Hide"));
    ASSERT_TRUE (runMessagesUntil ([&] { return driver->getNumOpen() == 0; }));

    EXPECT_EQ (nameIn (2), "Lead");
    EXPECT_FALSE ((bool) (*patchManager->getProps()).getChildWithName (IDs::progChangeOverwriteState)["state"]);

    // Slot 2 now holds "Lead", so this drop overwrites as well, yet it is carried out at once.
    dropPatches ({ "Arp 1" }, 2);
    EXPECT_EQ (driver->getNumOpen(), 0);
    EXPECT_EQ (nameIn (2), "Arp 1");
}

TEST_F (ProgramChangeList, TheAnswerAssignsThePatchDroppedEvenAfterTheListWasRefilled)
{
    assignDirectly (0, "Pad");
    dropPatches ({ "Lead" }, 0);
    ASSERT_TRUE (questionOpen());

    // The rows are reused for other patches while the question is open.
    patches->listTree.removeAllChildren (nullptr);
    // Updating while the list is empty makes it give up its rows before the refill, and the other
    // sort column then changes their order. An answer that relied on the old row would pick the
    // wrong patch.
    patches->updateContent();
    fillPatches();
    patches->sortPatchList (2);

    ASSERT_TRUE (driver->press ("OK"));
    ASSERT_TRUE (runMessagesUntil ([&] { return driver->getNumOpen() == 0; }));
    EXPECT_EQ (nameIn (0), "Lead");
    EXPECT_EQ (pathIn (0), pathOf ("Lead"));
}

TEST_F (ProgramChangeList, APatchNamedEmptyHoldsItsSlotAndCanBeMoved)
{
    dropPatches ({ "Empty" }, 6);
    // Slots 6 and 7 can't be told apart by the name "Empty", so the slot's state has to rest on
    // something else.
    EXPECT_TRUE (slots->isSlotAssigned (6));
    EXPECT_FALSE (slots->isSlotAssigned (7));

    // Drawn like an occupied slot, not dimmed like a free one.
    auto drawn = [&] (int slot) {
        juce::Image image (juce::Image::ARGB, 300, 36, true);
        juce::Graphics g (image);
        // The last argument asks for the dimmed drawing and comes from the slot's real state. The
        // expected picture passes false there, so the two match only if slot 6 counts as assigned.
        lnf.drawProgramChangeRow (slot, g, 300, 36, slots->getSlot (slot)[IDs::assignedPatch].toString(),
                                  slots->getSlot (slot).getType().toString(), false, ! slots->isSlotAssigned (slot));
        return image;
    };
    juce::Image expected (juce::Image::ARGB, 300, 36, true);
    {
        // The inner scope ends the Graphics object before the image's pixels are read.
        juce::Graphics g (expected);
        lnf.drawProgramChangeRow (6, g, 300, 36, "Empty", "Slot7", false, false);
    }
    const auto actual = drawn (6);
    bool same = true;
    for (int y = 0; y < 36 && same; ++y)
        for (int x = 0; x < 300 && same; ++x)
            same = actual.getPixelAt (x, y) == expected.getPixelAt (x, y);
    EXPECT_TRUE (same);

    // A drag's image fades out on a screen, which needs one.
    YEV_REQUIRE_TEST_DISPLAY();

    WindowHost window (*host);
    auto* row = slotRow (6);
    ASSERT_NE (row, nullptr);
    window.drag (*row, { 20.0f, 10.0f }, { 20.0f, 200.0f });
    // Exactly one entry shows that the occupied slot's drag began, with the description for a move
    // between slots.
    EXPECT_EQ (host->descriptions, juce::StringArray ({ "Reorder" }));

    // A free slot cannot be dragged.
    auto* freeRow = slotRow (7);
    ASSERT_NE (freeRow, nullptr);
    window.drag (*freeRow, { 20.0f, 10.0f }, { 20.0f, 200.0f });
    // The list is unchanged from the check above, so the second drag never started.
    EXPECT_EQ (host->descriptions, juce::StringArray ({ "Reorder" }));
}

TEST_F (ProgramChangeList, ClearKeepsTheSlotTypeAndFreesIt)
{
    assignDirectly (9, "Pad");
    auto* row = slotRow (9);
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (pickMenuItem (row->popup.menu, "Clear"));

    // Clearing resets the slot's contents but keeps its node: the type name stays, and the number
    // of slots is still 128.
    EXPECT_EQ (slots->getSlot (9).getType().toString(), "Slot10");
    EXPECT_EQ (nameIn (9), "Empty");
    EXPECT_EQ (pathIn (9), "");
    EXPECT_FALSE (slots->isSlotAssigned (9));
    EXPECT_EQ (slots->slots.getNumChildren(), 128);
}

TEST_F (ProgramChangeList, ThePopupItemHeightFollowsTheBrowserTransform)
{
    slots->setBrowserTransform (juce::AffineTransform::scale (0.5f));
    lnf.fontScale = 1.5f;
    // With the browser at half size and a font scale of 1.5 the expected height is 25 * 1.5 =
    // 37.5.
    EXPECT_FLOAT_EQ (slots->getPopupItemHeight(), 25.0f * 1.5f);
    lnf.fontScale = 1.0f;
}
