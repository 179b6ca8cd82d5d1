/*
 * Each test puts parameters or stored settings into a known state, opens an editor on the
 * fixture's processor, changes something as a host, a user or another writer would, and reads back
 * components, parameters, undo counts or pixels. Tests that need mouse input use a shown window,
 * while the rest open the editor without one. State goes in before the editor opens wherever the
 * start-up view is under test. Changes that travel through the message loop are awaited before the
 * checks, whereas writes to the settings tree are checked at once. The lists of controls pair a
 * description with a function that finds the component, so they can be built before any editor
 * exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "editor/PluginEditor.h"
#include "editor/ThemeAssets.h"
#include "parameters/ParameterIDs.h"
#include "editor/ThemeColours.h"
#include "processor/StateIDs.h"
#include "support/AssetTables.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

/*  The Colour, Time and Space panels in the real editor on the product's
    processor: where every control lies on the page, that a sample of them
    edits its parameter as one gesture and one undo step, the section locks,
    the Colour rings' colours, the Time modes and tempo sync, missing images,
    and pictures of the three sections in both themes. */

using namespace yev::test;

namespace
{
namespace ids = ParameterIDs;

// Gives the tests a processor with default settings and short ways to its settings tree and to the
// page. The settings belong to the processor and not to an editor, so a lock or theme written by a
// test is still there for the next editor it opens. Tests rely on this when they write a flag
// first and open the editor afterwards.
class EffectPanels : public ControlsSuite
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the defaults are applied on top of it, before a test body
        // opens an editor. Theme, scale and locks are therefore at their defaults unless the test
        // itself writes them.
        ControlsSuite::SetUp();
        processor().getUserSettings().setDefaults();
        processor().getInstanceSettings().setDefaults();
    }

    // Puts back locks and the matrix flag even when an assertion ended the test early, since
    // TearDown still runs after a fatal failure in the body.
    void TearDown() override { processor().getInstanceSettings().setDefaults(); }

    // Hands out the tree itself, so a test can write with a null undo manager and can remove a
    // property altogether. ValueTree calls its listeners inside the write, which is why checks may
    // follow such a write without running the message loop.
    static juce::ValueTree& instanceSettings() { return processor().getInstanceSettings().getTree(); }
    static YEV_GUI_V2& pageOf (PluginEditor& editor) { return editor.getPanel().getPage(); }
};

/** A component's bounds in page design units. */
juce::Rectangle<int> onPage (YEV_GUI_V2& page, juce::Component& c)
{
    // Maps through whatever parents lie between the control and the page, so a nested control
    // compares directly with a page rectangle and the editor's own scale does not enter into it.
    return page.getLocalArea (&c, c.getLocalBounds());
}

// One row of the layout table: a name for the failure message, the way to the control and the
// rectangle it must fill.
struct PlacedControl
{
    const char* what;
    // A function and not a pointer, because the table is built once, before an editor exists, and
    // is then used on two editors in turn.
    std::function<juce::Component& (YEV_GUI_V2&)> find;
    juce::Rectangle<int> area;
};

// The rectangle of a control in one of the four tap columns, given that of the first. Columns lie
// 168 units apart: the pads start at x = 1172, so tap 3 has its pad at 1172 + 168 * 3 = 1676. Taps
// count from 0.
juce::Rectangle<int> tapArea (int x, int y, int w, int h, int tap)
{
    return { x + 168 * tap, y, w, h };
}
} // namespace

