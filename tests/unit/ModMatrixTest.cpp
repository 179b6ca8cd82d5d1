#include <gtest/gtest.h>

#include "editor/modulation/ModMatrixComponent.h"
#include "editor/modulation/ModMatrixRowSliderLF.h"
#include "support/ModulationPageStandIn.h"
#include "support/PatchFixtures.h"
#include "support/Waiting.h"

/*  The modulation matrix on a real processor, shown in its page and worked
    with the mouse: rows follow the selection and patch loads, one drag is
    one undo step, rows are bypassed and removed (also from their own mouse
    events) without dangling, and the MPE columns come and go. */

using namespace yev::test;

namespace
{
class ModMatrix : public ModulationPageSuite
{
protected:
    /** The rows' parameter IDs, joined by " | ". */
    std::string rowNames()
    {
        juce::StringArray names;

        for (int i = 0; i < matrix().getNumRows(); ++i)
            names.add (matrix().getRow (i)->getName());

        return names.joinIntoString (" | ").toStdString();
    }

    /** Osc A Gain by Env B and Osc B Gain by LFO C, then the rows rebuilt as
        after a patch load: the default row, Osc A Gain, Osc B Gain (selected). */
    void modulateTwoParameters()
    {
        param ("Osc A Gain").setModAmount (Modulation::EnvBSlot, 0.5f);
        param ("Osc B Gain").setModAmount (Modulation::LfoCSlot, -0.5f);
        matrix().rebuildRows();
    }

    /** A point on the row's own background (the label area lets clicks
        through to the row). */
    static juce::Point<float> rowBackground() { return { 90.0f, 56.0f }; }
};
} // namespace

TEST_F (ModMatrix, BuiltWithoutModulationShowsTheDefaultRowSelected)
{
    YEV_REQUIRE_TEST_DISPLAY();

    ASSERT_EQ (matrix().getNumRows(), 1);
    EXPECT_EQ (matrix().getRow (0)->getName(), "Filter B Frequency");
    EXPECT_EQ (matrix().getRow (0)->getNameLabel().getText(), "FILTER B FREQUENCY");
    EXPECT_EQ (matrix().getSelectedRow(), matrix().getRow (0));
    EXPECT_TRUE (matrix().getRow (0)->isSelected());
}

TEST_F (ModMatrix, AnUnmodulatedLastRowIsReusedAndAModulatedOneIsKept)
{
    YEV_REQUIRE_TEST_DISPLAY();

    select ("Master Volume");
    ASSERT_EQ (rowNames(), "Master Volume");
    auto* reused = matrix().getRow (0);

    // The slider values follow the new parameter.
    param ("Master Volume").setModAmount (Modulation::LfoASlot, 0.25f);
    EXPECT_FLOAT_EQ ((float) reused->getSlider (Modulation::LfoASlot).getValue(), 0.25f);

    select ("Osc A Gain");
    EXPECT_EQ (rowNames(), "Master Volume | Osc A Gain");
    EXPECT_TRUE (matrix().getRow (1)->isSelected());
    EXPECT_FALSE (matrix().getRow (0)->isSelected());

    // The unmodulated last row is rebound, the modulated one stays.
    select ("Osc B Gain");
    EXPECT_EQ (rowNames(), "Master Volume | Osc B Gain");
    EXPECT_EQ (matrix().getRow (1)->getNameLabel().getText(), "OSC B GAIN");
    EXPECT_EQ (matrix().getRow (1)->getSlider (0).getName(), "Osc B Gain");
}

TEST_F (ModMatrix, APatchWithoutModulationLeavesOneRowThatStillFollowsItsAmounts)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto patch = makePatchTree ("Plain", "Tests");
    patch.removeChild (patch.getChildWithName ("parameter_data"), nullptr);
    patch.appendChild (parameters().createPatchState(), nullptr);

    modulateTwoParameters();
    ASSERT_EQ (matrix().getNumRows(), 3); // the default row, then the two modulated ones

    processor().getPatchManager().applyPatch (patch, {});

    ASSERT_EQ (matrix().getNumRows(), 1);
    auto* row = matrix().getRow (0);
    EXPECT_TRUE (row->isSelected());
    EXPECT_EQ (row->getSlider (Modulation::EnvBSlot).getValue(), 0.0);

    param (row->getName()).setModAmount (Modulation::EnvBSlot, 0.75f);
    EXPECT_FLOAT_EQ ((float) row->getSlider (Modulation::EnvBSlot).getValue(), 0.75f);
}

