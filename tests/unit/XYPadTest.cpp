/*
 * Drives the XY pad with simulated mouse input and host changes, and checks that handle,
 * parameters and undo history agree. A pad maps its handle to two parameters inside a 14 unit
 * margin: on the 200 x 150 pad, x is (centre - 14) / 172, and y is (136 - centre) / 122, growing
 * upwards. Mouse input goes through the fixture's host to the pad and on to the parameters;
 * changes from elsewhere travel the other way and move the handle. State updates can lag behind,
 * so tests that undo wait for them first.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "editor/ThemeColours.h"
#include "editor/modulation/YEV_XYPad.h"
#include "parameters/Parameters.h"
#include "support/ControlsFixture.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
const juce::String padX { "Osc Pad X" };
const juce::String padY { "Osc Pad Y" };

/** One 200 x 150 oscillator pad and one arpeggiator pad, whose y axis steps
    from 1 to 8. */
struct PadPage : juce::Component
{
    PadPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters&, juce::ValueTree&)
        : pad (state, padX, padY),
          arpPad (state, "Gen Arp Length Ratio", "Gen Arp Intensity")
    {
        addAndMakeVisible (pad);
        addAndMakeVisible (arpPad);
        pad.setBounds (10, 10, 200, 150);
        arpPad.setBounds (230, 10, 176, 176);
        setSize (420, 200);
    }

    YEV_XYPad pad;
    YEV_XYPad arpPad;
};

/** What the host hears from the pad's two parameters, in order. */
struct HostLog : juce::AudioProcessorParameter::Listener
{
    // Listens from construction to destruction. Both parameters must outlive the log, since the
    // destructor still calls them to take itself off their lists.
    HostLog (juce::RangedAudioParameter& xParameter, juce::RangedAudioParameter& yParameter)
        : x (xParameter), y (yParameter)
    {
        x.addListener (this);
        y.addListener (this);
    }

    ~HostLog() override
    {
        x.removeListener (this);
        y.removeListener (this);
    }

    // Any index other than x's is called "y", which holds because the log is registered with these
    // two parameters only.
    juce::String nameOf (int index) const { return index == x.getParameterIndex() ? "x" : "y"; }

    // The new value is left out; the tests care about the order of events, not the numbers.
    void parameterValueChanged (int index, float) override { events.add ("value " + nameOf (index)); }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.add ((starting ? "begin " : "end ") + nameOf (index));
    }

    juce::RangedAudioParameter& x;
    juce::RangedAudioParameter& y;
    juce::StringArray events;
};

class XYPadOnScreen : public ControlsOnScreen<PadPage>
{
protected:
    YEV_XYPad& pad() { return page->pad; }

    // The normalised value from 0 to 1, whatever the parameter's own range is.
    static float valueOf (const juce::String& id) { return parameter (id).getValue(); }

    /** The handle's centre as the component layout has it. */
    juce::Point<int> handleBoundsCentre() { return pad().getControlPoint().getBounds().getCentre(); }
};
} // namespace

TEST_F (XYPadOnScreen, AClickPutsTheHandleThereAndSetsBothParameters)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Case
    {
        juce::Point<float> click;
        juce::Point<float> centre;
        float x, y;
    };

    // Worked through for the last case: (57 - 14) / 172 = 0.25 and (136 - 136) / 122 = 0. The
    // order matters as well: each press lands well away from where the case before left the
    // handle, because a press on the handle does not move it.
    const Case cases[] = {
        { { 10.0f, 10.0f }, { 14.0f, 14.0f }, 0.0f, 1.0f },      // the margin keeps the handle inside
        { { 100.0f, 75.0f }, { 100.0f, 75.0f }, 0.5f, 0.5f },    // the centre
        { { 199.0f, 149.0f }, { 186.0f, 136.0f }, 1.0f, 0.0f },  // the far corner
        { { 57.0f, 136.0f }, { 57.0f, 136.0f }, 0.25f, 0.0f },   // a quarter across, at the bottom
    };

    for (const auto& c : cases)
    {
        host->click (pad(), c.click);
        EXPECT_EQ (pad().getHandleCentre(), c.centre) << c.click.toString();
        // The float centre and the component's integer bounds are separate, so both are checked;
        // toInt() drops the fraction.
        EXPECT_EQ (handleBoundsCentre(), c.centre.toInt()) << c.click.toString();
        EXPECT_NEAR (valueOf (padX), c.x, 1.0e-6f) << c.click.toString();
        EXPECT_NEAR (valueOf (padY), c.y, 1.0e-6f) << c.click.toString();
    }
}

