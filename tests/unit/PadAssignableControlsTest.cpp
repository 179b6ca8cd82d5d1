/*
 * Checks how dragging a pad handle onto a knob or fader becomes a modulation assignment, and how a
 * right-button drag then sets its amount. Drops and amount drags end up in the oscillator or
 * filter mapping tree, and the sliders take their slot, amount and colour from that tree, so the
 * tests look at both sides. The first fixture calls the drop callbacks directly. The window tests
 * send mouse input through a host, need a test display and run the message loop until a drop has
 * arrived.
 */
#include <gtest/gtest.h>

#include "editor/ThemeColours.h"
#include "editor/controls/YEV_PadAssignDraggable.h"
#include "editor/ThemeAssets.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/controls/YEV_PadAssignableLinearSliderLarge.h"
#include "support/Snapshots.h"
#include "parameters/ParameterBase.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "editor/PluginEditor.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/PageAreas.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
const juce::String waveshape { "Osc A Waveshape" };
const juce::String shapeMod { "Osc A Shape Mod" };

/** A page that is the editor's drag container: two oscillator-pad handles
    and one oscillator-pad knob. */
struct DragPage : juce::Component,
                  juce::DragAndDropContainer
{
    // The handles' slots 13 and 14 belong to the oscillator pad, and the knob's first flag is
    // false to match, so the knob accepts both. A filter-pad knob would refuse them.
    DragPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters, juce::ValueTree& settings)
        : handleX (settings, 13),
          handleY (settings, 14),
          knob (state, parameters, shapeMod, "SHAPE", false, false, false, false),
          fader (state, parameters, "Osc A Gain")
    {
        addAndMakeVisible (handleX);
        addAndMakeVisible (handleY);
        addAndMakeVisible (knob);
        handleX.setBounds (10, 10, 24, 24);
        handleY.setBounds (40, 10, 24, 24);
        knob.setBounds (100, 40, 120, 121);
        addAndMakeVisible (fader);
        fader.setBounds (100, 170, 136, 48);
        setSize (260, 230);
    }

    YEV_PadAssignDraggable handleX, handleY;
    YEV_PadAssignableKnobMedium knob;
    YEV_PadAssignableLinearSliderLarge fader;
};

class PadAssignableControls : public ControlsSuite
{
protected:
    // With filterPad set, the control takes the filter pad's slots 15 and 16 instead of the
    // oscillator pad's 13 and 14, whatever parameter the ID names.
    std::unique_ptr<YEV_PadAssignableKnobMedium> makeKnob (const juce::String& id = shapeMod, bool filterPad = false)
    {
        return std::make_unique<YEV_PadAssignableKnobMedium> (state(), parameters(), id, "LABEL", filterPad, false,
                                                              false, false);
    }

    /** A drop as the framework delivers it after asking isInterestedInDragSource. */
    static bool drop (YEV_PadAssignableSliderBase& slider, juce::Component& source, const juce::String& description)
    {
        const juce::DragAndDropTarget::SourceDetails details (description, &source, {});

        // A refused source gets neither callback, so a false result also means that the slider and
        // the mapping tree were left alone.
        if (! slider.isInterestedInDragSource (details))
            return false;

        // Entering first puts the slider in its drag-over state, as in a real drag; the tests can
        // then see that the drop ends that state.
        slider.itemDragEnter (details);
        slider.itemDropped (details);
        return true;
    }


    static juce::ValueTree& settings() { return processor().getInstanceSettings().getTree(); }
};