//==============================================================================
TEST_F (EffectPanels, EveryControlLiesAtItsPageRectangleInBothTimeModes)
{
    // Each function spells out its return type. Without it the lambda would return the control by
    // value, and components cannot be copied. The rectangles are in page units, so moving a
    // control on purpose means changing its row here as well.
    std::vector<PlacedControl> table {
        { "arp switch", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.arpSwitch; }, { 380, 1124, 36, 36 } },
        { "generate", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.generateButton; }, { 288, 1184, 32, 32 } },
        { "generative pad", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.generativePad; }, { 144, 1240, 176, 176 } },
        { "evolve", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.evolve; }, { 144, 1432, 176, 96 } },
        { "arp mode", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.modeSelector; }, { 144, 1184, 136, 32 } },
        { "arp rate", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.rate; }, { 40, 1512, 144, 72 } },
        { "arp octave", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.octave; }, { 272, 1608, 144, 72 } },
        { "arp play mode", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.playMode; }, { 272, 1704, 144, 72 } },
        { "swing", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.swing; }, { 40, 1608, 144, 72 } },
        { "gate length", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.gateLength; }, { 40, 1704, 144, 72 } },
        { "scale", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.scale; }, { 272, 1512, 144, 72 } },
        { "arp title", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.title; }, { 44, 1124, 112, 40 } },
        { "arp cover", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.getLockOverlay(); }, { 16, 1096, 432, 704 } },
        { "arp lock", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.getLockSwitch(); }, { 316, 1124, 36, 36 } },
        { "generative cover", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.generativeCover; }, { 134, 1230, 196, 260 } },
        { "arpeggiator cover", [] (YEV_GUI_V2& p) -> juce::Component& { return p.arpPanel.arpCover; }, { 262, 1598, 164, 180 } },

        { "colour title", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.title; }, { 492, 1124, 216, 40 } },
        { "colour preset", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.presetPicker; }, { 720, 1128, 220, 32 } },
        { "colour routing", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.routingSwitch; }, { 700, 1184, 144, 32 } },
        { "colour lock", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.getLockSwitch(); }, { 956, 1124, 36, 36 } },
        { "colour on/off", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.onOffSwitch; }, { 1012, 1124, 36, 36 } },
        { "crossover", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.crossover; }, { 720, 1392, 104, 118 } },
        { "dust low", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.colourPanel.bandKnobs[0]; }, { 568, 1256, 120, 120 } },
        { "dust high", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.colourPanel.bandKnobs[1]; }, { 856, 1256, 120, 120 } },
        { "crisp low", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.colourPanel.bandKnobs[2]; }, { 496, 1384, 120, 120 } },
        { "crisp high", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.colourPanel.bandKnobs[3]; }, { 928, 1384, 120, 120 } },
        { "press low", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.colourPanel.bandKnobs[4]; }, { 568, 1528, 120, 120 } },
        { "press high", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.colourPanel.bandKnobs[5]; }, { 856, 1528, 120, 120 } },
        { "colour mix", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.mix; }, { 712, 1656, 120, 120 } },
        { "colour cover", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.getLockOverlay(); }, { 464, 1096, 616, 704 } },

        { "time title", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.title; }, { 1124, 1124, 135, 40 } },
        { "time preset", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.presetPicker; }, { 1348, 1128, 272, 32 } },
        { "time mode", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.modeSwitch; }, { 1412, 1184, 144, 32 } },
        { "time sync", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.syncSwitch; }, { 1676, 1124, 36, 36 } },
        { "time lock", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.getLockSwitch(); }, { 1740, 1124, 36, 36 } },
        { "time on/off", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.onOffSwitch; }, { 1804, 1124, 36, 36 } },
        { "loop feedback", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.loopFeedback; }, { 1424, 1528, 120, 120 } },
        { "high-pass", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.highPass; }, { 1264, 1656, 104, 120 } },
        { "low-pass", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.lowPass; }, { 1432, 1656, 104, 120 } },
        { "time level", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.level; }, { 1592, 1656, 120, 120 } },
        { "time cover", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.getLockOverlay(); }, { 1096, 1096, 776, 704 } },

        { "space title", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.title; }, { 1916, 1124, 176, 40 } },
        { "space preset", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.presetPicker; }, { 2128, 1128, 272, 32 } },
        { "reverse", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.reverseSwitch; }, { 2164, 1184, 144, 32 } },
        { "space lock", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.getLockSwitch(); }, { 2452, 1124, 36, 36 } },
        { "space on/off", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.onOffSwitch; }, { 2516, 1124, 36, 36 } },
        { "grains", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.spacePanel.knobs[0]; }, { 1992, 1248, 120, 120 } },
        { "size", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.spacePanel.knobs[1]; }, { 2176, 1248, 120, 120 } },
        { "space feedback", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.spacePanel.knobs[2]; }, { 2360, 1248, 120, 120 } },
        { "swirl rate", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.spacePanel.knobs[3]; }, { 2360, 1400, 120, 120 } },
        { "space level", [] (YEV_GUI_V2& p) -> juce::Component& { return *p.spacePanel.knobs[4]; }, { 2176, 1656, 120, 120 } },
        { "swirl depth", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.swirlDepth; }, { 2000, 1400, 120, 138 } },
        { "direction", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.directionSwitch; }, { 2184, 1400, 104, 96 } },
        { "swirl depth label", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.swirlDepthLabel; }, { 1992, 1500, 120, 32 } },
        { "direction label", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.directionLabel; }, { 2176, 1500, 120, 32 } },
        { "diffusion", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.diffusion; }, { 2104, 1560, 264, 64 } },
        { "space cover", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.getLockOverlay(); }, { 1888, 1096, 696, 704 } },
    };

    for (int tap = 0; tap < 4; ++tap)
    {
        // Captured by value below, because the stored functions run long after this loop variable
        // is gone.
        const auto t = (size_t) tap;
        table.push_back ({ "tap pad", [t] (YEV_GUI_V2& p) -> juce::Component& { return *p.timePanel.tapPads[t]; }, tapArea (1172, 1248, 120, 120, tap) });
        table.push_back ({ "tap level", [t] (YEV_GUI_V2& p) -> juce::Component& { return *p.timePanel.tapLevels[t]; }, tapArea (1144, 1244, 32, 132, tap) });
        table.push_back ({ "tap time", [t] (YEV_GUI_V2& p) -> juce::Component& { return *p.timePanel.delayTimes[t]; }, tapArea (1172, 1372, 130, 32, tap) });
        table.push_back ({ "tap pan", [t] (YEV_GUI_V2& p) -> juce::Component& { return *p.timePanel.pans[t]; }, tapArea (1180, 1400, 104, 110, tap) });
        table.push_back ({ "tap feedback", [t] (YEV_GUI_V2& p) -> juce::Component& { return *p.timePanel.feedbacks[t]; }, tapArea (1172, 1528, 120, 120, tap) });
    }

    // The same table holds for both modes: a control hidden by the mode must keep its place. The
    // loop knob spans x 1424 to 1544 and so overlaps the feedback knobs of tap 1 (1340 to 1460)
    // and tap 2 (1508 to 1628), which is why only one set may show at a time, yet all are measured
    // here.
    for (const float mode : { 0.0f, 1.0f })
    {
        // Set before the editor opens, so the panel is laid out for this mode from the start and
        // not switched into it.
        setFromHost (ids::timeMode, mode);
        OpenEditor open (processor());
        auto& page = pageOf (open.editor());

        // The row number tells the taps apart, as their rows share names. The fixed rows are 0 to
        // 56 and each tap adds five, so row 64 is 57 + 5 + 2, the time field of tap 1.
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ (onPage (page, table[i].find (page)), table[i].area)
                << table[i].what << " (row " << i << ", Time Mode " << mode << ")";
    }
}

