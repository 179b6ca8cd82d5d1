/*
 * Checks linear faders in two ways: by their pixels and properties without a window, and by real
 * mouse input on a page of faders in a window. In the first group a parameter is set as a host
 * would set it, the test waits where an existing slider must catch up, and a snapshot is searched
 * for colours or for runs of text. In the second, clicks and drags go to a slider and the result
 * is read back from the parameter, its gesture counts and the undo history.
 */
#include <gtest/gtest.h>

#include "editor/ThemeColours.h"
#include "editor/controls/FaderDrawing.h"
#include "editor/controls/YEV_LinearSliderLarge.h"
#include "editor/controls/YEV_LinearSliderLarge2.h"
#include "editor/controls/YEV_PadAssignableLinearSliderLarge.h"
#include "editor/controls/YEV_PadAssignableLinearSliderSmall.h"
#include "editor/controls/YEV_SliderMedium.h"
#include "editor/controls/YEV_TextSlider.h"
#include "support/ControlsFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
using LinearSliders = ControlsSuite;

/** The bounding box of the pixels that are not transparent. */
juce::Rectangle<int> drawnArea (const Snapshot& shot, juce::Rectangle<int> area)
{
    // Only pixels with alpha above 128 count, so the faint edges of glyphs do not widen the box.
    // If there are none the box stays empty, which the callers test for.
    juce::Rectangle<int> box;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (shot.colourAt (x, y).getAlpha() > 128)
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });

    return box;
}

TEST_F (LinearSliders, MediumPadAxisFaderStandsUpWhenNarrow)
{
    YEV_SliderMedium fader (state(), "Osc Pad X");
    fader.setBounds (0, 0, 24, 200);
    fader.themeChanged (0);
    EXPECT_EQ (fader.getSlider().getSliderStyle(), juce::Slider::LinearBarVertical);

    const auto colour = ThemeColours::oscPadX[0];

    // The thumb's centre stays 8 pixels clear of both ends: in a height of 200, value 1 puts it at
    // y = 8 and value 0 at y = 192. Each pass also looks at the opposite end, where the thumb must
    // not be.
    for (const auto& [value, thumbY] : { std::pair { 1.0f, 8 }, std::pair { 0.0f, 192 } })
    {
        setFromHost ("Osc Pad X", value);
        // The slider follows its parameter through the message loop, so a snapshot taken at once
        // could still show the old position.
        ASSERT_TRUE (runMessagesUntil ([&] { return fader.getSlider().getValue() == (double) value; }));
        const auto shot = takeSnapshot (fader);

        // The thumb is 12 wide at its centre, the track only 4.
        EXPECT_TRUE (coloursMatch (shot.colourAt (12 - 5, thumbY), colour, 40)) << value;
        // x = 7 is 5 pixels left of the centre: inside the 12-wide thumb (6 to 18) but outside the
        // 4-wide track (10 to 14). Without the thumb it must therefore be fully transparent.
        EXPECT_EQ (shot.colourAt (12 - 5, thumbY == 8 ? 192 : 8).getAlpha(), 0) << value;
    }

    // Half-way between the two end positions: (8 + 192) / 2 = 100.
    EXPECT_EQ (YEV_SliderMedium::MediumSliderLF::verticalThumbCentre (12.0f, 200.0f, 0.5).y, 100.0f);

    // Narrow for good: widening it again keeps the bar.
    fader.setBounds (0, 0, 200, 24);
    EXPECT_EQ (fader.getSlider().getSliderStyle(), juce::Slider::LinearBarVertical);

    // A parameter other than the four axes stays transparent.
    YEV_SliderMedium other (state(), "Detune");
    other.setBounds (0, 0, 200, 24);
    other.themeChanged (0);
    EXPECT_TRUE (takeSnapshot (other).isBlank());
}

TEST_F (LinearSliders, AxisColoursFollowTheTheme)
{
    const std::pair<const char*, ThemeColours::Pair> axes[] = { { "Osc Pad X", ThemeColours::oscPadX },
                                                                { "Osc Pad Y", ThemeColours::oscPadY },
                                                                { "Filter Pad X", ThemeColours::filterPadX },
                                                                { "Filter Pad Y", ThemeColours::filterPadY } };

    // Reads the colour from the look and feel instead of from pixels, so a mix-up of two axes or
    // of the two themes shows as a plain mismatch.
    for (const auto& [id, pair] : axes)
        for (int theme : { 0, 1 })
        {
            YEV_SliderMedium fader (state(), id);
            fader.themeChanged (theme);
            EXPECT_EQ (fader.getLookAndFeelForTests().textColour, pair[theme]) << id << theme;
        }
}