TEST_F (PadAssignableControls, HandlesAssignReplaceAndUndoInOneStepEach)
{
    auto knob = makeKnob();
    auto& slider = knob->getSlider();
    YEV_PadAssignDraggable handleX (settings(), 13), handleY (settings(), 14);

    ASSERT_TRUE (drop (slider, handleX, handleX.getDescription()));
    EXPECT_EQ (mappingsOf (oscMappings()), juce::StringArray { shapeMod + "/13" });
    // A fresh assignment stores the slot without an amount property; the amount is written later,
    // by a right-button drag.
    EXPECT_FALSE (oscMappings().getChild (0).hasProperty ("ModAmount"));
    EXPECT_EQ (slider.getMappedSlot(), 13);
    EXPECT_EQ (slider.mappingColour, juce::Colour (0xFFFBF160));
    EXPECT_FALSE (slider.isDragOver());
    EXPECT_EQ (undoTransactions(), 1);

    // Dropping the other axis replaces the assignment instead of adding a second child. Removing
    // the old one and adding the new one must share a transaction, so the count goes from 1 to 2
    // and one undo brings slot 13 back.
    ASSERT_TRUE (drop (slider, handleY, handleY.getDescription()));
    EXPECT_EQ (mappingsOf (oscMappings()), juce::StringArray { shapeMod + "/14" });
    EXPECT_EQ (slider.mappingColour, juce::Colour (0xFF2EC4B6));
    EXPECT_EQ (undoTransactions(), 2);

    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (mappingsOf (oscMappings()), juce::StringArray { shapeMod + "/13" });
    EXPECT_EQ (slider.getMappedSlot(), 13);
    EXPECT_EQ (slider.mappingColour, juce::Colour (0xFFFBF160));

    // The same handle again changes nothing and records nothing.
    ASSERT_TRUE (drop (slider, handleX, handleX.getDescription()));
    EXPECT_EQ (mappingsOf (oscMappings()), juce::StringArray { shapeMod + "/13" });
    // The undo above left one transaction to undo. Had the repeated drop recorded anything, this
    // would be 2.
    EXPECT_EQ (undoTransactions(), 1);

    // The pad-mapping manager removes it: back to the unassigned colour.
    oscMappings().removeChild (0, &undoManager());
    // The child was removed straight from the tree, not through the slider, so slot and colour can
    // only be right if the slider listens to the tree.
    EXPECT_FALSE (slider.getMappedSlot().has_value());
    EXPECT_EQ (slider.mappingColour, juce::Colour (0xFFE9940A));
}

TEST_F (PadAssignableControls, RefusesWhatIsNotAHandleOfItsPad)
{
    auto oscKnob = makeKnob();
    auto filterKnob = makeKnob (shapeMod, true);
    YEV_PadAssignDraggable filterX (settings(), 15), filterY (settings(), 16), oscX (settings(), 13);
    juce::Component browserRow; // the patch browser's drags carry their own descriptions

    struct Case
    {
        YEV_PadAssignableSliderBase& target;
        juce::Component& source;
        juce::String description;
        bool accepted;
    };

    // Acceptance needs both a pad handle of the right pad as the source and a description that
    // starts with one of that pad's slots. The browser row fails on the source although \"14 Wide
    // Pad\" would read as 14, and \"patch\" fails on the description although it comes from a
    // handle.
    const Case cases[] = {
        { oscKnob->getSlider(), filterX, "15", false },
        { oscKnob->getSlider(), filterY, "16", false },
        { oscKnob->getSlider(), browserRow, "13", false },
        { oscKnob->getSlider(), browserRow, "14 Wide Pad", false },
        { oscKnob->getSlider(), oscX, "13 and more", true },
        { oscKnob->getSlider(), oscX, "patch", false },
        { filterKnob->getSlider(), oscX, "13", false },
        { filterKnob->getSlider(), filterX, "15", true },
    };

    for (const auto& c : cases)
    {
        const juce::DragAndDropTarget::SourceDetails details (c.description, &c.source, {});
        EXPECT_EQ (c.target.isInterestedInDragSource (details), c.accepted) << c.description;
    }

    // The slot is the integer at the start of the text, with at most one sign, and whatever
    // follows it is dropped: \"-3x\" gives -3. Text that does not start with a number gives 0,
    // which is no pad slot.
    EXPECT_EQ (YEV_PadAssignableSliderBase::slotOfDescription ("-3x"), -3);
    EXPECT_EQ (YEV_PadAssignableSliderBase::slotOfDescription ("+16"), 16);
    EXPECT_EQ (YEV_PadAssignableSliderBase::slotOfDescription ("x13"), 0);
    EXPECT_EQ (YEV_PadAssignableSliderBase::slotOfDescription ("--13"), 0);
}

