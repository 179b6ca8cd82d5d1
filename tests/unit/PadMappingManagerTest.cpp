/*
 * Drives the pad mapping manager and its rows against a real parameter set, checking four things
 * side by side: the rows shown, the children of the mapping tree, the amounts held by the
 * parameters, and the undo history. Tests put assignments straight into the tree, build a manager
 * over it, then act through its methods, a dropped handle or the mouse, and look at all sides
 * again. Slots 13 and 14 are the X and Y axes of the oscillator pad, 15 and 16 those of the filter
 * pad. Setup stays out of the undo history, so transaction counts belong to the action under test.
 */
#include <gtest/gtest.h>

#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/YEV_PadAssignDraggable.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/modulation/YEV_PadMappingManagerComponent.h"
#include "modulation/YEV_XYPadMappings.h"
#include "parameters/ParameterBase.h"
#include "parameters/Parameters.h"
#include "support/ControlsFixture.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
// These strings serve both as parameter IDs and as the names stored in the mapping tree, so one
// constant can be looked up in either and compared with the row IDs.
const juce::String waveshape { "Osc A Waveshape" };
const juce::String shapeMod { "Osc A Shape Mod" };
const juce::String fm { "Osc A FM" };
const juce::String am { "Osc A AM" };
const juce::String resonance { "Filter B Resonance" };

/** Both managers at their design size. */
struct ManagerPage : juce::Component
{
    // The flag passed last chooses the pad: false for the oscillator, true for the filter. The
    // tree argument is left unnamed because the page needs nothing from it.
    ManagerPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters, juce::ValueTree&)
        : osc (state, parameters, false),
          filter (state, parameters, true)
    {
        addAndMakeVisible (osc);
        addAndMakeVisible (filter);
        osc.setBounds (0, 0, 216, 240);
        // Starts at 230, leaving 14 units after the first manager's right edge at 216, so a click
        // on one cannot land on the other.
        filter.setBounds (230, 0, 216, 240);
        setSize (450, 250);
    }

    YEV_PadMappingManagerComponent osc;
    YEV_PadMappingManagerComponent filter;
};

/** The depth of a parameter's mapping of a pad slot, as the engine reads it. */
float padAmount (plugin::Parameters& parameters, const juce::String& id, int slot)
{
    // Reads through the parameter and not the tree, so a test sees when a tree edit failed to
    // reach the parameter.
    return parameters.getParameter (id)->getMapping (slot).getAmount();
}

class PadMappingManager : public ControlsSuite
{
protected:
    // The manager gets no size here. Tests that look at row bounds or matrix height must call
    // setSize first.
    static std::unique_ptr<YEV_PadMappingManagerComponent> makeManager (bool filterPad = false)
    {
        return std::make_unique<YEV_PadMappingManagerComponent> (state(), parameters(), filterPad);
    }
};

class PadMappingManagerOnScreen : public ControlsOnScreen<ManagerPage>
{
protected:
    YEV_PadMappingManagerComponent& osc() { return page->osc; }
};
} // namespace

TEST_F (PadMappingManager, AmountsShowAsTruncatedPercentages)
{
    struct Case
    {
        double amount;
        const char* text;
    };

    // Amounts are cut toward zero and not rounded: -0.356 gives -35.6, shown as -35%, and 0.999
    // stays below 100%. A small negative such as -0.004 must lose its sign too. 0.29f widened to
    // double is about 0.28999999, so a bare cut would show 28%; the formatter has to allow for
    // float error.
    const Case cases[] = {
        { -0.356, "-35%" }, { 0.999, "99%" },  { 0.0, "0%" },     { 1.0, "100%" }, { -1.0, "-100%" },
        { -0.004, "0%" },   { 0.5, "50%" },    { (double) 0.29f, "29%" }, // a float amount as stored
    };

    for (const auto& c : cases)
        EXPECT_EQ (YEV_PadMappingMatrixRow::formatAmount (c.amount), c.text) << c.amount;
}