TEST_F (XYPadOnScreen, EveryChangeOfADragLiesInsideOneGesturePerParameter)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Case
    {
        const char* what;
        bool onHandle;
    };

    for (const auto& c : { Case { "beside the handle", false }, Case { "on the handle", true } })
    {
        // A new log for each pass, so the counts of begin and end start from zero.
        HostLog log (parameter (padX), parameter (padY));
        // The first pass leaves the handle at (40, 120), so the second presses at (43, 122) and
        // drags back to (40, 120). That short way still has to change both values.
        const auto start = c.onHandle ? pad().getHandleCentre() + juce::Point<float> (3.0f, 2.0f)
                                      : juce::Point<float> (150.0f, 30.0f);
        host->drag (pad(), start, { 40.0f, 120.0f });

        // Six is the least a drag can give: a begin, a value and an end for each parameter. It is
        // an assertion because the lines below index into the list.
        ASSERT_GE (log.events.size(), 6) << c.what << ": " << log.events.joinIntoString (", ");
        EXPECT_EQ (log.events[0], "begin x") << c.what;
        EXPECT_EQ (log.events[1], "begin y") << c.what;
        EXPECT_EQ (log.events[log.events.size() - 2], "end x") << c.what;
        EXPECT_EQ (log.events[log.events.size() - 1], "end y") << c.what;

        for (const auto* kind : { "begin x", "begin y", "end x", "end y" })
            EXPECT_EQ (std::count (log.events.begin(), log.events.end(), juce::String (kind)), 1) << c.what << ": " << kind;

        EXPECT_TRUE (log.events.contains ("value x")) << c.what;
        EXPECT_TRUE (log.events.contains ("value y")) << c.what;
        EXPECT_FALSE (pad().getControlPoint().isDragging());
    }

    // Pressing the handle itself does not jump it to the press.
    const auto before = pad().getHandleCentre();
    const auto xBefore = valueOf (padX);
    // The press is 5 right of and 4 above the centre. Jumping there would change both values
    // without any movement of the mouse.
    host->mouseDown (pad(), before + juce::Point<float> (5.0f, -4.0f));
    EXPECT_EQ (pad().getHandleCentre(), before);
    EXPECT_EQ (valueOf (padX), xBefore);
    host->mouseUp (pad(), before + juce::Point<float> (5.0f, -4.0f));
}

TEST_F (XYPadOnScreen, OneUndoTakesBackTheWholeDragAndNothingBefore)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // An earlier, unrelated edit in its own transaction.
    undoManager().beginNewTransaction();
    setFromHost ("Osc A Gain", 0.3f);
    // The state tree, and with it the undo manager, gets parameter changes with a delay. Without
    // this wait the gain edit could be recorded together with the drag, and one undo would take
    // back both.
    ASSERT_TRUE (waitForStateToFollowParameters());
    const auto gainEdited = valueOf ("Osc A Gain");
    const auto xBefore = valueOf (padX);
    const auto yBefore = valueOf (padY);

    host->drag (pad(), { 170.0f, 20.0f }, { 60.0f, 110.0f });
    ASSERT_NE (valueOf (padX), xBefore);
    ASSERT_NE (valueOf (padY), yBefore);
    // The same wait for the drag: undoing before its values are in the tree would leave it out.
    ASSERT_TRUE (waitForStateToFollowParameters());

    ASSERT_TRUE (undoManager().undo());
    // The undone values may reach the parameters only after messages have run, so they are polled
    // for.
    ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (valueOf (padX) - xBefore) < 1.0e-6f
                                                && std::abs (valueOf (padY) - yBefore) < 1.0e-6f; }))
        << valueOf (padX) << " " << valueOf (padY);
    EXPECT_EQ (valueOf ("Osc A Gain"), gainEdited);

    // Undo moved the handle back too.
    ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (pad().getHandleCentre().x - (172.0f * xBefore + 14.0f)) < 1.0e-3f; }));
    EXPECT_NEAR (pad().getHandleCentre().y, 150.0f - (122.0f * yBefore + 14.0f), 1.0e-3f);
}

TEST_F (XYPadOnScreen, ChangesFromElsewhereWaitWhileTheHandleIsHeld)
{
    YEV_REQUIRE_TEST_DISPLAY();

    host->mouseDown (pad(), { 50.0f, 50.0f });
    host->mouseDrag (pad(), { 60.0f, 70.0f });
    const auto held = pad().getHandleCentre();
    // The drag began off the handle, so the centre sits right at the pointer. This is the position
    // that the outside change must not disturb.
    ASSERT_EQ (held, juce::Point<float> (60.0f, 70.0f));

    // A change made on the message thread reaches the pad at once.
    setFromHost (padX, 0.9f);
    EXPECT_EQ (pad().getHandleCentre(), held);
    EXPECT_EQ (handleBoundsCentre(), held.toInt());

    // On release the handle shows what the parameters hold now...
    host->mouseUp (pad(), { 60.0f, 70.0f });
    // Read without running messages first, so the release itself has to move the handle: 172 * 0.9
    // + 14 = 168.8, not the 60 where it was let go.
    EXPECT_NEAR (pad().getHandleCentre().x, 172.0f * 0.9f + 14.0f, 1.0e-3f);

    // ...and follows the next change.
    setFromHost (padX, 0.2f);
    ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (pad().getHandleCentre().x - (172.0f * 0.2f + 14.0f)) < 1.0e-3f; }));
    EXPECT_EQ (handleBoundsCentre().x, (int) (172.0f * 0.2f + 14.0f));
}

