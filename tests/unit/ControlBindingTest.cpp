/*
 * Runs one set of checks over the editor's parameter controls, driven by a table with one row per
 * kind. For each row the parameter is settled at a start value, the control is built and themed,
 * and then a host change, a mouse edit with undo and MIDI learn are tried in turn. Pictures are
 * compared before and after to see whether the control redrew. Two further tests cover a selector
 * with its learn overlay turned off and a control whose parameter does not exist. The undo count
 * relies on history being cleared before the edit.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editor/controls/YEV_ArpLinearSlider.h"
#include "editor/controls/YEV_ArpTextSelector.h"
#include "editor/controls/YEV_ArpTextSlider.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_FilmStripSelector.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/controls/YEV_LinearSliderLarge2.h"
#include "editor/controls/YEV_PadAssignableKnobLarge.h"
#include "editor/controls/YEV_PadAssignableLinearSliderLarge.h"
#include "editor/controls/YEV_PadAssignableLinearSliderSmall.h"
#include "editor/controls/YEV_SliderMedium.h"
#include "editor/controls/YEV_TextButton.h"
#include "editor/controls/YEV_TextSelector.h"
#include "editor/controls/YEV_TextSlider.h"
#include "editor/controls/YEV_TransposeSwitch.h"
#include "gui/bv_MidiMappable_GUI_Base.h"
#include "gui/bv_TooltipClient.h"
#include "support/ControlsFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
using State = juce::AudioProcessorValueTreeState;

/** How a user edits a control: where the gesture starts and ends, in the
    named component's coordinates (a click when both are the same). */
struct Edit
{
    juce::Point<float> from, to;
};

// One kind of control and what is expected of it. hostValue must differ from startValue or the
// host check sees no redraw, and the edit must move the parameter away from startValue.
struct Row
{
    const char* kind;
    juce::String parameterID;
    // Makes a new control for each run of the row, so no state carries over between kinds.
    std::function<std::unique_ptr<juce::Component> (State&, plugin::Parameters&)> make;
    juce::Rectangle<int> bounds;
    // Normalised values from 0 to 1. The sliders start at 0.5, which leaves room for a drag to
    // raise them.
    float startValue, hostValue;
    Edit edit;
    bool overlay; // draws the learn overlay while learning
    bool valueTip; // its tip shows the parameter's value
};

template <typename Control, typename... Args>
std::function<std::unique_ptr<juce::Component> (State&, plugin::Parameters&)> build (Args... args)
{
    // Captures the arguments by value, because the function is called after rows() has returned
    // and its temporaries are gone.
    return [=] (State& s, plugin::Parameters&) { return std::make_unique<Control> (s, args...); };
}

template <typename Control, typename... Args>
std::function<std::unique_ptr<juce::Component> (State&, plugin::Parameters&)> buildPad (Args... args)
{
    // As build, but for controls whose constructor also takes the plugin's parameters after the
    // state.
    return [=] (State& s, plugin::Parameters& p) { return std::make_unique<Control> (s, p, args...); };
}

// Component y grows downwards, so going from 60 to 20 is a drag of 40 pixels upwards.
const Edit dragUp { { 48.0f, 60.0f }, { 48.0f, 20.0f } };
const Edit dragRight { { 40.0f, 16.0f }, { 90.0f, 16.0f } };