//==============================================================================
namespace
{
// One control to be edited by mouse, together with the parameter it must be bound to.
struct BoundSample
{
    // Serves both to look up the parameter and as the name the control must carry.
    const char* parameterID;
    std::function<juce::Component& (YEV_GUI_V2&)> control; // the named slider or button
    // Chooses a click over a drag, and the toggle state over the slider value when the control is
    // compared with the parameter.
    bool isButton;
};
} // namespace

TEST_F (EffectPanels, AUserEditIsOneGestureAndOneUndoStepOfTheNamedParameter)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // The slider entries reach through to the inner slider, since that is the component that
    // carries the parameter's name and takes the drag. The switches are buttons themselves and are
    // used directly.
    const std::vector<BoundSample> samples {
        { "Colour Dust Low Frequency Mix", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.bandKnobs[0]->getSlider(); }, false },
        { "Colour Crossover Frequency", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.crossover.getSlider(); }, false },
        { "Colour Routing", [] (YEV_GUI_V2& p) -> juce::Component& { return p.colourPanel.routingSwitch; }, true },
        { "Tap 2 Delay Time", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.delayTimes[1]->getSlider(); }, false },
        { "Tap 4 Tap Level", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.tapLevels[3]->getSlider(); }, false },
        { "Time Mode", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.modeSwitch; }, true },
        { "Time Level", [] (YEV_GUI_V2& p) -> juce::Component& { return p.timePanel.level.getSlider(); }, false },
        { "Space Diffusion", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.diffusion.getSlider(); }, false },
        { "Space Swirl Direction", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.directionSwitch; }, true },
        { "Space Grain Count", [] (YEV_GUI_V2& p) -> juce::Component& { return p.spacePanel.knobs[0]->getSlider(); }, false },
    };

    // One window serves all samples, so each round has to leave the page as it found it. The Time
    // Mode sample, for instance, swaps the visible feedback knobs until its undo puts the mode
    // back.
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& page = pageOf (shown.editor());

    for (const auto& sample : samples)
    {
        SCOPED_TRACE (sample.parameterID);
        auto& control = sample.control (page);
        EXPECT_EQ (control.getName(), sample.parameterID);

        // A host change shows in the control.
        auto& p = parameter (sample.parameterID);
        // A switch goes to its on state. A slider goes to a quarter of its range, expressed as the
        // normalised value from 0 to 1.
        const auto hostValue = sample.isButton ? 1.0f : 0.25f;
        p.setValueNotifyingHost (hostValue);
        // True once the control has caught up with the parameter. The slider holds the value in
        // the parameter's own units, so it is converted to 0 to 1 before the comparison, with a
        // small tolerance for rounding on the way.
        const auto shows = [&]
        {
            if (auto* button = dynamic_cast<juce::Button*> (&control))
                return button->getToggleState();

            // The cast to a reference throws if the sample is neither a button nor a slider, so a
            // wrong row fails the test here and does not go on with a null pointer.
            auto& slider = dynamic_cast<juce::Slider&> (control);
            return std::abs (p.convertTo0to1 ((float) slider.getValue()) - p.getValue()) < 1.0e-4f;
        };
        EXPECT_TRUE (runMessagesUntil (shows));
        // Three steps whose order matters. The state tree picks up parameter changes later than
        // the parameter itself, so the test waits for it before clearing the history. Cleared too
        // early, the host's change would arrive afterwards and be counted as part of the user's
        // edit.
        p.setValueNotifyingHost (p.getDefaultValue());
        ASSERT_TRUE (waitForStateToFollowParameters());
        undoManager().clearUndoHistory();

        // Value, undo count and watch are all taken after the reset, so what they report belongs
        // to the mouse edit alone.
        const auto before = p.getValue();
        const auto undoBefore = undoTransactions();
        HostWatch watch (p);

        if (sample.isButton)
        {
            shown.host().click (control);
        }
        else
        {
            // Up and right (knobs and text sliders go by y, the diffusion
            // slider by x), or down and left from the upper half.
            const auto centre = WindowHost::centreOf (control);
            // Leaves the value room to move: y grows downwards, so (30, -30) raises a value and
            // (-30, 30) lowers it. A default of 0 is dragged up and a default of 1 down. Dragging
            // further towards the end it already sits at would change nothing.
            const auto step = before > 0.5f ? juce::Point<float> (-30.0f, 30.0f) : juce::Point<float> (30.0f, -30.0f);
            shown.host().drag (control, centre, centre + step);
        }

        // The undo step appears only when the tree has taken over the new value, so it is awaited.
        // The message on failure shows whether the value moved and whether a gesture began, which
        // separates a dead control from a missing undo step.
        ASSERT_TRUE (runMessagesUntil ([&] { return undoTransactions() > undoBefore; }))
            << "value " << before << " -> " << p.getValue() << ", gestures " << watch.counts().begins;
        // A drag passes through several values, yet the host must see one begin and one end, and
        // the history must grow by exactly one step.
        EXPECT_NE (p.getValue(), before);
        EXPECT_EQ (watch.counts().begins, 1);
        EXPECT_EQ (watch.counts().ends, 1);
        EXPECT_EQ (undoTransactions(), undoBefore + 1);

        // Also restores the default for the samples that follow.
        undoManager().undo();
        EXPECT_NEAR (p.getValue(), before, 1.0e-6);
    }
}