TEST (FaderAssignmentBar, SpanFromTheThumb)
{
    struct Case
    {
        float x, w, pos, amount, start, end;
    };

    // The bar runs from the thumb at pos to pos + amount * w, then is limited. Row 1: 100 + 28 =
    // 128, cut to 8 + 112 = 120. Row 2: 40 + 28 = 68. Row 3: 40 - 56 = -16, raised to 8. Row 4:
    // 100 - 11.2 = 88.8. Row 5: 200 - 50 = 150, lowered to 100. With a negative amount the thumb
    // is the end of the span, so start stays below end.
    const Case cases[] = {
        { 8.0f, 112.0f, 100.0f, 0.25f, 100.0f, 120.0f },  // stops at x + w
        { 8.0f, 112.0f, 40.0f, 0.25f, 40.0f, 68.0f },
        { 8.0f, 112.0f, 40.0f, -0.5f, 8.0f, 40.0f },      // raised to x
        { 8.0f, 112.0f, 100.0f, -0.1f, 88.8f, 100.0f },
        { 8.0f, 100.0f, 200.0f, -0.5f, 100.0f, 200.0f },  // lowered to w, as drawn
    };

    for (const auto& c : cases)
    {
        const auto span = controls::assignmentBarSpan (c.x, c.w, c.pos, c.amount);
        EXPECT_NEAR (span.getStart(), c.start, 1.0e-4f) << c.pos << " " << c.amount;
        EXPECT_NEAR (span.getEnd(), c.end, 1.0e-4f) << c.pos << " " << c.amount;
    }
}

TEST_F (LinearSliders, PadFadersDrawTheirAssignment)
{
    addMapping (oscMappings(), "Osc A Gain", 13, 0.25);
    YEV_PadAssignableLinearSliderLarge large (state(), parameters(), "Osc A Gain");
    large.setBounds (0, 0, 136, 48);
    large.themeChanged (1);
    EXPECT_EQ (large.getSlider().mappingColour, getPadSlotColour (13, 1));
    // Without snapping, a press does not move the thumb to the mouse, which is what makes drags on
    // this fader relative.
    EXPECT_FALSE (large.getSlider().getSliderSnapsToMousePosition());

    setFromHost ("Osc A Gain", 0.25f);
    // The host sends a normalised 0.25, whereas the slider holds a value in the parameter's own
    // range, so 0.25 is converted before comparing. The tolerance covers rounding in that
    // conversion.
    ASSERT_TRUE (runMessagesUntil ([&] { return std::abs (large.getSlider().getValue() - large.getSlider().proportionOfLengthToValue (0.25)) < 1.0e-3; }));
    const auto shot = takeSnapshot (large);
    // The assignment of +0.25 reaches to the right of the thumb, so 10 pixels to the right shows
    // the slot's colour, and 20 pixels to the left shows the fader's own text colour.
    const auto pos = (int) large.getSlider().getPositionOfValue (large.getSlider().getValue());
    EXPECT_TRUE (coloursMatch (shot.colourAt (pos + 10, 15), getPadSlotColour (13, 1), 30));
    EXPECT_TRUE (coloursMatch (shot.colourAt (pos - 20, 15), ThemeColours::text[1], 30));

    addMapping (filterMappings(), "Filter A Gain 2", 16);
    YEV_PadAssignableLinearSliderSmall small (state(), parameters(), "Filter A Gain 2");
    small.setBounds (0, 0, 120, 56);
    small.themeChanged (0);
    EXPECT_EQ (small.getSlider().getMappedSlot(), 16);
    EXPECT_EQ (small.getSlider().getAcceptedSlots(), (std::vector<int> { 15, 16 }));
    EXPECT_EQ (small.getSlider().mappingColour, getPadSlotColour (16, 0));
    EXPECT_FALSE (takeSnapshot (small).isBlank());
}