std::vector<Row> rows()
{
    std::vector<Row> table;
    table.push_back ({ "YEV_Knob", "Detune", build<YEV_Knob> (juce::String ("Detune"), juce::String ("DETUNE"), false),
                       { 0, 0, 120, 121 }, 0.5f, 1.0f, dragUp, true, true });
    table.push_back ({ "YEV_PadAssignableKnobMedium", "Osc A Shape Mod",
                       buildPad<YEV_PadAssignableKnobMedium> (juce::String ("Osc A Shape Mod"), juce::String ("SHAPE MOD"), false, true, false, true),
                       { 0, 0, 120, 121 }, 0.5f, 1.0f, dragUp, true, true });
    table.push_back ({ "YEV_PadAssignableKnobLarge", "Filter B Frequency",
                       buildPad<YEV_PadAssignableKnobLarge> (juce::String ("Filter B Frequency"), juce::String ("FREQUENCY"), true, true),
                       { 0, 0, 152, 161 }, 0.5f, 1.0f, { { 76.0f, 90.0f }, { 76.0f, 50.0f } }, true, true });
    table.push_back ({ "YEV_FilmStripKnob", "Pan Spread",
                       build<YEV_FilmStripKnob> (juce::String ("Pan Spread"), juce::String ("SPREAD"), 0, 80, juce::String ("Knobs/PanSpread-104x80.png"), true),
                       { 0, 0, 104, 112 }, 0.5f, 1.0f, { { 52.0f, 60.0f }, { 52.0f, 20.0f } }, true, true });
    // From and to are equal, so this edit is a click near the right edge, which must move the
    // selector off its first position.
    table.push_back ({ "YEV_FilmStripSelector", "Filter Routing",
                       build<YEV_FilmStripSelector> (juce::String ("Filter Routing"), juce::String ("Switches/switch_filter_routing_112x80.png"), 3, juce::String ("ROUTING"), false),
                       { 0, 0, 112, 112 }, 0.0f, 1.0f, { { 100.0f, 40.0f }, { 100.0f, 40.0f } }, true, false });
    table.push_back ({ "YEV_TextSelector", "Voice Mode",
                       build<YEV_TextSelector> (juce::String ("Voice Mode"), juce::StringArray { "MONO", "LEGATO", "POLY" }, false),
                       { 0, 0, 200, 40 }, 0.0f, 1.0f, { { 190.0f, 20.0f }, { 190.0f, 20.0f } }, true, false });
    table.push_back ({ "YEV_DualIconButton", "Osc A Sync",
                       build<YEV_DualIconButton> (juce::String ("Osc A Sync"), juce::String ("Oscillator A Sync"), juce::String ("osc_sync_off_svg"), juce::String ("osc_sync_on_svg")),
                       { 0, 0, 48, 48 }, 0.0f, 1.0f, { { 24.0f, 24.0f }, { 24.0f, 24.0f } }, true, false });
    table.push_back ({ "YEV_TextButton", "Hold",
                       [] (State& s, plugin::Parameters&)
                       {
                           // Its owner activates it at once (its look starts inactive).
                           auto button = std::make_unique<YEV_TextButton> (s, "Hold", "HOLD");
                           button->setActive (true);
                           return std::unique_ptr<juce::Component> (std::move (button));
                       },
                       { 0, 0, 120, 40 }, 0.0f, 1.0f, { { 60.0f, 20.0f }, { 60.0f, 20.0f } }, true, false });
    // With no extra arguments the control is made from the state alone.
    table.push_back ({ "YEV_TransposeSwitch", "Transpose", build<YEV_TransposeSwitch>(),
                       { 0, 0, 160, 24 }, 0.5f, 1.0f, { { 150.0f, 12.0f }, { 150.0f, 12.0f } }, true, false });
    table.push_back ({ "YEV_PadAssignableLinearSliderLarge", "Osc A Gain",
                       buildPad<YEV_PadAssignableLinearSliderLarge> (juce::String ("Osc A Gain")),
                       { 0, 0, 136, 48 }, 0.5f, 1.0f, dragRight, true, true });
    table.push_back ({ "YEV_PadAssignableLinearSliderSmall", "Filter A Gain 1",
                       buildPad<YEV_PadAssignableLinearSliderSmall> (juce::String ("Filter A Gain 1")),
                       { 0, 0, 120, 56 }, 0.5f, 1.0f, dragRight, true, true });
    table.push_back ({ "YEV_SliderMedium", "Osc Pad Y", build<YEV_SliderMedium> (juce::String ("Osc Pad Y")),
                       { 0, 0, 24, 200 }, 0.5f, 1.0f, { { 12.0f, 120.0f }, { 12.0f, 60.0f } }, true, true });
    table.push_back ({ "YEV_LinearSliderLarge", "Master Volume",
                       build<YEV_LinearSliderLarge> (juce::String ("Master Volume"), juce::String ("VOLUME"), juce::Colours::white),
                       { 0, 0, 136, 74 }, 0.5f, 1.0f, dragRight, true, true });
    table.push_back ({ "YEV_LinearSliderLarge2", "Portamento Time",
                       build<YEV_LinearSliderLarge2> (juce::String ("Portamento Time"), juce::String ("GLIDE"), juce::Colours::white),
                       { 0, 0, 136, 48 }, 0.5f, 1.0f, { { 40.0f, 8.0f }, { 90.0f, 8.0f } }, true, true });
    table.push_back ({ "YEV_TextSlider", "Pitch Bend Range",
                       build<YEV_TextSlider> (juce::String ("Pitch Bend Range"), juce::String ("BEND"), false),
                       { 0, 0, 200, 30 }, 0.5f, 1.0f, { { 100.0f, 25.0f }, { 100.0f, 0.0f } }, true, true });
    table.push_back ({ "YEV_ArpTextSelector", "Arp Rate",
                       build<YEV_ArpTextSelector> (juce::String ("Arp Rate"), juce::StringArray { "1/4", "1/8", "1/16" }, false, juce::String ("RATE")),
                       { 0, 0, 144, 72 }, 0.5f, 1.0f, { { 130.0f, 16.0f }, { 130.0f, 16.0f } }, true, false });
    // This drag covers only 6 pixels, and that must already be enough to change the value.
    table.push_back ({ "YEV_ArpTextSlider", "Arp Swing",
                       build<YEV_ArpTextSlider> (juce::String ("Arp Swing"), juce::String ("SWING")),
                       { 0, 0, 144, 72 }, 0.5f, 1.0f, { { 72.0f, 18.0f }, { 72.0f, 12.0f } }, true, true });
    table.push_back ({ "YEV_ArpLinearSlider", "Gen Arp Evolve Amount",
                       build<YEV_ArpLinearSlider> (juce::String ("Gen Arp Evolve Amount"), juce::String ("EVOLVE")),
                       { 0, 0, 176, 96 }, 0.5f, 1.0f, dragRight, true, true });
    return table;
}