TEST_F (PadMappingManager, ListsAssignmentsInTreeOrderWithoutTouchingTheUndoHistory)
{
    // Something to redo: an edit made and taken back.
    undoManager().beginNewTransaction();
    addMapping (oscMappings(), "Osc B Waveshape", 14); // before the undoable edit, without undo
    // The one edit that goes through the undo manager. Undoing it leaves a redo step, which any
    // later recorded write would wipe out, so canRedo becomes a detector for stray writes.
    oscMappings().getChild (0).setProperty ("ModAmount", 0.75, &undoManager());
    ASSERT_TRUE (undoManager().undo());
    ASSERT_TRUE (undoManager().canRedo());
    // Empties the tree without the undo manager, so the redo step survives and the indices below
    // start from 0.
    oscMappings().removeAllChildren (nullptr);

    addMapping (oscMappings(), fm, 13, 0.25);
    addMapping (oscMappings(), waveshape, 13, -0.356);
    addMapping (oscMappings(), shapeMod, 14, 0.5);
    addMapping (oscMappings(), am, 13); // no amount yet: reads as 0
    // Taken after the setup and before the manager exists, so a difference later can only come
    // from the manager or its rows.
    const auto transactions = undoTransactions();

    auto manager = makeManager();
    manager->setSize (216, 240);
    flushMessages (100); // anything a row might do soon after it is made

    // X and Y children are interleaved in the tree by slot, and each matrix keeps their relative
    // order. The extra parentheses stop the macro from splitting the list at its commas.
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), (juce::StringArray { fm, waveshape, am }));
    EXPECT_EQ (manager->getYMatrix().getRowIDs(), juce::StringArray { shapeMod });
    EXPECT_EQ (undoTransactions(), transactions);
    EXPECT_TRUE (undoManager().canRedo());
    // Child 3 is the assignment added without an amount. Showing it as 0 must not store that 0 in
    // the tree.
    EXPECT_FALSE (oscMappings().getChild (3).hasProperty ("ModAmount"));

    // Rows show the amounts in force, as the pad mappings hold them.
    auto& matrix = manager->getXMatrix();
    // The tolerance covers amounts held as float: -0.356 has no exact binary form, while the 0 of
    // the third row can be compared exactly.
    EXPECT_NEAR (matrix.getRow (0)->getAmountSlider().getValue(), 0.25, 1.0e-6);
    EXPECT_NEAR (matrix.getRow (1)->getAmountSlider().getValue(), -0.356, 1.0e-6);
    EXPECT_EQ (matrix.getRow (2)->getAmountSlider().getValue(), 0.0);
    EXPECT_EQ (matrix.getRow (1)->getNameLabel().getText(), waveshape.toUpperCase());

    // 36 units per row, each 28 high and 4 below its place.
    EXPECT_EQ (matrix.getHeight(), 3 * 36);
    // The third row has index 2, so its top is 2 * 36 + 4 = 76.
    EXPECT_EQ (matrix.getRow (2)->getBounds(), juce::Rectangle<int> (0, 76, 200, 28));

    // A change of the amount in the tree (undo, a preset) reaches the row and writes nothing.
    oscMappings().getChild (0).setProperty ("ModAmount", -0.5, nullptr);
    // Checked before messages are flushed, so the row has to follow the tree within the
    // setProperty call itself. The flush after it gives a delayed write the chance to show up in
    // the history.
    EXPECT_EQ (matrix.getRow (0)->getAmountSlider().getValue(), -0.5);
    flushMessages (100);
    EXPECT_EQ (undoTransactions(), transactions);
    EXPECT_TRUE (undoManager().canRedo());
}

// Loads the same list twice, first with no manager and then with one open, and compares the number
// of undo actions. Rows that wrote their amounts back while being built would raise the second
// count.
TEST_F (PadMappingManager, ALoadedPadListRecordsNoMoreWithAManagerOpen)
{
    // A patch's pad list, loaded as the patch manager loads it.
    juce::ValueTree loaded ("XYPadMappings");
    juce::ValueTree oscList ("OscMappings");
    loaded.appendChild (oscList, nullptr);
    loaded.appendChild (juce::ValueTree ("FilterMappings"), nullptr);
    // The list is filled after it was attached. A ValueTree is a handle to shared data, so these
    // children appear in the loaded tree as well.
    addMapping (oscList, fm, 13, 0.25);
    addMapping (oscList, shapeMod, 14, -0.5);
    addMapping (oscList, "No Such Parameter", 13, 0.5);

    const auto actionsOfOneLoad = [&]
    {
        oscMappings().removeAllChildren (nullptr);
        // History is cleared after the old children are gone and a fresh transaction is opened, so
        // the count returned covers this load alone. The flush comes before the count to include
        // writes that rows might post for later.
        undoManager().clearUndoHistory();
        undoManager().beginNewTransaction();
        processor().getXYPadMappings().loadFromValueTree (loaded);
        flushMessages (100);
        return undoManager().getNumActionsInCurrentTransaction();
    };

    const auto withoutManager = actionsOfOneLoad();
    auto manager = makeManager();
    // The manager already has rows from the first load, so this run takes it through both the
    // emptying and the refilling of its list.
    const auto withManager = actionsOfOneLoad();

    EXPECT_EQ (withManager, withoutManager);
    EXPECT_EQ (undoTransactions(), 1);
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), juce::StringArray { fm });
    EXPECT_EQ (manager->getYMatrix().getRowIDs(), juce::StringArray { shapeMod });
    EXPECT_EQ (manager->getYMatrix().getRow (0)->getAmountSlider().getValue(), -0.5);
}