TEST_F (XYPadOnScreen, ResizingKeepsTheHandleAtTheValues)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setFromHost (padX, 0.25f);
    setFromHost (padY, 0.75f);
    // 0.25 and 0.75 are exact in binary, so plain equality works here and in the checks below.
    ASSERT_TRUE (runMessagesUntil ([&] { return pad().getCurrentX() == 0.25f && pad().getCurrentY() == 0.75f; }));

    // At 300 x 200 the handle belongs at (82, 57), and at 120 x 90 at (37, 29.5), whose integer
    // centre is (37, 29). The last size is the one the pad started with.
    for (const auto size : { juce::Point<int> (300, 200), juce::Point<int> (120, 90), juce::Point<int> (200, 150) })
    {
        pad().setSize (size.x, size.y);
        const juce::Point<float> expected { (float) (size.x - 28) * 0.25f + 14.0f,
                                            (float) size.y - ((float) (size.y - 28) * 0.75f + 14.0f) };
        EXPECT_EQ (pad().getHandleCentre(), expected) << size.toString();
        EXPECT_EQ (handleBoundsCentre(), expected.toInt()) << size.toString();
    }

    // Nothing was written on the way.
    EXPECT_EQ (valueOf (padX), 0.25f);
    EXPECT_EQ (valueOf (padY), 0.75f);
}

TEST_F (XYPadOnScreen, ASteppedAxisShowsTheStepItStoredOnRelease)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto& arpPad = page->arpPad;
    auto& intensity = parameter ("Gen Arp Intensity");

    // 176 high: the field is 148, one step of seven is 21.14 units. Release a
    // third of a step above step 4 (value 4, 3/7 up the field).
    const auto stepHeight = 148.0f / 7.0f;
    // This is about 91.52. On release the handle must drop back to the step at about 98.57, some 7
    // units below the pointer.
    const auto releaseY = 176.0f - (14.0f + 3.0f * stepHeight + stepHeight / 3.0f);
    host->drag (arpPad, { 88.0f, 100.0f }, { 88.0f, releaseY });

    const auto stored = intensity.convertFrom0to1 (intensity.getValue());
    EXPECT_EQ (stored, 4.0f);
    EXPECT_NEAR (arpPad.getHandleCentre().y, 176.0f - (14.0f + 3.0f * stepHeight), 1.0e-3f);
    // getCurrentY() speaks in the parameter's own range, here 1 to 8, while getValue() above is
    // normalised and needs converting.
    EXPECT_EQ (arpPad.getCurrentY(), 4.0f);
}

TEST_F (XYPadOnScreen, ThemesColourTheFieldAndTheHandle)
{
    YEV_REQUIRE_TEST_DISPLAY();

    for (const int theme : { 0, 1 })
    {
        applyTheme (*page, theme);
        // Theme 0 leaves the field fully transparent; theme 1 tints it with an alpha of 0x19,
        // about a tenth.
        EXPECT_EQ (pad().getBackgroundColour().getARGB(), theme == 0 ? 0x00000000u : 0x19383C3Fu);
        EXPECT_EQ (pad().getControlPoint().getColour(), ThemeColours::orangeAccent[theme]);
    }
}

TEST_F (XYPadOnScreen, APadOnUnknownParametersDoesNothing)
{
    YEV_REQUIRE_TEST_DISPLAY();

    YEV_XYPad stray (state(), "No Such X", "No Such Y");
    page->addAndMakeVisible (stray);
    // At 28 high the two margins use up the whole height, so this pad has no vertical travel at
    // all.
    stray.setBounds (10, 170, 100, 28);
    const auto transactions = undoTransactions();

    host->drag (stray, { 20.0f, 10.0f }, { 80.0f, 20.0f });
    EXPECT_FALSE (stray.getControlPoint().isDragging());
    // No new transaction means that dragging this pad adds no empty step to the user's undo
    // history.
    EXPECT_EQ (undoTransactions(), transactions);
    // The page does not own the pad, which is a local, so it is taken out before it goes out of
    // scope.
    page->removeChildComponent (&stray);
}