TEST_F (ModMatrix, OneDragIsOneUndoStepAndUndoMovesTheSliderBack)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto* row = matrix().getRow (0);
    auto& slider = row->getSlider (Modulation::EnvASlot);
    auto& destination = param (row->getName());

    // An unrelated edit first, in the current transaction.
    destination.setModAmountWithUndo (Modulation::LfoBSlot, 0.3f);
    ASSERT_EQ (undoTransactions(), 1);

    const auto centre = WindowHost::centreOf (slider);
    host->drag (slider, centre, centre - juce::Point<float> (0.0f, 30.0f));

    const auto dragged = destination.getModAmount (Modulation::EnvASlot);
    ASSERT_GT (dragged, 0.05f);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), dragged);
    EXPECT_EQ (undoTransactions(), 2);

    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (destination.getModAmount (Modulation::EnvASlot), 0.0f);
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_FLOAT_EQ (destination.getModAmount (Modulation::LfoBSlot), 0.3f);
}

TEST_F (ModMatrix, TheMouseWheelLeavesTheAmountsAlone)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto* row = matrix().getRow (0);
    auto& slider = row->getSlider (Modulation::EnvASlot);
    host->wheel (slider, WindowHost::centreOf (slider), 1.0f);
    flushMessages();

    EXPECT_EQ (param (row->getName()).getModAmount (Modulation::EnvASlot), 0.0f);
    EXPECT_EQ (undoTransactions(), 0);
}

TEST_F (ModMatrix, AmountsInsideTheDeadZoneAreStoredAsZero)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto* row = matrix().getRow (0);
    auto& slider = row->getSlider (Modulation::NoiseLfoSlot);
    slider.setValue (0.0005, juce::sendNotificationSync);

    EXPECT_EQ (param (row->getName()).getModAmount (Modulation::NoiseLfoSlot), 0.0f);
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST_F (ModMatrix, RemoveZerosTheSelectedRowAndRemovesAnotherAfterTheClick)
{
    YEV_REQUIRE_TEST_DISPLAY();

    modulateTwoParameters();
    ASSERT_EQ (rowNames(), "Filter B Frequency | Osc A Gain | Osc B Gain");
    ASSERT_EQ (matrix().getSelectedRow()->getName(), "Osc B Gain");

    // The selected row stays, zeroed.
    auto* selected = matrix().getSelectedRow();
    host->click (selected->getRemoveButton());
    EXPECT_EQ (param ("Osc B Gain").getModAmount (Modulation::LfoCSlot), 0.0f);
    EXPECT_EQ (selected->getSlider (Modulation::LfoCSlot).getValue(), 0.0);
    EXPECT_EQ (matrix().getNumRows(), 3);

    // Another row goes once the click has been handled; the selection stays.
    host->click (matrix().getRow (1)->getRemoveButton());
    EXPECT_EQ (matrix().getNumRows(), 3);
    ASSERT_TRUE (runMessagesUntil ([this] { return matrix().getNumRows() == 2; }));
    EXPECT_EQ (rowNames(), "Filter B Frequency | Osc B Gain");
    EXPECT_EQ (param ("Osc A Gain").getModAmount (Modulation::EnvBSlot), 0.0f);
    EXPECT_EQ (matrix().getSelectedRow()->getName(), "Osc B Gain");
}