TEST_F (PadMappingManager, RemoveAllTakesOneAxisInOneUndoStep)
{
    // Two X children in a row, an X after a Y, and Y children that stay.
    addMapping (oscMappings(), fm, 13, 0.25);
    addMapping (oscMappings(), waveshape, 13, 0.5);
    addMapping (oscMappings(), shapeMod, 14, -0.75);
    addMapping (oscMappings(), am, 13, 1.0);
    addMapping (oscMappings(), "Osc B FM", 14, 0.125);
    // Holds each child as name and slot, such as "Osc A FM/13", in tree order. Comparing with it
    // after the undo checks the positions as well as the contents.
    const auto before = mappingsOf (oscMappings());

    auto manager = makeManager();
    manager->setSize (216, 240);
    ASSERT_EQ (manager->getXMatrix().getNumRows(), 3);

    // Removing while walking the children shifts the later ones down. The neighbours at 0 and 1
    // would expose a walk that skips the child after a removed one, and the X at index 3 one that
    // stops at the first Y.
    manager->removeAllX();
    EXPECT_EQ (mappingsOf (oscMappings()), (juce::StringArray { shapeMod + "/14", "Osc B FM/14" }));
    EXPECT_EQ (manager->getXMatrix().getNumRows(), 0);
    EXPECT_EQ (manager->getYMatrix().getRowIDs(), (juce::StringArray { shapeMod, "Osc B FM" }));
    // The parameters have to drop their own amounts for the removed slot, while the Y amount below
    // must keep its value.
    EXPECT_EQ (padAmount (parameters(), fm, 13), 0.0f);
    EXPECT_EQ (padAmount (parameters(), am, 13), 0.0f);
    EXPECT_EQ (padAmount (parameters(), shapeMod, 14), -0.75f);
    // Three children went, yet a single transaction is recorded, so the one undo below brings all
    // of them back.
    EXPECT_EQ (undoTransactions(), 1);

    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (mappingsOf (oscMappings()), before);
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), (juce::StringArray { fm, waveshape, am }));
    EXPECT_EQ (padAmount (parameters(), fm, 13), 0.25f);
    EXPECT_EQ (padAmount (parameters(), am, 13), 1.0f);
    EXPECT_EQ (manager->getXMatrix().getRow (2)->getAmountSlider().getValue(), 1.0);

    // Rows made again by the undo write nothing, so redo is still there.
    flushMessages (100);
    ASSERT_TRUE (undoManager().canRedo());
    ASSERT_TRUE (undoManager().redo());
    EXPECT_EQ (manager->getXMatrix().getNumRows(), 0);

    // Y goes the same way and leaves X alone.
    ASSERT_TRUE (undoManager().undo());
    // The undo just before has put the X children back, so this call starts from the full list of
    // five and must take only the two in slot 14.
    manager->removeAllY();
    EXPECT_EQ (mappingsOf (oscMappings()), (juce::StringArray { fm + "/13", waveshape + "/13", am + "/13" }));
    EXPECT_EQ (manager->getYMatrix().getNumRows(), 0);
}