//==============================================================================
TEST_F (EffectPanels, AStoredLockDimsTheSectionAtOpenAndThePadlockUnlocksWithoutAnUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // Written before the editor exists, so the panels must read the stored flags when they are
    // built. Listening for later changes would not be enough to pass.
    instanceSettings().setProperty (StateIDs::timeLock, true, nullptr);
    instanceSettings().setProperty (StateIDs::colourLock, true, nullptr);

    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& page = pageOf (shown.editor());
    auto& time = page.timePanel;

    EXPECT_TRUE (time.getLockOverlay().isVisible());
    EXPECT_TRUE (time.getLockSwitch().getToggleState());
    // The Space flag was left at its default, so a panel that locked without looking at its own
    // flag would fail here.
    EXPECT_FALSE (page.spacePanel.getLockOverlay().isVisible()) << "the stored false reaches the Space panel";
    EXPECT_FALSE (page.spacePanel.getLockSwitch().getToggleState());
    EXPECT_EQ (time.getLockSwitch().getName(), "Lock");
    EXPECT_EQ (time.getLockSwitch().getTooltipText(), "Lock Effect");
    // No parameter stands behind the padlock. Its state is a flag in the instance settings,
    // written without the undo manager, as the click further down confirms.
    EXPECT_FALSE (time.getLockSwitch().isBound());

    // The cover is black at 40 % over the section.
    const auto picture = takeSnapshot (time);
    const auto& cover = time.getLockOverlay();
    EXPECT_FLOAT_EQ (cover.opacity, 0.4f);
    EXPECT_FLOAT_EQ (cover.cornerRadius, 8.0f);
    // Hides the cover itself and leaves the flag alone, so the section still counts as locked
    // while the picture beneath is taken. It must be shown again at once, because the drag below
    // relies on the cover being in the way.
    time.getLockOverlay().setVisible (false);
    const auto uncovered = takeSnapshot (time);
    time.getLockOverlay().setVisible (true);
    const juce::Point<int> probe { 20, 300 };
    const auto under = uncovered.colourAt (probe);
    // Black at 40 % leaves 60 % of each colour channel: a value of 200 beneath the cover becomes
    // 120.
    const auto expected = under.interpolatedWith (juce::Colours::black, 0.4f);
    EXPECT_TRUE (hasColourAt (picture, probe, expected, 2));

    // A covered knob ignores a drag.
    auto& level = parameter (ids::timeLevel);
    const auto levelBefore = level.getValue();
    const auto centre = WindowHost::centreOf (time.level.getSlider());
    // An upward drag, which would raise the level if it reached the knob. The messages are run
    // before the value is compared, so a change that arrives late is noticed too.
    shown.host().drag (time.level.getSlider(), centre, centre + juce::Point<float> (0.0f, -40.0f));
    flushMessages();
    EXPECT_EQ (level.getValue(), levelBefore);

    // Another property changes nothing of the lock.
    instanceSettings().setProperty (StateIDs::isModMatrixVisible, true, nullptr);
    // All flags share one settings tree, so a panel hears about every change in it and has to
    // react to its own property only.
    instanceSettings().setProperty (StateIDs::isModMatrixVisible, false, nullptr);
    EXPECT_TRUE (time.getLockOverlay().isVisible());
    EXPECT_TRUE (time.getLockSwitch().getToggleState());

    // The padlock lies above the cover: a click unlocks, with no undo step.
    const auto undoBefore = undoTransactions();
    // The number of steps alone would not reveal an action added to the transaction already open,
    // so the actions inside that one are compared as well.
    const auto actionsBefore = undoManager().getNumActionsInCurrentTransaction();
    shown.host().click (time.getLockSwitch());
    ASSERT_TRUE (runMessagesUntil ([&] { return ! time.getLockOverlay().isVisible(); }));
    EXPECT_FALSE ((bool) instanceSettings().getProperty (StateIDs::timeLock));
    // Unlocking stores false and does not remove the flag. The last part of the test depends on
    // this difference.
    EXPECT_TRUE (instanceSettings().hasProperty (StateIDs::timeLock));
    EXPECT_EQ (undoTransactions(), undoBefore);
    EXPECT_EQ (undoManager().getNumActionsInCurrentTransaction(), actionsBefore);
    // Colour was locked at the start for this check: a padlock that cleared more than its own flag
    // would unlock it here.
    EXPECT_TRUE (page.colourPanel.getLockOverlay().isVisible()) << "one section's padlock leaves the others";

    // Now the knob takes the drag.
    shown.host().drag (time.level.getSlider(), centre, centre + juce::Point<float> (0.0f, -40.0f));
    // The same drag as before, now with the cover gone. This shows that the cover stopped the
    // first one, and not a wrong position or direction.
    ASSERT_TRUE (runMessagesUntil ([&] { return level.getValue() != levelBefore; }));

    // A write from elsewhere (a host restore) locks again; the switch follows
    // without writing back; a removed flag reads as unlocked.
    instanceSettings().setProperty (StateIDs::timeLock, true, nullptr);
    // No messages are run in between, because the tree tells its listeners within the write.
    EXPECT_TRUE (time.getLockOverlay().isVisible());
    EXPECT_TRUE (time.getLockSwitch().getToggleState());
    // A missing property reads as an empty value, which converts to false. If the switch wrote its
    // new state back while following the tree, the flag would reappear as false, and the last
    // check would catch it.
    instanceSettings().removeProperty (StateIDs::timeLock, nullptr);
    EXPECT_FALSE (time.getLockOverlay().isVisible());
    EXPECT_FALSE (time.getLockSwitch().getToggleState());
    EXPECT_FALSE (instanceSettings().hasProperty (StateIDs::timeLock)) << "the switch wrote nothing back";
}