TEST_F (LinearSliders, TextSliderTurnsItsTextsWhenNarrow)
{
    YEV_TextSlider wide (state(), "Detune", "DETUNE", false);
    wide.setBounds (0, 0, 200, 30);
    wide.themeChanged (0);
    // Even the wide form has a vertical style: its texts lie side by side, but it is still dragged
    // up and down.
    EXPECT_EQ (wide.getSlider().getSliderStyle(), juce::Slider::LinearVertical);
    const auto wideShot = takeSnapshot (wide);
    EXPECT_FALSE (drawnArea (wideShot, { 0, 0, 90, 30 }).isEmpty());   // label at the left
    EXPECT_FALSE (drawnArea (wideShot, { 120, 0, 80, 30 }).isEmpty()); // value at the right
    const auto wideText = drawnArea (wideShot, wide.getLocalBounds());
    EXPECT_GT (wideText.getWidth(), wideText.getHeight());

    YEV_TextSlider tall (state(), "Detune", "DETUNE", true);
    tall.setBounds (0, 0, 30, 200);
    tall.themeChanged (1);
    EXPECT_EQ (tall.getSlider().getSliderStyle(), juce::Slider::LinearBarVertical);
    const auto tallText = drawnArea (takeSnapshot (tall), tall.getLocalBounds());
    ASSERT_FALSE (tallText.isEmpty());
    // Text that had stayed horizontal would give a box wider than it is high, so this ratio shows
    // that label and value were turned.
    EXPECT_GT (tallText.getHeight(), 2 * tallText.getWidth());
}

/** The runs of lines (rows when across, columns when along) that hold a
    drawn pixel, as [first, last] pairs. */
std::vector<std::pair<int, int>> inkRuns (const Snapshot& shot, int width, int height, bool rows)
{
    std::vector<std::pair<int, int>> runs;
    // Each line is scanned across until its first drawn pixel. A line joins the last run if at
    // most one blank line lies between: ink on 10 and 12 makes one run, ink on 10 and 13 makes
    // two.
    const auto lines = rows ? height : width, across = rows ? width : height;

    for (int i = 0; i < lines; ++i)
    {
        bool ink = false;
        for (int j = 0; j < across && ! ink; ++j)
            ink = shot.colourAt (rows ? j : i, rows ? i : j).getAlpha() > 128;

        if (ink && ! runs.empty() && runs.back().second >= i - 2)
            runs.back().second = i; // glyphs of one word
        else if (ink)
            runs.push_back ({ i, i });
    }
    return runs;
}

TEST_F (LinearSliders, TextSliderKeepsLabelAndValueApartInThePanelsSizes)
{
    // The sizes the Time taps and the envelope give them, with long values.
    struct Case
    {
        const char* id;
        const char* label;
        int width, height;
        float normalised;
    };
    const Case cases[] {
        { "Tap 1 Tap Level", "LEVEL", 32, 132, 0.77f },
        { "Tap 2 Delay Time", "TIME", 130, 32, 0.99f },
        { "Env A Sustain", "SUS", 132, 32, 0.9f },
        { "Env A Release", "REL", 132, 32, 1.0f },
        { "Detune", "DETUNE", 200, 30, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Set before the slider is built, so it starts out with this value and no wait is needed.
        setFromHost (c.id, c.normalised);
        YEV_TextSlider slider (state(), c.id, c.label, false);
        slider.setBounds (0, 0, c.width, c.height);
        slider.themeChanged (0);
        const auto tall = c.height > c.width;
        const auto shot = takeSnapshot (slider);

        // Along the text the label and the value both show whole: neither
        // runs off the control's ends (with our fonts "LEVEL" over a level in
        // dB once lost its first letter).
        const auto words = inkRuns (shot, c.width, c.height, tall);
        // At least two, not exactly two, because wide gaps between letters can split a word into
        // several runs.
        ASSERT_GE (words.size(), 2u);
        // Text that is cut off would have ink on the very first or last line. For the control 132
        // high, the last ink must come before row 131.
        EXPECT_GT (words.front().first, 0);
        EXPECT_LT (words.back().second, (tall ? c.height : c.width) - 1);
    }
}

TEST_F (LinearSliders, LargeFaderKeepsItsValueClearOfItsLabel)
{
    // The bend range of the control panel, every value, drawn as on screen
    // and at twice the size.
    YEV_LinearSliderLarge fader (state(), "Pitch Bend Range", "PB RANGE", juce::Colours::white);
    fader.setBounds (0, 0, 136, 176);
    fader.themeChanged (0);
    auto& slider = fader.getSlider();

    // Moved no further than it must, and still inside the control.
    const auto& label = fader.getLabel();
    EXPECT_GE (label.getY(), 42);
    EXPECT_LE (label.getY(), 50);
    EXPECT_TRUE (fader.getLocalBounds().contains (label.getBounds()));

    for (auto v = slider.getMinimum(); v <= slider.getMaximum(); v += 1.0)
    {
        // Sent synchronously, so the label and anything else listening has reacted before the
        // snapshot.
        slider.setValue (v, juce::sendNotificationSync);

        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (slider.getTextFromValue (v) + " at " + juce::String (scale));
            const auto shot = takeSnapshot (fader, scale);
            if (v == slider.getMinimum())
                shot.save (currentSuiteName(), "bendrange", themeName (0));

            // Rows from the thumb's lower edge down: the value, then the
            // label, with at least two clear rows (at this scale) between.
            const auto w = juce::roundToInt (136 * scale), h = juce::roundToInt (176 * scale);
            // At twice the size the image is 272 by 352 pixels and the cut is at row 52, leaving
            // 300 rows. The clipped image is already in real pixels, so it is wrapped with a scale
            // of 1 and scanned with the scaled sizes.
            const auto below = juce::roundToInt (26 * scale);
            const auto image = shot.getImage().getClippedImage ({ 0, below, w, h - below });
            const auto words = inkRuns (Snapshot (image, 1.0f), w, h - below, true);
            // One run would mean that value and label touch or have a single blank row between
            // them, since inkRuns joins across such a gap.
            ASSERT_EQ (words.size(), 2u) << "the value touches the label";
            EXPECT_GE (words[1].first - words[0].second, 3);
        }
    }
}