// Drops the X handle and then the Y handle on one knob. A parameter has one axis of a pad at a
// time here, so the second drop has to take away the first assignment as it adds its own.
TEST_F (PadMappingManager, ReassigningToTheOtherAxisMovesTheRow)
{
    auto manager = makeManager();
    // The knob is built for the same parameter that the rows are expected to name; its slider is
    // the drop target.
    YEV_PadAssignableKnobMedium knob (state(), parameters(), shapeMod, "SHAPE", false, false, false, false);
    YEV_PadAssignDraggable handleX (processor().getInstanceSettings().getTree(), 13);
    YEV_PadAssignDraggable handleY (processor().getInstanceSettings().getTree(), 14);

    const auto drop = [&] (YEV_PadAssignDraggable& handle)
    {
        const juce::DragAndDropTarget::SourceDetails details (handle.getDescription(), &handle, {});
        // A failed assertion in here leaves only the lambda, not the test, so the expectations
        // after each drop still run.
        ASSERT_TRUE (knob.getSlider().isInterestedInDragSource (details));
        knob.getSlider().itemDropped (details);
    };

    drop (handleX);
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), juce::StringArray { shapeMod });
    EXPECT_EQ (manager->getYMatrix().getNumRows(), 0);

    drop (handleY);
    EXPECT_EQ (manager->getXMatrix().getNumRows(), 0);
    EXPECT_EQ (manager->getYMatrix().getRowIDs(), juce::StringArray { shapeMod });

    // The move took one child away and added another, and both must be in the same step: one undo
    // empties Y and fills X again.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), juce::StringArray { shapeMod });
    EXPECT_EQ (manager->getYMatrix().getNumRows(), 0);
}

// The tree may hold names that match no parameter. They stay in the tree but get no row, both when
// the manager is built and when they arrive while it is open.
TEST_F (PadMappingManager, AssignmentsOfUnknownParametersGetNoRow)
{
    addMapping (oscMappings(), fm, 13, 0.25);
    addMapping (oscMappings(), "No Such Parameter", 13, 0.5);
    addMapping (oscMappings(), "", 13);
    addMapping (oscMappings(), waveshape, 13, 0.5);

    auto manager = makeManager();
    manager->setSize (216, 240);
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), (juce::StringArray { fm, waveshape }));

    // One that arrives later (a preset, a host state) is left out too.
    addMapping (oscMappings(), "Another Unknown", 13, 1.0);
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), (juce::StringArray { fm, waveshape }));

    // A parameter named twice for the axis has one row; removing one of the
    // two keeps the row for the other.
    auto second = addMapping (oscMappings(), fm, 13, 0.75);
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), (juce::StringArray { fm, waveshape }));
    oscMappings().removeChild (second, nullptr);
    EXPECT_EQ (manager->getXMatrix().getRowIDs(), (juce::StringArray { fm, waveshape }));

    // REMOVE ALL clears the unknown ones as well, without a crash.
    manager->removeAllX();
    // The clearing works on the tree's children and not on the visible rows: five children were
    // left, with only two rows to show for them.
    EXPECT_EQ (oscMappings().getNumChildren(), 0);
    EXPECT_EQ (manager->getXMatrix().getNumRows(), 0);
}

TEST_F (PadMappingManager, ARowDoesNothingOnceItsAssignmentIsGone)
{
    addMapping (oscMappings(), fm, 13, 0.25);
    // A row on its own, with no manager to delete it when its assignment goes. This is how it can
    // outlive the child it edits.
    YEV_PadMappingMatrixRow row (parameters(), fm, oscMappings(), 13);
    row.setSize (200, 28);

    oscMappings().removeAllChildren (nullptr);
    const auto transactions = undoTransactions();

    // The synchronous notification runs the slider's listeners before the call returns, so a write
    // from them would already be in the counts checked below.
    row.getAmountSlider().setValue (0.5, juce::sendNotificationSync); // as a user's edit would
    row.removeMapping();
    EXPECT_EQ (oscMappings().getNumChildren(), 0);
    EXPECT_EQ (undoTransactions(), transactions);

    // The same parameter on the other axis is not this row's.
    addMapping (oscMappings(), fm, 14, -0.25);
    // A row finds its child by parameter and slot together. Matching by parameter alone would
    // change the -0.25 of slot 14 here, or remove it.
    row.getAmountSlider().setValue (0.75, juce::sendNotificationSync);
    row.removeMapping();
    EXPECT_EQ (mappingsOf (oscMappings()), juce::StringArray { fm + "/14" });
    EXPECT_EQ ((double) oscMappings().getChild (0)["ModAmount"], -0.25);
}