// Locks and unlocks the four sections one after the other. Each is released before the next
// begins, so at every step exactly one flag may be set.
TEST_F (EffectPanels, EachPadlockWritesItsOwnFlag)
{
    OpenEditor open (processor());
    auto& page = pageOf (open.editor());

    const std::vector<std::pair<YEV_LockablePanelBase*, juce::Identifier>> locks {
        { &page.arpPanel, StateIDs::arpLock },
        { &page.colourPanel, StateIDs::colourLock },
        { &page.timePanel, StateIDs::timeLock },
        { &page.spacePanel, StateIDs::spaceLock },
    };

    for (const auto& [panel, flag] : locks)
    {
        SCOPED_TRACE (flag.toString());
        // triggerClick only posts the click, so the flag changes once messages have run. It needs
        // no shown window.
        panel->getLockSwitch().triggerClick();
        ASSERT_TRUE (runMessagesUntil ([&] { return (bool) instanceSettings().getProperty (flag); }));
        EXPECT_TRUE (panel->getLockOverlay().isVisible());
        for (const auto& [other, otherFlag] : locks)
        {
            if (other != panel)
            {
                EXPECT_FALSE ((bool) instanceSettings().getProperty (otherFlag)) << otherFlag.toString();
            }
        }

        panel->getLockSwitch().triggerClick();
        ASSERT_TRUE (runMessagesUntil ([&] { return ! (bool) instanceSettings().getProperty (flag); }));
        EXPECT_FALSE (panel->getLockOverlay().isVisible());
    }

    // Eight clicks in all, four locks and four unlocks, and none may reach the undo history.
    EXPECT_EQ (undoTransactions(), 0);
}

//==============================================================================
TEST_F (EffectPanels, ColourRingsTakeTheBandAccentOfTheTheme)
{
    // The colours expected in one theme, as ARGB with full opacity. They are written out here and
    // not taken from ThemeColours, so the check does not move along with that table.
    struct Case
    {
        // The value stored under lightMode: 0 for the dark theme and 1 for the light one.
        int theme;
        juce::uint32 purple, yellow, text;
    };

    for (const auto& c : { Case { 0, 0xFF8A61B5, 0xFFB6B157, 0xFFA8AFB2 }, Case { 1, 0xFFBB73FF, 0xFFFCF34F, 0xFFCED6D9 } })
    {
        SCOPED_TRACE (c.theme);
        processor().getUserSettings().setProperty (StateIDs::lightMode, c.theme);
        OpenEditor open (processor());
        auto& colour = pageOf (open.editor()).colourPanel;

        for (size_t i = 0; i < colour.bandKnobs.size(); ++i)
        {
            auto& knob = *colour.bandKnobs[i];
            // The knobs lie in low and high pairs, so an even index is a low band with purple and
            // an odd one a high band with yellow. Reordering bandKnobs would break this rule and
            // the layout table alike.
            const auto accent = juce::Colour (i % 2 == 0 ? c.purple : c.yellow);
            const auto other = juce::Colour (i % 2 == 0 ? c.yellow : c.purple);
            const auto picture = takeSnapshot (knob);

            // The ring is 4 px wide over a 43 px radius: hundreds of pixels.
            EXPECT_GT (picture.countColour (knob.getLocalBounds(), accent), 300) << "knob " << i << " " << toHex (accent);
            // Not a single pixel of the other accent may appear, so a ring drawn in both colours
            // fails as well as a swapped one.
            EXPECT_EQ (picture.countColour (knob.getLocalBounds(), other), 0) << "knob " << i;
            EXPECT_EQ (knob.getLabel().findColour (juce::Label::textColourId), juce::Colour (c.text));
        }
    }
}