//==============================================================================
struct FaderPage : juce::Component
{
    FaderPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters&, juce::ValueTree&)
        : medium (state, "Osc Pad X"),
          large (state, "Detune", "DETUNE", juce::Colours::white),
          large2 (state, "Portamento Time", "GLIDE", juce::Colours::white),
          text (state, "Pan Spread", "SPREAD", false)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &medium, &large, &large2, &text })
            addAndMakeVisible (c);

        medium.setBounds (10, 10, 200, 24);
        large.setBounds (10, 50, 136, 74);
        large2.setBounds (10, 130, 136, 48);
        text.setBounds (10, 190, 200, 30);
        setSize (230, 230);
    }

    YEV_SliderMedium medium;
    YEV_LinearSliderLarge large;
    YEV_LinearSliderLarge2 large2;
    YEV_TextSlider text;
};

class FadersOnScreen : public ControlsOnScreen<FaderPage>
{
protected:
    // The normalised value from 0 to 1, not the value in the parameter's own range.
    float valueOf (const juce::String& id) { return parameter (id).getValue(); }

};

TEST_F (FadersOnScreen, MediumJumpsToTheClickOthersMoveRelatively)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // The pad-axis fader jumps to the clicked place.
    auto& medium = page->medium.getSlider();
    host->click (medium, { medium.getPositionOfValue (0.8), 12.0f });
    EXPECT_NEAR (valueOf ("Osc Pad X"), 0.8f, 0.02f);

    // The large fader: a click far from the thumb changes nothing...
    auto& large = page->large.getSlider();
    const auto before = valueOf ("Detune");
    host->click (large, { 120.0f, 16.0f });
    EXPECT_EQ (valueOf ("Detune"), before);

    // ...and a drag moves it by the distance dragged, wherever it starts.
    undoManager().clearUndoHistory();
    HostWatch watch (parameter ("Detune"));
    host->drag (large, { 120.0f, 16.0f }, { 140.0f, 16.0f });
    EXPECT_GT (valueOf ("Detune"), before);
    // The drag covers 20 pixels but ends near the right edge. A fader that jumped to the mouse
    // would land close to its maximum, so the upper limit tells the two kinds of movement apart.
    EXPECT_LT (valueOf ("Detune"), before + 0.5f);
    EXPECT_EQ (watch.counts().begins, 1);
    EXPECT_EQ (watch.counts().ends, 1);
    // Undo works on the state tree, which takes over parameter changes later. Without this wait
    // the drag might not be in the history yet.
    ASSERT_TRUE (waitForStateToFollowParameters());
    EXPECT_EQ (undoTransactions(), 1);
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (valueOf ("Detune"), before);

    // The text slider is dragged up and down, also relatively.
    auto& text = page->text.getSlider();
    const auto spread = valueOf ("Pan Spread");
    host->click (text, { 20.0f, 2.0f });
    EXPECT_EQ (valueOf ("Pan Spread"), spread);
    // Moving up, from y = 20 to y = 5, raises the value.
    host->drag (text, { 100.0f, 20.0f }, { 100.0f, 5.0f });
    EXPECT_GT (valueOf ("Pan Spread"), spread);
}
} // namespace