TEST_F (ModMatrix, RemovingARowLeavesNoUndoStepThatRevertsSomethingElse)
{
    YEV_REQUIRE_TEST_DISPLAY();

    modulateTwoParameters();
    ASSERT_EQ (rowNames(), "Filter B Frequency | Osc A Gain | Osc B Gain");

    // Two edits the user could undo: one on another row, one on the row
    // about to go.
    undoManager().beginNewTransaction();
    param ("Osc B Gain").setModAmountWithUndo (Modulation::LfoCSlot, -0.25f);
    undoManager().beginNewTransaction();
    param ("Osc A Gain").setModAmountWithUndo (Modulation::EnvBSlot, 0.7f);
    ASSERT_EQ (undoTransactions(), 2);

    // Removing the row cannot be undone, and the steps before it go with it:
    // an undo neither brings part of the row back nor reverts the other edit.
    host->click (matrix().getRow (1)->getRemoveButton());
    ASSERT_TRUE (runMessagesUntil ([this] { return matrix().getNumRows() == 2; }));
    EXPECT_FALSE (undoManager().canUndo());
    undoManager().undo();
    EXPECT_EQ (param ("Osc A Gain").getModAmount (Modulation::EnvBSlot), 0.0f);
    EXPECT_FLOAT_EQ (param ("Osc B Gain").getModAmount (Modulation::LfoCSlot), -0.25f);

    // Clearing the selected row is the same.
    undoManager().beginNewTransaction();
    param ("Osc B Gain").setModAmountWithUndo (Modulation::LfoCSlot, 0.5f);
    ASSERT_TRUE (undoManager().canUndo());
    host->click (matrix().getSelectedRow()->getRemoveButton());
    EXPECT_EQ (param ("Osc B Gain").getModAmount (Modulation::LfoCSlot), 0.0f);
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (ModMatrix, ARowDeletedBeforeItsDeferredRemovalIsLeftAlone)
{
    YEV_REQUIRE_TEST_DISPLAY();

    modulateTwoParameters();
    ASSERT_EQ (matrix().getNumRows(), 3);

    host->click (matrix().getRow (1)->getRemoveButton());

    // Before the posted removal runs, a patch load takes the row away.
    param ("Osc A Gain").setModAmount (Modulation::EnvBSlot, 0.0f);
    matrix().rebuildRows();
    ASSERT_EQ (rowNames(), "Osc B Gain");

    flushMessages (100);
    EXPECT_EQ (rowNames(), "Osc B Gain");
    EXPECT_FLOAT_EQ (param ("Osc B Gain").getModAmount (Modulation::LfoCSlot), -0.5f);
}

TEST_F (ModMatrix, MpeShowsTwoMoreColumnsWithNarrowerSliders)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto* row = matrix().getRow (0);

    struct Case
    {
        bool mpe;
        int width, gap;
    };

    for (const auto c : { Case { false, 48, 22 }, Case { true, 40, 5 }, Case { false, 48, 22 } })
    {
        setMpe (c.mpe);

        for (const auto slot : { Modulation::ReleaseVelocitySlot, Modulation::TimbreSlot })
            EXPECT_EQ (row->getSlider (slot).isVisible(), c.mpe) << "slot " << slot;

        juce::Array<juce::Rectangle<int>> shown;

        for (const auto slot : ModMatrixRow::columnOrder)
            if (row->getSlider (slot).isVisible())
                shown.add (row->getSlider (slot).getBounds());

        ASSERT_EQ (shown.size(), c.mpe ? 13 : 11);
        EXPECT_EQ (shown[0].getX(), 158 + (80 - c.width) / 2);

        for (int i = 0; i < shown.size(); ++i)
        {
            EXPECT_EQ (shown[i].getWidth(), c.width) << "mpe " << c.mpe << " column " << i;
            EXPECT_EQ (shown[i].getHeight(), ModMatrixRow::rowHeight);

            if (i > 0) // columns 80 wide and the gap between them
            {
                EXPECT_EQ (shown[i].getX() - shown[i - 1].getX(), 80 + c.gap) << "mpe " << c.mpe << " column " << i;
            }
        }
    }
}

TEST_F (ModMatrix, BypassShowsTheOverlayAndSetsTheFlagWithoutUndo)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto* row = matrix().getRow (0);
    auto& destination = param (row->getName());
    destination.setModAmount (Modulation::LfoASlot, 0.4f);
    ASSERT_TRUE (row->getBypassButton().getToggleState());
    ASSERT_FALSE (row->getOverlay().isVisible());

    host->click (row->getBypassButton());
    EXPECT_TRUE (destination.isModBypassed());
    EXPECT_TRUE (row->getOverlay().isVisible());
    EXPECT_FALSE (row->getBypassButton().getToggleState());
    EXPECT_EQ (row->getOverlay().getBounds(), juce::Rectangle<int> (152, 0, row->getWidth() - 152, row->getHeight()));
    EXPECT_FLOAT_EQ (destination.getModAmount (Modulation::LfoASlot), 0.4f);
    EXPECT_EQ (undoTransactions(), 0);
    EXPECT_FALSE (undoManager().canUndo());

    host->click (row->getBypassButton());
    EXPECT_FALSE (destination.isModBypassed());
    EXPECT_FALSE (row->getOverlay().isVisible());
}

TEST (ModMatrixAmountText, PercentWithOneDecimalExceptAtTheEnds)
{
    struct Case
    {
        double amount;
        const char* text;
    };

    for (const auto c : { Case { 0.123, "12.3%" }, Case { 1.0, "100%" }, Case { -1.0, "-100%" }, Case { 0.0, "0.0%" },
                          Case { -0.5, "-50.0%" }, Case { 0.999, "99.9%" } })
        EXPECT_EQ (ModMatrixRowSliderLF::amountText (c.amount), c.text) << c.amount;
}