//==============================================================================
TEST_F (EffectPanels, TimeModeOneAtOpenShowsOnlyTheLoopKnobAndDrawing)
{
    // Set before the editor opens, so this first part tests the start-up view. The change while
    // the editor is open follows below.
    setFromHost (ids::timeMode, 1.0f);
    OpenEditor open (processor());
    auto& time = pageOf (open.editor()).timePanel;

    EXPECT_TRUE (time.loopFeedback.isVisible());
    for (auto& feedback : time.feedbacks)
        EXPECT_FALSE (feedback->isVisible());

    // Kept only to be compared by address with the drawing shown after the switch.
    const auto* loopDrawing = time.getShownDrawing();
    ASSERT_NE (loopDrawing, nullptr) << "the loop drawing is in the resources";
    // Taken before the mode changes, as it is the reference for the pixel comparison at the end.
    const auto loopPicture = takeSnapshot (time);

    // The host switches to tap mode: the four tap knobs and the other drawing.
    setFromHost (ids::timeMode, 0.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return ! time.loopFeedback.isVisible(); }));
    for (auto& feedback : time.feedbacks)
        EXPECT_TRUE (feedback->isVisible());
    ASSERT_NE (time.getShownDrawing(), nullptr);
    EXPECT_NE (time.getShownDrawing(), loopDrawing);

    // The drawing area shows the change.
    const auto tapPicture = takeSnapshot (time);
    // Turns the page rectangle into the panel's own coordinates, which are those of both pictures.
    const auto area = time.fromPage (YEV_TimePanel::drawingArea);
    // Looks at every third pixel in both directions, so one in nine. More than 50 differing
    // samples stand for roughly 450 changed pixels, well beyond a few stray edge pixels.
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            differing += loopPicture.colourAt (x, y) != tapPicture.colourAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 50);
}

TEST_F (EffectPanels, TimeSyncLeavesTheStoredDelayTimesAndDragsLandOnTheGrid)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // Chosen to lie between the steps of the synced grid, which are 1/22 apart: 0.123 * 22 =
    // 2.706, 0.377 * 22 = 8.294, 0.61 * 22 = 13.42 and 0.905 * 22 = 19.91. Any snapping would
    // therefore change them visibly.
    const std::array<float, 4> offGrid { 0.123f, 0.377f, 0.61f, 0.905f };

    for (size_t tap = 0; tap < 4; ++tap)
        setFromHost (ids::tapPrefixes[tap] + ids::Tap::delayTime, offGrid[tap]);

    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& time = pageOf (shown.editor()).timePanel;
    ASSERT_FALSE (time.isSynced());

    // Starts after the off-grid values were set, so it counts only what switching sync does to the
    // first tap.
    HostWatch watch (parameter (ids::Tap::prefix1 + ids::Tap::delayTime));
    setFromHost (ids::timeSync, 1.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return time.isSynced(); }));
    // A write that the panel had merely queued would arrive here, before the checks.
    flushMessages();

    // Turning sync on must not touch the stored times. Otherwise opening or automating the switch
    // would overwrite the musician's settings without an edit.
    for (size_t tap = 0; tap < 4; ++tap)
        EXPECT_FLOAT_EQ (parameter (ids::tapPrefixes[tap] + ids::Tap::delayTime).getValue(), offGrid[tap]) << tap;
    EXPECT_EQ (watch.counts().valueChanges, 0);
    EXPECT_EQ (watch.counts().begins, 0);

    for (size_t tap = 0; tap < 4; ++tap)
    {
        auto& slider = time.delayTimes[tap]->getSlider();
        auto& p = parameter (ids::tapPrefixes[tap] + ids::Tap::delayTime);
        const auto before = p.getValue();
        const auto centre = WindowHost::centreOf (slider);
        // Even taps are dragged up and odd ones down, so landing on the grid is checked in both
        // directions.
        shown.host().drag (slider, centre, centre + juce::Point<float> (0.0f, tap % 2 == 0 ? -37.0f : 29.0f));
        ASSERT_TRUE (runMessagesUntil ([&] { return p.getValue() != before; })) << tap;
        // On the grid the value times 22 is a whole number: 0.5 gives 11 and passes, while the
        // stored 0.123 would give 2.706 and fail.
        const auto steps = p.getValue() * 22.0f;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-3f) << "tap " << tap << " value " << p.getValue();
    }

    // Sync off: continuous again, nothing written.
    const auto synced = parameter (ids::Tap::prefix1 + ids::Tap::delayTime).getValue();
    setFromHost (ids::timeSync, 0.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return ! time.isSynced(); }));
    EXPECT_FLOAT_EQ (parameter (ids::Tap::prefix1 + ids::Tap::delayTime).getValue(), synced);
}

