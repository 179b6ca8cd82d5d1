/*
 * Checks how the knobs and selectors draw their values and answer clicks. The drawing tests set a
 * parameter from the host side, wait until the control's slider has followed, take a snapshot and
 * compare pixels at computed places. The click tests put a page of selectors on screen and read
 * back the parameter, its gestures and the undo history. Parameter changes reach the controls
 * through the message loop, so it has to run between a change and the check that depends on it.
 * The plain calculations for arcs, frames and texts are tested directly with numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/ThemeColours.h"
#include "editor/controls/FilmStripLookAndFeel.h"
#include "editor/controls/RingKnobDrawing.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_FilmStripSelector.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/controls/YEV_PadAssignableKnobLarge.h"
#include "editor/controls/YEV_TextSelector.h"
#include "support/AssetTables.h"
#include "support/ControlsFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
const juce::String shapeMod { "Osc A Shape Mod" };

/** The point at `radius` from the centre at `degrees` clockwise from twelve o'clock. */
juce::Point<int> onCircle (juce::Point<float> centre, float radius, float degrees)
{
    // The cosine is subtracted because y grows downwards. Angles past 360 simply go round again,
    // so 500 degrees is the same place as 140. The result is cut to whole pixels: radius 43.2 at
    // 360 degrees around (60, 52) gives (60, 8.8), thus pixel (60, 8).
    const auto t = juce::degreesToRadians (degrees);
    return juce::Point<float> (centre.x + radius * std::sin (t), centre.y - radius * std::cos (t)).toInt();
}

bool isDrawnIn (const Snapshot& shot, juce::Point<int> p, juce::Colour colour)
{
    // The wide tolerance leaves room for antialiased edges; the film-strip test, which compares
    // copied pixels, allows only 2.
    return coloursMatch (shot.colourAt (p), colour, 60);
}

class KnobsAndSelectors : public ControlsSuite
{
protected:
    void showValue (const juce::String& id, float normalised, juce::Slider& slider)
    {
        setFromHost (id, normalised);
        // Compares proportions of the slider's length, not raw values, so that it fits a parameter
        // of any range. A failed ASSERT returns from this helper only, not from the test that
        // called it.
        ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (slider.valueToProportionOfLength (slider.getValue()) - normalised) < 0.01; }));
    }
};

TEST_F (KnobsAndSelectors, RingKnobPointsFrom220To500Degrees)
{
    YEV_Knob knob (state(), shapeMod, "SHAPE", false);
    knob.setBounds (0, 0, 120, 121);
    applyTheme (knob, 1);

    const juce::Point<float> centre { 12.0f + 48.0f, 4.0f + 48.0f };
    const auto r = 44.0f;
    // 0.91 x 44 - 4 = 36.04, so the pointer's dot is looked for well inside the ring, which is
    // probed at radius 43.2.
    const auto dotDistance = 0.91f * r - 4.0f;
    const auto arc = ThemeColours::text[1];

    struct Case
    {
        float value, pointerDegrees, otherEndDegrees;
    };

    // The sweep is 280 degrees, from 220 at the lower left over the top to 500 (140) at the lower
    // right. At each end value the dot has to be at its own end, and the other end has to be fully
    // transparent.
    for (const auto& c : { Case { 0.0f, 220.0f, 500.0f }, Case { 1.0f, 500.0f, 220.0f } })
    {
        showValue (shapeMod, c.value, knob.getSlider());
        const auto shot = takeSnapshot (knob);
        EXPECT_TRUE (isDrawnIn (shot, onCircle (centre, dotDistance, c.pointerDegrees), arc)) << c.value;
        EXPECT_EQ (shot.colourAt (onCircle (centre, dotDistance, c.otherEndDegrees)).getAlpha(), 0) << c.value;
        // The ring itself runs over the whole sweep.
        EXPECT_TRUE (isDrawnIn (shot, onCircle (centre, 43.2f, 360.0f), arc));
    }

    EXPECT_FLOAT_EQ (knob.getSlider().getRotaryParameters().startAngleRadians, juce::degreesToRadians (220.0f));
    EXPECT_FLOAT_EQ (knob.getSlider().getRotaryParameters().endAngleRadians, juce::degreesToRadians (500.0f));
    EXPECT_TRUE (knob.getSlider().getRotaryParameters().stopAtEnd);
}