/** The component named after the parameter: the control or one inside it. */
juce::Component* findNamed (juce::Component& root, const juce::String& id)
{
    // A slider or button wins at once, before its children are searched.
    if (root.getName() == id && (dynamic_cast<juce::Slider*> (&root) != nullptr || dynamic_cast<juce::Button*> (&root) != nullptr))
        return &root;

    // Depth first, so a wrapper sharing the parameter's name gives way to the slider inside it. A
    // plain child with that name, and no match inside, is returned before its later siblings are
    // searched.
    for (auto* child : root.getChildren())
        if (auto* found = findNamed (*child, id))
            return found;

    // The fallback for a control that carries the name but is neither slider nor button; null
    // tells the caller that nothing matched.
    return root.getName() == id ? &root : nullptr;
}

// Exact comparison: a single differing pixel, or a different size, makes the pictures unequal.
bool samePixels (const Snapshot& a, const Snapshot& b)
{
    const auto& ia = a.getImage();
    const auto& ib = b.getImage();

    if (ia.getBounds() != ib.getBounds())
        return false;

    for (int y = 0; y < ia.getHeight(); ++y)
        for (int x = 0; x < ia.getWidth(); ++x)
            if (ia.getPixelAt (x, y) != ib.getPixelAt (x, y))
                return false;

    return true;
}

class ControlBinding : public ControlsSuite
{
protected:
    // A failed ASSERT leaves the test body before its own setLearning (false), so learning is
    // switched off here as well.
    void TearDown() override { processor().getMidiCCManager().setLearning (false); }

    // Brings the parameter to a known value with an empty undo history. The history is cleared
    // last, after the state has caught up, so the host change cannot be counted as part of a later
    // edit. A failed ASSERT here leaves only this helper, not the calling test.
    void settle (const juce::String& id, float normalised)
    {
        setFromHost (id, normalised);
        ASSERT_TRUE (waitForStateToFollowParameters());
        flushMessages (20);
        undoManager().clearUndoHistory();
    }
};