//==============================================================================
TEST_F (EffectPanels, MissingDrawingsAndDiffusionImageLeaveWorkingControls)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& page = pageOf (shown.editor());

    // No drawings (as when the resources lack them); a theme with no
    // images: no track image.
    page.timePanel.tapDrawing.reset();
    page.timePanel.loopDrawing.reset();
    // The valid image is checked first, so its absence after the next call is known to come from
    // the theme and not from an image that never loaded. The call goes to this one control, and
    // the rest of the page keeps its theme.
    page.spacePanel.diffusion.themeChanged (1);
    EXPECT_TRUE (page.spacePanel.diffusion.getLookAndFeelForTests().trackImage.isValid());
    page.spacePanel.diffusion.themeChanged (7);
    EXPECT_EQ (page.timePanel.getShownDrawing(), nullptr);
    EXPECT_FALSE (page.spacePanel.diffusion.getLookAndFeelForTests().trackImage.isValid());
    // The panel has to paint with both drawings gone, and still show the rest of its content.
    EXPECT_FALSE (takeSnapshot (page.timePanel).isBlank());

    // The diffusion slider jumps to a click on its right end.
    auto& diffusionSlider = page.spacePanel.diffusion.getSlider();
    auto& diffusion = parameter (ids::spaceDiffusion);
    shown.host().click (diffusionSlider, { (float) diffusionSlider.getWidth() - 8.0f, 16.0f });
    ASSERT_TRUE (runMessagesUntil ([&] { return diffusion.getValue() > 0.9f; })) << diffusion.getValue();

    // The mode switch still swaps the feedback knobs.
    shown.host().click (page.timePanel.modeSwitch);
    ASSERT_TRUE (runMessagesUntil ([&] { return page.timePanel.loopFeedback.isVisible(); }));
    EXPECT_FALSE (page.timePanel.feedbacks[0]->isVisible());
    // Swapping the mode must also work with nothing to swap to: the knobs change over while the
    // shown drawing stays null.
    EXPECT_EQ (page.timePanel.getShownDrawing(), nullptr);
}

//==============================================================================
TEST_F (EffectPanels, PicturesOfTheEffectSectionsInBothThemes)
{
    // The sections' lower row lies in the extended page.
    Snapshot pictures[2];

    // The pictures outlive the loop, because the last checks compare the two themes after both
    // editors have closed.
    for (int theme = 0; theme < 2; ++theme)
    {
        // Theme, scale and lock are stored before the editor opens, so it comes up with them.
        processor().getUserSettings().setProperty (StateIDs::lightMode, theme);
        processor().getUserSettings().setProperty (StateIDs::scaleFactor, 0.5);
        instanceSettings().setProperty (StateIDs::spaceLock, true, nullptr);
        OpenEditor open (processor());
        auto& editor = open.editor();
        // Some content appears only after the first pass of the message loop, so the messages run
        // before any picture is taken.
        flushMessages();

        pictures[theme] = takeSnapshot (editor);
        pictures[theme].save ("panels", "editor_effects_scale0.5", themeName (theme));
        // The editor is at half size, so a snapshot at twice the scale yields the full-size
        // picture without opening another editor.
        const auto full = takeSnapshot (editor, 2.0f);
        full.save ("panels", "editor_effects_scale1.0", themeName (theme));
        EXPECT_GT (full.countColour (editor.getLocalArea (&pageOf (editor), juce::Rectangle<int> { 568, 1256, 120, 120 }),
                                     ThemeColours::purple[theme], 8),
                   150)
            << "the ring at full scale";
        ASSERT_FALSE (pictures[theme].isBlank());

        // Editor coordinates of a page rectangle.
        auto& page = pageOf (editor);
        // Needed because the pictures are of the whole editor at half scale. A knob of 120 by 120
        // page units covers about 60 by 60 pixels there, hence the lower limits below than for the
        // full-scale ring above.
        const auto toEditor = [&] (juce::Rectangle<int> r) { return editor.getLocalArea (&page, r); };

        // The dust-low ring shows the theme's purple, the dust-high ring its yellow.
        const auto purple = ThemeColours::purple[theme], yellow = ThemeColours::yellow[theme];
        EXPECT_GT (pictures[theme].countColour (toEditor ({ 568, 1256, 120, 120 }), purple, 8), 40) << themeName (theme);
        EXPECT_GT (pictures[theme].countColour (toEditor ({ 856, 1256, 120, 120 }), yellow, 8), 40) << themeName (theme);
        EXPECT_EQ (pictures[theme].countColour (toEditor ({ 568, 1256, 120, 120 }), yellow, 8), 0) << themeName (theme);

        // The locked Space section is dimmed: its picture darker than unlocked.
        instanceSettings().setProperty (StateIDs::spaceLock, false, nullptr);
        // Can be taken straight after the write: the cover is hidden within it.
        const auto unlocked = takeSnapshot (editor);
        // A spot on the bare section, left of the level knob, which starts at x = 2176, and below
        // the diffusion slider, which ends at y = 1624. No control's own colour disturbs the
        // comparison.
        const auto probe = toEditor ({ 2150, 1700, 4, 4 }).getCentre();
        EXPECT_LT (pictures[theme].colourAt (probe).getBrightness(), unlocked.colourAt (probe).getBrightness())
            << themeName (theme);
        unlocked.save ("panels", "editor_effects_unlocked", themeName (theme));
    }

    // The dark purple is nowhere in the light picture.
    EXPECT_GT (pictures[0].countColour ({ 0, 0, 1300, 964 }, ThemeColours::purple[0], 0), 0);
    // The count in the dark picture just above shows that this colour can be found at all. Without
    // it, a zero here would prove nothing.
    EXPECT_EQ (pictures[1].countColour ({ 0, 0, 1300, 964 }, ThemeColours::purple[0], 0), 0);
}