TEST_F (KnobsAndSelectors, AssignmentArcRunsFromThePointerByTheAmount)
{
    addMapping (oscMappings(), shapeMod, 13);
    YEV_PadAssignableKnobMedium knob (state(), parameters(), shapeMod, "SHAPE", false, false, false, false);
    knob.setBounds (0, 0, 120, 121);
    applyTheme (knob, 1);

    const juce::Point<float> ringCentre { 12.0f + 48.0f, 4.0f + 48.0f };
    const auto mapped = getPadSlotColour (13, 1);
    const auto arc = ThemeColours::text[1];

    struct Case
    {
        float pointerDegrees, amount;
        std::vector<float> mappedAngles, plainAngles;
    };

    // The arc covers amount x 280 degrees from the pointer and is cut off at the ends of the
    // sweep. From 300 with 0.5 it runs to 440, so 430 is mapped and 460 plain. From 400 it would
    // reach 540 and stops at 500; from 300 with -0.5 it would reach 160 and stops at 220.
    const Case cases[] = {
        { 300.0f, 0.5f, { 320.0f, 400.0f, 430.0f }, { 240.0f, 460.0f, 490.0f } },
        { 400.0f, 0.5f, { 420.0f, 490.0f }, { 240.0f, 380.0f } },
        { 300.0f, -0.5f, { 230.0f, 280.0f }, { 320.0f, 400.0f } },
    };

    for (const auto& c : cases)
    {
        // Child 0 is the mapping added at the top of the test; each case changes its amount in
        // place.
        oscMappings().getChild (0).setProperty ("ModAmount", c.amount, nullptr);
        // Turns the angle back into a normalised value: 300 degrees gives 80 / 280, about 0.286.
        showValue (shapeMod, (c.pointerDegrees - 220.0f) / 280.0f, knob.getSlider());
        const auto shot = takeSnapshot (knob);

        for (auto degrees : c.mappedAngles)
            EXPECT_TRUE (isDrawnIn (shot, onCircle (ringCentre, 43.2f, degrees), mapped)) << c.pointerDegrees << " " << degrees;

        for (auto degrees : c.plainAngles)
            EXPECT_TRUE (isDrawnIn (shot, onCircle (ringCentre, 43.2f, degrees), arc)) << c.pointerDegrees << " " << degrees;
    }

    // The amount scales the whole range from 3 to 8: 4 + 0.5 x 5 = 6.5. The next two would give
    // 9.5 and 1.5 and are held at the limits 8 and 3.
    EXPECT_FLOAT_EQ (controls::assignmentArcEnd (4.0f, 0.5f, 3.0f, 8.0f), 6.5f);
    EXPECT_FLOAT_EQ (controls::assignmentArcEnd (7.0f, 0.5f, 3.0f, 8.0f), 8.0f);
    EXPECT_FLOAT_EQ (controls::assignmentArcEnd (4.0f, -0.5f, 3.0f, 8.0f), 3.0f);
}

TEST_F (KnobsAndSelectors, LargeKnobLaysOutItsRingAndLabel)
{
    YEV_PadAssignableKnobLarge knob (state(), parameters(), shapeMod, "SHAPE", false, true);
    knob.setBounds (0, 0, 152, 161);
    EXPECT_EQ (knob.getSlider().getBounds(), juce::Rectangle<int> (0, 0, 152, 152));
    // The label takes the bottom 32 pixels (161 - 32 = 129) and so overlaps the lower 23 pixels of
    // the square ring area.
    EXPECT_EQ (knob.getLabel().getBounds(), juce::Rectangle<int> (0, 129, 152, 32));
    applyTheme (knob, 0);
    EXPECT_FALSE (takeSnapshot (knob).isBlank());
}