TEST_F (ModMatrix, ASelectionThatNamesNoParameterChangesNothing)
{
    YEV_REQUIRE_TEST_DISPLAY();

    select ("Osc A Gain");
    ASSERT_EQ (rowNames(), "Osc A Gain");

    for (const auto* bogus : { "No Such Parameter", "", "osc a level" })
    {
        select (bogus);
        EXPECT_EQ (rowNames(), "Osc A Gain") << bogus;
        EXPECT_EQ (matrix().getSelectedRow(), matrix().getRow (0)) << bogus;
        EXPECT_EQ (panel().getStrip (0).getAttachedParameter(), &param ("Osc A Gain")) << bogus;
    }

    // Also when the first row is made from that key.
    auto shown = std::make_unique<ModulationPageStandIn> (state(), parameters(), instanceSettings());
    EXPECT_EQ (shown->panel.getMatrix().getNumRows(), 1);
    EXPECT_EQ (shown->panel.getMatrix().getRow (0)->getParameter(), &param ("Filter B Frequency"));
}

TEST_F (ModMatrix, ClickingARowSelectsItsParameter)
{
    YEV_REQUIRE_TEST_DISPLAY();

    modulateTwoParameters();

    host->click (*matrix().getRow (1), rowBackground());
    EXPECT_EQ (instanceSettings().getProperty (StateIDs::selectedParamId).toString(), "Osc A Gain");
    EXPECT_EQ (matrix().getSelectedRow()->getName(), "Osc A Gain");
    EXPECT_EQ (rowNames(), "Osc A Gain | Osc B Gain"); // the unmodulated default row went

    // A slider press does not select.
    ASSERT_NE (matrix().findRow ("Osc B Gain"), nullptr);
    host->click (matrix().findRow ("Osc B Gain")->getSlider (Modulation::EnvASlot));
    EXPECT_EQ (matrix().getSelectedRow()->getName(), "Osc A Gain");
}

TEST_F (ModMatrix, ClickingAnUnmodulatedRowThatTheSelectionRemovesIsSafe)
{
    YEV_REQUIRE_TEST_DISPLAY();

    modulateTwoParameters();
    ASSERT_EQ (rowNames(), "Filter B Frequency | Osc A Gain | Osc B Gain");

    // Osc A Gain loses its modulation: its row is now unmodulated and goes
    // when the selection flow tidies up, while its own click is delivered.
    param ("Osc A Gain").setModAmount (Modulation::EnvBSlot, 0.0f);
    host->click (*matrix().getRow (1), rowBackground());
    flushMessages();

    EXPECT_EQ (rowNames(), "Osc B Gain | Osc A Gain");
    EXPECT_EQ (matrix().getSelectedRow()->getName(), "Osc A Gain");
}

TEST_F (ModMatrix, SelectingARowOutOfViewScrollsItToTheTop)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const juce::StringArray ids { "Filter A Q 1", "Filter A Q 2", "Filter A Q 3", "Filter A Q 4", "Filter A Q 5",
                                  "Osc A Gain",   "Osc B Gain",   "Master Volume" };

    for (const auto& id : ids)
        param (id).setModAmount (Modulation::LfoASlot, 0.5f);

    matrix().rebuildRows();
    ASSERT_EQ (matrix().getNumRows(), ids.size() + 1);

    // The last row is selected and shown: the view is scrolled down to it.
    auto& viewport = matrix().getViewport();
    const auto last = matrix().getRow (matrix().getNumRows() - 1)->getBounds();
    EXPECT_GE (last.getY(), viewport.getViewArea().getY());
    EXPECT_LE (last.getBottom(), viewport.getViewArea().getBottom());
    EXPECT_GT (viewport.getViewPositionY(), 0);

    // A row above the view comes to the top (the unmodulated default row
    // goes first, as the selection tidies up).
    const auto target = matrix().getRow (2)->getName();
    select (target);
    auto* chosen = matrix().getSelectedRow();
    ASSERT_NE (chosen, nullptr);
    EXPECT_EQ (chosen->getName(), target);
    EXPECT_EQ (chosen->getY(), ModMatrixRow::rowHeight);
    EXPECT_EQ (viewport.getViewPositionY(), chosen->getY());
    EXPECT_EQ (matrix().getContent().getHeight(), ModMatrixRow::rowHeight * matrix().getNumRows() + 16);
}