TEST_F (PadAssignableControls, FollowsOnlyItsOwnPadSlotsFromTheTree)
{
    // Assignments already in the tree show at construction (a reopened editor).
    addMapping (oscMappings(), shapeMod, 14, 0.3);
    auto knob = makeKnob();
    auto& slider = knob->getSlider();
    EXPECT_EQ (slider.getMappedSlot(), 14);
    EXPECT_NEAR (slider.getMappingAmount(), 0.3f, 1.0e-6f);

    // A child naming another pad's slot (a file may hold one) is ignored, and
    // removing it touches neither the assignment shown nor any Mapping.
    auto foreign = addMapping (oscMappings(), shapeMod, 15, 0.5);
    EXPECT_EQ (slider.getMappedSlot(), 14);
    oscMappings().removeChild (foreign, nullptr);
    EXPECT_EQ (slider.getMappedSlot(), 14);
    // The parameter's own mapping for slot 14 is checked as well as the slider, since removing the
    // foreign child must not reset the amount used for modulation.
    EXPECT_NEAR (parameters().getParameter (shapeMod)->getMapping (14).getAmount(), 0.3f, 1.0e-6f);

    // Other parameters' children change nothing here.
    addMapping (oscMappings(), waveshape, 13);
    EXPECT_EQ (slider.getMappedSlot(), 14);

    // The amount follows the tree and is read by the drawing.
    oscMappings().getChild (0).setProperty ("ModAmount", -0.25, nullptr);
    // The property is set without an undo manager and without touching the slider, so the new
    // amount has to arrive through the tree's change notice.
    EXPECT_NEAR (slider.getMappingAmount(), -0.25f, 1.0e-6f);

    // A control for an ID that names no modulatable parameter stays unassigned.
    addMapping (oscMappings(), "No Such Parameter", 13);
    auto stray = makeKnob ("No Such Parameter");
    EXPECT_EQ (stray->getSlider().getParameter(), nullptr);
    EXPECT_FALSE (stray->getSlider().getMappedSlot().has_value());
    YEV_PadAssignDraggable handle (settings(), 13);
    // The handle and its description would suit the oscillator pad; the drop is refused because
    // the control has no parameter to assign to.
    EXPECT_FALSE (drop (stray->getSlider(), handle, "13"));
}

TEST_F (PadAssignableControls, HandlesShowTheirAxisIconAndTip)
{
    for (int slot : { 13, 14, 15, 16 })
    {
        YEV_PadAssignDraggable handle (settings(), slot);
        EXPECT_EQ (handle.getDescription(), juce::String (slot));
        EXPECT_EQ (handle.getTooltipText(), "Drag to a parameter to assign");

        // Icons are looked up by theme and name, so a handle whose icon is missing from just one
        // theme is caught here.
        for (int theme : { 0, 1 })
            EXPECT_NE (getThemedDrawable (theme, handle.getIconName()), nullptr) << slot << " " << theme;

        handle.setBounds (0, 0, 24, 24);
        handle.themeChanged (0);
        EXPECT_FALSE (takeSnapshot (handle).isBlank()) << slot;
    }
}

TEST_F (PadAssignableControls, AHoveringHandleOutlinesTheControl)
{
    auto knob = makeKnob();
    knob->setBounds (0, 0, 120, 121);
    applyTheme (*knob, 0);
    auto& slider = knob->getSlider();
    YEV_PadAssignDraggable handle (settings(), 13);
    const juce::DragAndDropTarget::SourceDetails details (handle.getDescription(), &handle, {});
    const juce::Point<int> topEdge { 12 + 48, 4 }; // the middle of the slider's top edge

    // The edge is compared before, during and after the hover. Without the first check, an edge
    // that had the mapping colour from the start would pass as an outline.
    EXPECT_FALSE (coloursMatch (takeSnapshot (*knob).colourAt (topEdge), slider.mappingColour, 40));
    slider.itemDragEnter (details);
    EXPECT_TRUE (slider.isDragOver());
    EXPECT_TRUE (coloursMatch (takeSnapshot (*knob).colourAt (topEdge), slider.mappingColour, 40));
    slider.itemDragExit (details);
    EXPECT_FALSE (coloursMatch (takeSnapshot (*knob).colourAt (topEdge), slider.mappingColour, 40));
}

TEST_F (PadAssignableControls, ThemeGivesTheSlotColourOfTheTheme)
{
    // The mapping exists before the knob is built, so the theme change has to recolour an
    // assignment the slider already shows.
    addMapping (oscMappings(), shapeMod, 13);
    auto knob = makeKnob();
    applyTheme (*knob, 0);
    EXPECT_EQ (knob->getSlider().mappingColour, ThemeColours::oscPadX[0]);
    applyTheme (*knob, 1);
    EXPECT_EQ (knob->getSlider().mappingColour, ThemeColours::oscPadX[1]);
}

//==============================================================================
class PadAssignableControlsOnScreen : public ControlsOnScreen<DragPage>
{
protected:
    static juce::ValueTree& settings() { return processor().getInstanceSettings().getTree(); }

    /** A right-button drag straight up by dy pixels on the knob's slider. */
    void rightDragUp (float dy)
    {
        auto& slider = page->knob.getSlider();
        const auto start = WindowHost::centreOf (slider);
        host->mouseDown (slider, start, {}, juce::ModifierKeys::rightButtonModifier);

        for (int step = 1; step <= 5; ++step)
            host->mouseDrag (slider, start - juce::Point<float> (0.0f, dy * (float) step / 5.0f));

        host->mouseUp (slider, start - juce::Point<float> (0.0f, dy));
    }