TEST_F (ControlBinding, EveryKindIsNamedFollowsTheHostAndEditsAsOneUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();

    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.kind);
        auto& p = parameter (row.parameterID);
        settle (row.parameterID, row.startValue);

        // Built after the parameter has settled, so its first picture shows startValue.
        auto control = row.make (state(), parameters());
        control->setBounds (row.bounds);
        applyTheme (*control, 0);

        auto* named = findNamed (*control, row.parameterID);
        // A null result ends the whole test, so the rows after this one are not run.
        ASSERT_NE (named, nullptr);

        // The tip: the parameter's value for the bound sliders.
        if (auto* tip = dynamic_cast<brenvo::gui::TooltipClient*> (named); tip != nullptr && row.valueTip)
        {
            EXPECT_EQ (tip->parameter, &p);
            // Only the first six characters are compared, so the tip may go on with other text.
            EXPECT_TRUE (tip->getTooltipText().startsWith (p.getCurrentValueAsText().substring (0, 6)));
        }

        // A host change shows after the message loop turns.
        const auto before = takeSnapshot (*control);
        // The picture was taken before this call, so any difference within two seconds counts as
        // the control following the host.
        setFromHost (row.parameterID, row.hostValue);
        EXPECT_TRUE (runMessagesUntil ([&] { return ! samePixels (takeSnapshot (*control), before); }, 2000));

        // A user edit: one gesture, one undo transaction, and undo takes it back.
        settle (row.parameterID, row.startValue);
        // Declared after the control, so it is destroyed first and the window is gone before the
        // control it shows. The settle above is needed because the host check left the value at 1,
        // where a drag upwards could change nothing.
        WindowHost host (*control);
        ASSERT_TRUE (host.isReady());
        const auto start = p.getValue();
        // Starts watching after the settle, so the host's own change is not counted among the
        // gesture's.
        HostWatch watch (p);

        // Equal points mean a click. Both are in the coordinates of the named component, which may
        // be a child of the control.
        if (row.edit.from == row.edit.to)
            host.click (*named, row.edit.from);
        else
            host.drag (*named, row.edit.from, row.edit.to);

        EXPECT_TRUE (runMessagesUntil ([&] { return p.getValue() != start; }, 2000));
        EXPECT_EQ (watch.counts().begins, 1);
        EXPECT_EQ (watch.counts().ends, 1);
        // Equal counts mean that no value change fell outside the begin and end of the gesture.
        EXPECT_EQ (watch.counts().insideGesture, watch.counts().valueChanges);
        ASSERT_TRUE (waitForStateToFollowParameters());
        // The state must have caught up first, as the undo history is built from its changes. A
        // drag may send many values but must still be one transaction.
        EXPECT_EQ (undoTransactions(), 1);
        ASSERT_TRUE (undoManager().undo());
        EXPECT_FLOAT_EQ (p.getValue(), start);

        // MIDI learn: the overlay over every mappable control.
        connectMidiLearn (*control, &processor().getMidiCCManager());
        flushMessages (20);
        // Taken after the undo and the flush, so the later pictures differ from it only through
        // learning.
        const auto notLearning = takeSnapshot (*control);
        processor().getMidiCCManager().setLearnTarget ({}); // a target's number shows in blue
        processor().getMidiCCManager().setLearning (true);
        const auto learning = takeSnapshot (*control);
        // The pictures may match only where a row expects no overlay; each row in the table
        // expects one.
        EXPECT_EQ (samePixels (learning, notLearning), ! row.overlay);

        // The box's "--" in white, which no control draws otherwise.
        const auto white = juce::Colour (brenvo::gui::MidiMappable_GUI_Base::textColour);
        // Compares counts instead of looking for any white, so near-white pixels already in the
        // picture do not pass for the box.
        EXPECT_EQ (learning.countColour (control->getLocalBounds(), white, 48) > notLearning.countColour (control->getLocalBounds(), white, 48),
                   row.overlay);
        processor().getMidiCCManager().setLearning (false);
        // Disconnected before the control is destroyed at the end of the pass, so the manager,
        // which lives on, has no link to it.
        connectMidiLearn (*control, nullptr);
    }
}

TEST_F (ControlBinding, SelectorWithTheOverlayOffDrawsNoLearnBox)
{
    YEV_FilmStripSelector routing (state(), "Filter Routing", "Switches/switch_filter_routing_112x80.png", 3, "ROUTING", false);
    routing.setBounds (0, 0, 112, 112);
    applyTheme (routing, 0);
    // Set on the inner slider, before learning starts. The same selector with its overlay left on
    // is a row in the table above, where the picture has to change.
    routing.getSlider().midiOverlayEnabled = false;
    connectMidiLearn (routing, &processor().getMidiCCManager());

    const auto notLearning = takeSnapshot (routing);
    processor().getMidiCCManager().setLearning (true);
    EXPECT_TRUE (samePixels (takeSnapshot (routing), notLearning));
    connectMidiLearn (routing, nullptr);
}

TEST_F (ControlBinding, UnknownParameterLeavesTheControlUnbound)
{
    YEV_Knob knob (state(), "No Such Parameter", "NONE", false);
    knob.setBounds (0, 0, 120, 121);
    // The name is set even without a parameter, so a search by name still finds the slider.
    EXPECT_EQ (knob.getSlider().getName(), "No Such Parameter");
    EXPECT_EQ (knob.getSlider().parameter, nullptr);
    knob.getSlider().setValue (0.7);
    // Without a binding the slider keeps its own value, and 0.7 comes back exactly, with no
    // snapping to a step.
    EXPECT_EQ (knob.getSlider().getValue(), 0.7);
}
} // namespace