TEST_F (PadMappingManager, ButtonsCarryTheirNamesAndIcons)
{
    struct Case
    {
        bool filterPad;
        // The X and Y entries are stems completed with _off_svg or _on_svg for the two tab states.
        // The remove icons have one image and are given as full names.
        juce::String xIcons, yIcons, removeXIcon, removeYIcon;
    };

    const Case cases[] = {
        { false, "X_button_OSC", "Y_button_OSC", "remove_all_OSCX_88x24_svg", "remove_all_OSCY_88x24_svg" },
        { true, "X_button_Filter", "Y_button_Filter", "remove_all_filterX_88x24_svg", "remove_all_filterY_88x24_svg" },
    };

    for (const auto& c : cases)
    {
        auto manager = makeManager (c.filterPad);
        EXPECT_EQ (manager->getRemoveAllXButton().getName(), "REMOVE ALL X");
        EXPECT_EQ (manager->getRemoveAllYButton().getName(), "REMOVE ALL Y");
        EXPECT_EQ (manager->getCloseButton().getName(), "Close Manager Button");
        EXPECT_EQ (manager->getCloseButton().getTooltipText(), "Close Pad Assignments") << "a tip in words, not its name";
        EXPECT_EQ (manager->getXTab().getName(), "X");
        EXPECT_EQ (manager->getYTab().getName(), "Y");
        EXPECT_EQ (manager->getXHandle().getSlotType(), c.filterPad ? 15 : 13);
        EXPECT_EQ (manager->getYHandle().getSlotType(), c.filterPad ? 16 : 14);

        for (const int theme : { 0, 1 })
        {
            for (const auto& name : { c.xIcons + "_off_svg", c.xIcons + "_on_svg", c.yIcons + "_off_svg",
                                      c.yIcons + "_on_svg", c.removeXIcon, c.removeYIcon })
                EXPECT_NE (getThemedDrawable (theme, name), nullptr) << name << " " << theme;

            // Switches the open manager to each theme in turn; its buttons must have an icon after
            // each switch.
            applyTheme (*manager, theme);
            EXPECT_NE (manager->getRemoveAllXButton().getIcon(), nullptr);
            EXPECT_NE (manager->getXTab().getShownIcon(), nullptr);
        }

        // The close icon is the pads' close icon of the named resources in
        // the manager's grey, the same in every theme.
        EXPECT_TRUE (manager->getCloseButton().hasFixedIcon());
        EXPECT_NE (manager->getCloseButton().getIcon(), nullptr);
        const auto closeIcon = YEV_PadMappingManagerComponent::closeIconSvg();
        // The grey must be present and black absent, so every black part of the source drawing has
        // to be recoloured.
        EXPECT_TRUE (closeIcon.contains ("#a8afb2"));
        EXPECT_FALSE (closeIcon.contains ("#000000"));
        EXPECT_TRUE (closeIcon.contains ("viewBox=\"0 0 24 24\""));
    }
}

//==============================================================================
TEST_F (PadMappingManagerOnScreen, TabsShowOneAxisAndCloseHides)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto& manager = osc();
    EXPECT_TRUE (manager.getXTab().getToggleState());
    EXPECT_FALSE (manager.getYTab().getToggleState());
    // One viewport serves both axes: choosing a tab swaps the matrix it views. The remove button
    // and the drag handle of the other axis are hidden along with it.
    EXPECT_EQ (manager.getViewport().getViewedComponent(), &manager.getXMatrix());
    EXPECT_TRUE (manager.getRemoveAllXButton().isVisible());
    EXPECT_FALSE (manager.getRemoveAllYButton().isVisible());
    EXPECT_TRUE (manager.getXHandle().isVisible());
    EXPECT_FALSE (manager.getYHandle().isVisible());

    host->click (manager.getYTab());
    EXPECT_FALSE (manager.getXTab().getToggleState());
    EXPECT_TRUE (manager.getYTab().getToggleState());
    EXPECT_EQ (manager.getViewport().getViewedComponent(), &manager.getYMatrix());
    EXPECT_FALSE (manager.getRemoveAllXButton().isVisible());
    EXPECT_TRUE (manager.getRemoveAllYButton().isVisible());
    EXPECT_TRUE (manager.getYHandle().isVisible());
    EXPECT_EQ (manager.getViewport().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               ThemeColours::oscPadY[0]);

    // A second click on the tab on show keeps it on.
    host->click (manager.getYTab());
    EXPECT_TRUE (manager.getYTab().getToggleState());

    host->click (manager.getXTab());
    EXPECT_EQ (manager.getViewport().getViewedComponent(), &manager.getXMatrix());
    EXPECT_EQ (manager.getViewport().getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId),
               ThemeColours::oscPadX[0]);

    host->click (manager.getCloseButton());
    // Closing only hides the manager. It is still a member of the page, and the filter's manager
    // beside it is untouched.
    EXPECT_FALSE (manager.isVisible());
    EXPECT_TRUE (page->filter.isVisible());
}