    float amount() { return page->knob.getSlider().getMappingAmount(); }

};

TEST_F (PadAssignableControlsOnScreen, RealHandleDragAssigns)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // The drag takes its end point in the coordinates of the handle it starts on, so the centre of
    // the knob's slider is converted into them.
    host->drag (page->handleX, WindowHost::centreOf (page->handleX),
                page->handleX.getLocalPoint (&page->knob.getSlider(), WindowHost::centreOf (page->knob.getSlider())));

    // The drop is delivered through the message loop, so the mapping can appear some time after
    // the mouse is released.
    ASSERT_TRUE (runMessagesUntil ([&] { return oscMappings().getNumChildren() == 1; }));
    EXPECT_EQ (mappingsOf (oscMappings()), juce::StringArray { shapeMod + "/13" });
    EXPECT_EQ (page->knob.getSlider().getMappedSlot(), 13);
    EXPECT_FALSE (page->knob.getSlider().isDragOver());
}

TEST_F (PadAssignableControlsOnScreen, RightDragSetsTheAmountAsOneUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();

    addMapping (oscMappings(), shapeMod, 13, 0.0);
    setFromHost (shapeMod, 0.5f);
    ASSERT_TRUE (waitForStateToFollowParameters());
    undoManager().clearUndoHistory();
    // The selected parameter is emptied first, so that the check in the loop can tell that an
    // amount drag selects nothing. A value drag would write the parameter's ID here.
    settings().setProperty (StateIDs::selectedParamId, "", nullptr);

    struct Case
    {
        float value, startAmount, pixelsUp, expectedAmount;
    };

    // The amount moves by pixels / 250 and is then limited so that value + amount stays in range.
    // From 0.1, 50 pixels down give 0.1 - 0.2 = -0.1. At value 0.8, 100 pixels up ask for 0.4 but
    // only 0.2 is left below 1, and 250 down ask for -1 but stop at -0.8.
    const Case cases[] = {
        { 0.5f, 0.0f, 25.0f, 0.1f },    // 25 of the 250-pixel drag distance
        { 0.5f, 0.1f, -50.0f, -0.1f },  // downwards lowers it
        { 0.8f, 0.0f, 100.0f, 0.2f },   // value + amount stays within 0..1
        { 0.8f, 0.0f, -250.0f, -0.8f },
    };

    for (const auto& c : cases)
    {
        setFromHost (shapeMod, c.value);
        // The host's change must reach the state before the history is cleared below, or it could
        // turn up later as an extra undo step and spoil the count of 1.
        ASSERT_TRUE (waitForStateToFollowParameters());
        oscMappings().getChild (0).setProperty ("ModAmount", c.startAmount, nullptr);
        undoManager().clearUndoHistory();

        rightDragUp (c.pixelsUp);

        EXPECT_NEAR (amount(), c.expectedAmount, 0.004f) << c.value << " " << c.pixelsUp;
        EXPECT_NEAR (parameter (shapeMod).getValue(), c.value, 1.0e-6f);
        EXPECT_EQ (settings()[StateIDs::selectedParamId].toString(), "");
        EXPECT_EQ (undoTransactions(), 1);

        // One undo has to take back all five moves of the drag and land on the amount it started
        // from.
        ASSERT_TRUE (undoManager().undo());
        EXPECT_NEAR (amount(), c.startAmount, 1.0e-6f);
    }
}

TEST_F (PadAssignableControlsOnScreen, RightDragOnAFaderGoesByTheHorizontalTravel)
{
    YEV_REQUIRE_TEST_DISPLAY();

    addMapping (oscMappings(), "Osc A Gain", 14, 0.0);
    setFromHost ("Osc A Gain", 0.5f);
    ASSERT_TRUE (waitForStateToFollowParameters());

    auto& slider = page->fader.getSlider();
    const juce::Point<float> start { 60.0f, 16.0f };
    host->mouseDown (slider, start, {}, juce::ModifierKeys::rightButtonModifier);
    // The two moves go up 30 and then down 40 pixels, so a fader that counted vertical travel
    // would miss the target. Only the 25 pixels to the right count: 25 / 250 = 0.1.
    host->mouseDrag (slider, start + juce::Point<float> (10.0f, -30.0f));
    host->mouseDrag (slider, start + juce::Point<float> (25.0f, 40.0f));
    host->mouseUp (slider, start + juce::Point<float> (25.0f, 40.0f));

    EXPECT_NEAR (slider.getMappingAmount(), 0.1f, 0.004f);
    EXPECT_NEAR (parameter ("Osc A Gain").getValue(), 0.5f, 1.0e-6f);
}