TEST_F (KnobsAndSelectors, FilmStripShowsTheFrameOfThePosition)
{
    // The position is scaled by the count less one and cut, not rounded: 0.5 x 126 = 63, and 0.99
    // x 2 = 1.98 gives frame 1. The last frame therefore shows only at the very end.
    EXPECT_EQ (FilmStripLookAndFeel::frameIndex (127, 0.5f), 63);
    EXPECT_EQ (FilmStripLookAndFeel::frameIndex (127, 1.0f), 126);
    EXPECT_EQ (FilmStripLookAndFeel::frameIndex (127, 0.0f), 0);
    EXPECT_EQ (FilmStripLookAndFeel::frameIndex (3, 0.99f), 1);

    YEV_FilmStripKnob knob (state(), "Detune", "", 0, 80, "Knobs/Detune-104x80.png", false);
    knob.setBounds (0, 0, 104, 80);
    applyTheme (knob, 0);
    ASSERT_EQ (knob.getLookAndFeelForTests().getFrameHeight(), 80);
    showValue ("Detune", 0.5f, knob.getSlider());

    const auto frame = stripFrame (builtArchiveImage (0, "Knobs/Detune-104x80.png"), 80, 63);
    // A frame from elsewhere in the strip. If it did not differ from frame 63 at the sampled
    // points, a match would not show that the right frame was drawn.
    const auto neighbour = stripFrame (builtArchiveImage (0, "Knobs/Detune-104x80.png"), 80, 40);
    const auto shot = takeSnapshot (knob);
    int same = 0, differsFromNeighbour = 0;

    for (int y = 0; y < 80; y += 4)
        for (int x = 0; x < 104; x += 4)
        {
            same += coloursMatch (shot.colourAt (x, y), frame.getPixelAt (x, y), 2) ? 1 : 0;
            differsFromNeighbour += coloursMatch (frame.getPixelAt (x, y), neighbour.getPixelAt (x, y), 2) ? 0 : 1;
        }

    // Every fourth pixel each way: 104 / 4 = 26 columns and 80 / 4 = 20 rows, all of which have to
    // match.
    EXPECT_EQ (same, 26 * 20);
    EXPECT_GT (differsFromNeighbour, 0);

    // Without a strip the knob draws nothing but stays usable.
    YEV_FilmStripKnob missing (state(), "Detune", "", 0, 80, "Knobs/NoSuchStrip.png", false);
    missing.setBounds (0, 0, 104, 80);
    applyTheme (missing, 0);
    EXPECT_TRUE (takeSnapshot (missing).isBlank());
}

TEST (TextSelectorTexts, ChoiceTextByIndex)
{
    const juce::StringArray three { "MONO", "LEGATO", "POLY" };

    struct Case
    {
        juce::StringArray texts;
        double value, start, end;
        juce::String expected;
    };

    // The value's place in the range is scaled to the last index and cut: 2.9 of 0 to 2 with three
    // texts gives index 2, POLY. A value past the range finds no text, and with no texts at all
    // the number itself is shown.
    const Case cases[] = {
        { three, 1.0, 0.0, 2.0, "LEGATO" },
        { three, 2.9, 0.0, 2.0, "POLY" },
        { three, 0.0, 0.0, 2.0, "MONO" },
        { {}, 1.0, 0.0, 2.0, "1" },
        { three, 1.0, 1.0, 1.0, "MONO" }, // an empty range shows the first text
        { three, 5.0, 0.0, 2.0, "" },
        { { "A", "B" }, 4.0, 0.0, 8.0, "A" }, // (4 - 0) x 1 / 8 in whole numbers
    };

    for (const auto& c : cases)
        EXPECT_EQ (YEV_TextSelector::TextDisplayLF::choiceText (c.texts, c.value, c.start, c.end), c.expected)
            << c.value << " " << c.start << ".." << c.end;
}

//==============================================================================
struct SelectorPage : juce::Component
{
    SelectorPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters&, juce::ValueTree&)
        : routing (state, "Filter Routing", "Switches/switch_filter_routing_112x80.png", 3, "ROUTING", false),
          prePost (state, "Gain Stage", "Switches/switch_filter_routing_112x80.png", 3, "", false),
          voiceMode (state, "Voice Mode", { "MONO", "LEGATO", "POLY" }, false)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &routing, &prePost, &voiceMode })
            addAndMakeVisible (c);

        // clickAt clicks 20 pixels below a control's top edge, so each control here has to be
        // taller than that.
        routing.setBounds (0, 0, 112, 112);
        prePost.setBounds (120, 0, 112, 112);
        voiceMode.setBounds (0, 120, 200, 40);
        setSize (240, 170);
    }

    YEV_FilmStripSelector routing, prePost;
    YEV_TextSelector voiceMode;
};