TEST_F (PadMappingManagerOnScreen, RemoveButtonsWorkByMouse)
{
    YEV_REQUIRE_TEST_DISPLAY();

    addMapping (oscMappings(), fm, 13, 0.25);
    addMapping (oscMappings(), waveshape, 13, 0.5);
    addMapping (oscMappings(), shapeMod, 14, 0.5);
    addMapping (oscMappings(), am, 13, 0.75);
    // The matrix belongs to the manager and outlasts changes to its rows, so this reference holds
    // throughout. Rows come and go, so each is fetched again by index when needed.
    auto& matrix = osc().getXMatrix();
    ASSERT_EQ (matrix.getRowIDs(), (juce::StringArray { fm, waveshape, am }));

    // The middle row's own button removes that row and only that one.
    host->click (matrix.getRow (1)->getRemoveButton());
    EXPECT_EQ (matrix.getRowIDs(), (juce::StringArray { fm, am }));
    EXPECT_EQ (mappingsOf (oscMappings()), (juce::StringArray { fm + "/13", shapeMod + "/14", am + "/13" }));
    EXPECT_EQ (padAmount (parameters(), waveshape, 13), 0.0f);
    // The last row moves up into the gap: its top goes from 2 * 36 + 4 = 76 to 40.
    EXPECT_EQ (matrix.getRow (1)->getBounds().getY(), 36 + 4);

    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (matrix.getRowIDs(), (juce::StringArray { fm, waveshape, am }));
    EXPECT_EQ (padAmount (parameters(), waveshape, 13), 0.5f);

    host->click (osc().getRemoveAllXButton());
    EXPECT_EQ (mappingsOf (oscMappings()), juce::StringArray { shapeMod + "/14" });
    EXPECT_EQ (matrix.getNumRows(), 0);
    // The button acts once for each click and must not stay lit as a toggle would.
    EXPECT_FALSE (osc().getRemoveAllXButton().getToggleState());
}

TEST_F (PadMappingManagerOnScreen, AnAmountDragIsOneUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();

    addMapping (oscMappings(), fm, 13, 0.25);
    // Safe to keep across the undos below, since they change the amount of an existing child and
    // add or remove none.
    auto& amount = osc().getXMatrix().getRow (0)->getAmountSlider();
    ASSERT_FALSE (amount.getBounds().isEmpty());

    const auto centre = WindowHost::centreOf (amount);
    // Screen y grows downward, so subtracting 60 drags up, which raises the amount.
    host->drag (amount, centre, centre - juce::Point<float> (0.0f, 60.0f));

    const auto dragged = (double) oscMappings().getChild (0)["ModAmount"];
    EXPECT_GT (dragged, 0.25);
    EXPECT_NEAR (dragged, amount.getValue(), 1.0e-6);
    EXPECT_NEAR (padAmount (parameters(), fm, 13), (float) dragged, 1.0e-6f);
    // The drag passes through many values, but they have to share one transaction so that one undo
    // returns to where it began.
    EXPECT_EQ (undoTransactions(), 1);

    // A double click returns to 0, in a step of its own.
    host->doubleClick (amount);
    EXPECT_EQ ((double) oscMappings().getChild (0)["ModAmount"], 0.0);
    EXPECT_EQ (amount.getValue(), 0.0);

    // Steps back through the history in reverse: the first undo cancels the double click and
    // restores the dragged amount, the second cancels the drag and restores 0.25.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_NEAR ((double) oscMappings().getChild (0)["ModAmount"], dragged, 1.0e-6);
    EXPECT_NEAR (amount.getValue(), dragged, 1.0e-6);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ ((double) oscMappings().getChild (0)["ModAmount"], 0.25);
    EXPECT_EQ (amount.getValue(), 0.25);

    // The wheel does nothing to an amount.
    host->wheel (amount, centre, 1.0f);
    EXPECT_EQ (amount.getValue(), 0.25);
    // The two undone steps can still be redone. A recorded write from the wheel would have
    // discarded them, even one that left the value at 0.25.
    EXPECT_TRUE (undoManager().canRedo());
}