//==============================================================================
TEST_F (EffectPanels, EveryImageAndIconOfThePanelsExistsInBothThemes)
{
    // The geometry the controls assume: 127-frame knob strips, one still
    // track, the spark button's seven frames.
    const std::vector<StripGeometry> geometry {
        { "Knobs/Xover-104x88.png", 104, 88, 127 },        { "Knobs/Pan-104x88.png", 104, 88, 127 },
        { "Knobs/HPF-104x88.png", 104, 88, 127 },          { "Knobs/LPF-104x88.png", 104, 88, 127 },
        { "Knobs/Swirl_Depth_104x96.png", 104, 96, 127 }, { "Sliders/diffusion_slider_264x32.png", 264, 32, 1 },
        { "Buttons/button_arp_spark_32x32.png", 32, 32, YEV_SparkButton::numFrames },
    };

    // The padlock's two icons come from the switch itself and are added to those the panels name.
    juce::StringArray images, icons { YEV_LockSwitch::offIconName, YEV_LockSwitch::onIconName };
    images.addArray (YEV_ArpPanel::getImageNames());
    images.addArray (YEV_ColourPanel::getImageNames());
    images.addArray (YEV_TimePanel::getImageNames());
    images.addArray (YEV_SpacePanel::getImageNames());
    icons.addArray (YEV_ArpPanel::getIconNames());
    icons.addArray (YEV_ColourPanel::getIconNames());
    icons.addArray (YEV_TimePanel::getIconNames());
    icons.addArray (YEV_SpacePanel::getIconNames());
    // Together with the lookup below this keeps table and panels in step: an image added to a
    // panel fails here until it has a row with its geometry.
    ASSERT_EQ (images.size(), (int) geometry.size());

    for (const auto& name : icons)
        EXPECT_TRUE (isThemedIcon (name));

    for (const auto& name : images)
    {
        const auto row = std::find_if (geometry.begin(), geometry.end(), [&] (const StripGeometry& s) { return name == s.name; });
        // Must stop the test, since the row is dereferenced next and the end of the table cannot
        // be.
        ASSERT_NE (row, geometry.end()) << name;
        EXPECT_TRUE (isThemedStrip (*row));
    }
}

//==============================================================================
TEST_F (EffectPanels, HidingAControlChangesPixelsOnlyInsideItsRectangle)
{
    OpenEditor open (processor());
    auto& editor = open.editor();
    auto& page = pageOf (editor);
    flushMessages();

    // Every visible control and label of the three sections; not the empty
    // placeholders, nor the covers (hidden while unlocked).
    juce::Array<juce::Component*> controls;
    // The casts give the list one common type, as the three panels are of different classes.
    // Having children marks a real control among the plain components, while buttons and labels
    // count even without any.
    for (YEV_GUIBase* panel : { (YEV_GUIBase*) &page.colourPanel, (YEV_GUIBase*) &page.timePanel, (YEV_GUIBase*) &page.spacePanel })
        for (auto* child : panel->getChildren())
            if (child->isVisible()
                && (child->getNumChildComponents() > 0 || dynamic_cast<juce::Button*> (child) != nullptr
                    || dynamic_cast<juce::Label*> (child) != nullptr))
                controls.add (child);

    // Guards against a filter that finds too little, in which case the loop below would pass
    // without testing much.
    ASSERT_GT (controls.size(), 45);
    // One baseline serves all rounds, since every control is shown again before the next is
    // hidden. A control that did not come back the same would show up as a difference outside the
    // next one's rectangle.
    const auto baseline = takeSnapshot (editor);
    const auto& before = baseline.getImage();

    for (auto* control : controls)
    {
        // One pixel wider on each side, because a page rectangle need not fall on whole editor
        // pixels and its edge may blend into the neighbouring one.
        const auto area = editor.getLocalArea (control, control->getLocalBounds()).expanded (1);
        control->setVisible (false);
        const auto hidden = takeSnapshot (editor);
        control->setVisible (true);

        // Each differing pixel is counted on one side or the other. Inside there must be some, or
        // the control draws nothing. Outside there must be none, or it paints beyond its bounds or
        // hiding it disturbs its neighbours.
        int inside = 0, outside = 0;
        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                if (before.getPixelAt (x, y) != hidden.getImage().getPixelAt (x, y))
                    ++(area.contains (x, y) ? inside : outside);

        EXPECT_GT (inside, 0) << control->getName() << " at " << area.toString() << " draws nothing";
        EXPECT_EQ (outside, 0) << control->getName() << " at " << area.toString();
    }
}