TEST_F (PadAssignableControlsOnScreen, UnassignedRightDragMovesTheValue)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const auto before = parameter (shapeMod).getValue();
    rightDragUp (50.0f);

    // With no mapping to adjust, the right button acts as an ordinary value drag: the value rises,
    // the parameter becomes the selected one and no mapping is created.
    EXPECT_GT (parameter (shapeMod).getValue(), before + 0.1f);
    EXPECT_EQ (settings()[StateIDs::selectedParamId].toString(), shapeMod);
    EXPECT_EQ (oscMappings().getNumChildren(), 0);
}
} // namespace

//==============================================================================
// The same on the real editor: each pad's handles dragged onto a knob of the
// panels, then the knob's amount set with the right button.
class PadAssignmentOnThePanels : public ControlsSuite
{
};

TEST_F (PadAssignmentOnThePanels, EachHandleDraggedOntoAPanelKnobAssignsItAndARightDragSetsTheAmount)
{
    YEV_REQUIRE_TEST_DISPLAY();
    yev::test::ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& page = shown.editor().getPanel().getPage();
    auto& oscillators = page.oscillatorPanel;
    auto& filters = page.filterSectionPanel;

    struct Case
    {
        int slot;
        YEV_PadAssignDraggable& handle;
        juce::Component& panel;
        const char* parameterID;
        juce::ValueTree& mappings;
    };

    // One case for each pad slot. Slots 13 and 14 write to the oscillator mappings, 15 and 16 to
    // the filter mappings. The last case searches the whole filter section, as its target is
    // looked up there and not in one filter's panel.
    const Case cases[] = {
        { 13, oscillators.handleX, oscillators.oscA, "Osc A Shape Mod", oscMappings() },
        { 14, oscillators.handleY, oscillators.modOsc, "Mod Osc Waveshape", oscMappings() },
        { 15, filters.handleX, filters.filterB, "Filter B Resonance", filterMappings() },
        { 16, filters.handleY, filters, "Gain", filterMappings() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        auto* target = findVisible<YEV_PadAssignableSliderBase> (c.panel, c.parameterID);
        ASSERT_NE (target, nullptr) << c.parameterID;
        const juce::String id (c.parameterID);
        auto& host = shown.host();
        // Cases share the trees and earlier assignments stay in place, so slot 14 starts with the
        // child slot 13 left behind. The test therefore waits for one more child than before, not
        // for a fixed number.
        const auto mappingsBefore = c.mappings.getNumChildren();
        undoManager().clearUndoHistory();

        host.drag (c.handle, WindowHost::centreOf (c.handle),
                   c.handle.getLocalPoint (target, WindowHost::centreOf (*target)));
        ASSERT_TRUE (runMessagesUntil ([&] { return c.mappings.getNumChildren() == mappingsBefore + 1; }));
        // The drag image goes on a later loop turn; the next drag starts after it.
        ASSERT_TRUE (runMessagesUntil ([&] { return ! shown.editor().isDragAndDropActive(); }));
        EXPECT_TRUE (mappingsOf (c.mappings).contains (id + "/" + juce::String (c.slot)));
        EXPECT_EQ (target->getMappedSlot(), c.slot);
        EXPECT_EQ (undoTransactions(), 1);

        // 25 px up on the knob: +0.1 of amount, the value where it was, one undo step.
        setFromHost (id, 0.5f);
        ASSERT_TRUE (waitForStateToFollowParameters());
        // Clears the step the drop recorded and whatever the host change caused, so the count
        // after the drag belongs to the drag alone.
        undoManager().clearUndoHistory();
        // The value is read back instead of taken as 0.5, because the check after the drag is
        // exact and a parameter may round what the host sets.
        const auto value = parameter (id).getValue();
        const auto start = WindowHost::centreOf (*target);
        host.mouseDown (*target, start, {}, juce::ModifierKeys::rightButtonModifier);
        // Five moves of 5 pixels make 25 in total, and 25 / 250 gives the expected 0.1.
        for (int step = 1; step <= 5; ++step)
            host.mouseDrag (*target, start - juce::Point<float> (0.0f, 5.0f * (float) step));
        host.mouseUp (*target, start - juce::Point<float> (0.0f, 25.0f));

        EXPECT_NEAR (target->getMappingAmount(), 0.1f, 0.004f);
        EXPECT_EQ (parameter (id).getValue(), value);
        EXPECT_EQ (undoTransactions(), 1);
    }
}