class SelectorsOnScreen : public ControlsOnScreen<SelectorPage>
{
protected:
    /** Clicks at a fraction of the control's width; returns the parameter's
        value after the posted change arrived (or the timeout). */
    float clickAt (juce::Component& control, float fractionOfWidth, const juce::String& id, float expected)
    {
        host->click (control, { fractionOfWidth * (float) control.getWidth(), 20.0f });
        // The result is not checked: after a timeout the value actually reached is returned, and
        // the caller's comparison reports it.
        runMessagesUntil ([&] { return std::abs (parameter (id).convertFrom0to1 (parameter (id).getValue()) - expected) < 1.0e-4f; }, 2000);

        // The state copies the value into its tree (and the undo history) on
        // a timer, as it does between a user's clicks.
        waitForStateToFollowParameters();
        return parameter (id).convertFrom0to1 (parameter (id).getValue());
    }

};

TEST_F (SelectorsOnScreen, ClicksStepWithWrapAsOneGestureEach)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setFromHost ("Filter Routing", 1.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return page->routing.getSlider().getValue() == 2.0; }));
    // The setup change has to reach the state before the history is cleared, or it would be
    // recorded later and counted with the clicks.
    ASSERT_TRUE (waitForStateToFollowParameters());
    undoManager().clearUndoHistory();

    HostWatch watch (parameter ("Filter Routing"));
    EXPECT_EQ (clickAt (page->routing, 0.75f, "Filter Routing", 0.0f), 0.0f); // right half at the end wraps to 0
    EXPECT_EQ (clickAt (page->routing, 0.25f, "Filter Routing", 2.0f), 2.0f); // left half at 0 wraps to the end
    EXPECT_EQ (clickAt (page->routing, 0.25f, "Filter Routing", 1.0f), 1.0f);
    // Each click has to open and close exactly one gesture, so that a host records it as one
    // change.
    EXPECT_EQ (watch.counts().begins, 3);
    EXPECT_EQ (watch.counts().ends, 3);

    ASSERT_TRUE (waitForStateToFollowParameters());
    EXPECT_EQ (undoTransactions(), 3);
    // Takes back only the last click, which went from 2 to 1.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (parameter ("Filter Routing").convertFrom0to1 (parameter ("Filter Routing").getValue()), 2.0f);
}

TEST_F (SelectorsOnScreen, TwoStateChoiceTogglesWherever)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // With two values, a step either way wraps to the other one, so two clicks on the left half go
    // to 1 and back to 0.
    EXPECT_EQ (clickAt (page->prePost, 0.2f, "Gain Stage", 1.0f), 1.0f);
    EXPECT_EQ (clickAt (page->prePost, 0.2f, "Gain Stage", 0.0f), 0.0f);
    EXPECT_EQ (clickAt (page->prePost, 0.9f, "Gain Stage", 1.0f), 1.0f);
}

TEST_F (SelectorsOnScreen, TextSelectorStepsAndIgnoresClicksWhileLearning)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // "Voice Mode" starts at POLY (2).
    EXPECT_EQ (clickAt (page->voiceMode, 0.9f, "Voice Mode", 0.0f), 0.0f);
    EXPECT_EQ (clickAt (page->voiceMode, 0.1f, "Voice Mode", 2.0f), 2.0f);

    processor().getMidiCCManager().setLearning (true);
    // 180 of 200 pixels is the right half, where a click would otherwise wrap POLY to 0.
    host->click (page->voiceMode, { 180.0f, 20.0f });
    // No change is expected, so there is no condition to wait for; messages run for a fixed time
    // in which a wrong change could still arrive.
    flushMessages (100);
    EXPECT_EQ (parameter ("Voice Mode").convertFrom0to1 (parameter ("Voice Mode").getValue()), 2.0f);

    // The film-strip selector still takes its clicks.
    EXPECT_EQ (clickAt (page->prePost, 0.5f, "Gain Stage", 1.0f), 1.0f);
}
} // namespace
