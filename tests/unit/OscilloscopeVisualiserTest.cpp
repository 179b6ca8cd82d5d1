// The scope view of a modulation slot: how far its picture scrolls per
// frame, where its traces land, what its rounded outline hides, and a
// snapshot of a known trace for review.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/OscilloscopeVisualiser.h"
#include "modulation/Oscilloscope.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

namespace
{
using Visualiser = Oscilloscope::Visualiser;

constexpr int samplesPerPair = 129; // at zoom 1
const juce::Colour marker { 0xFFFF0000 };
const juce::Colour opaqueTrace { 0xFF000000 };

/** Pushes pairs whose maximum and minimum are the given values (the very
    first pair of a ring also holds the ring's start values). */
void pushPairs (Oscilloscope& scope, float maximum, float minimum, int count)
{
    std::vector<float> samples ((size_t) (samplesPerPair * count), minimum);

    for (size_t i = 0; i < samples.size(); i += samplesPerPair)
        samples[i] = maximum;

    scope.pushSamples (samples.data(), (int) samples.size());
}

/** A ring and its view of a given size, the traces opaque so that rows can
    be read exactly. */
struct ScopeView
{
    Oscilloscope ring;
    Visualiser view { &ring };

    ScopeView (int width, int height, juce::Colour trace = opaqueTrace)
    {
        view.setSize (width, height);
        view.setTraceColour (trace);
    }
};

/** The first column, from the left, whose pixel in that row has the colour;
    -1 when none has. */
int columnOf (const juce::Image& image, int row, juce::Colour colour)
{
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, row) == colour)
            return x;

    return -1;
}

/** The component painted into a cleared image: what it leaves unpainted
    stays transparent. */
juce::Image painted (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

} // namespace

TEST (OscilloscopeVisualiser, StartsOpaqueAtItsSizeWithTheDefaultColours)
{
    Oscilloscope scope;
    Visualiser view (&scope);
    EXPECT_TRUE (view.isOpaque());
    EXPECT_EQ (view.getImage().getWidth(), 1); // never smaller than 1 x 1
    EXPECT_EQ (view.getBackgroundColour().getARGB(), 0xFFCED6D9u);
    EXPECT_EQ (view.getTraceColour().getARGB(), 0x33537CA3u);

    view.setSize (120, 40);
    EXPECT_EQ (view.getImage().getBounds(), juce::Rectangle<int> (0, 0, 120, 40));
    EXPECT_EQ (view.getImage().getPixelAt (60, 20), view.getBackgroundColour());
    EXPECT_EQ (view.getClipPath().getBounds(), juce::Rectangle<float> (2.0f, 0.0f, 116.0f, 36.0f));

    juce::WeakReference<juce::Component> reference (&view);
    EXPECT_EQ (reference.get(), &view);
}

TEST (OscilloscopeVisualiser, ScrollsByTheNewPairsAtMostItsWidthCountedAroundTheRing)
{
    struct Case
    {
        const char* what;
        int pairsBefore; // pushed and shown before the marker is drawn
        int newPairs;
        int expectedMarkerColumn; // -1: scrolled out
    };

    // A 200-wide picture with a marker column at x 100.
    const Case cases[] = {
        { "no new pairs", 10, 0, 100 },
        { "a few", 10, 7, 93 },
        { "nearly all", 10, 100, 0 },
        { "more than the width", 10, 250, -1 },
        { "across the ring's end", 2040, 20, 80 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopeView scope (200, 60);
        auto& view = scope.view;

        pushPairs (scope.ring, 0.0f, 0.0f, c.pairsBefore);
        view.updateFrame();

        auto image = view.getImage();
        {
            juce::Graphics g (image);
            g.setColour (marker);
            g.fillRect (100, 0, 1, 60);
        }

        // The new pairs differ from the old ones (a flat line that stays
        // flat is still and does not scroll).
        pushPairs (scope.ring, 0.0f, -0.5f, c.newPairs);
        view.updateFrame();

        // Row 10 holds no trace (value 0 sits at rows 29 and 30).
        EXPECT_EQ (columnOf (view.getImage(), 10, marker), c.expectedMarkerColumn);

        // The freed strip on the right is background.
        if (c.newPairs > 0)
        {
            EXPECT_EQ (view.getImage().getPixelAt (199, 10), view.getBackgroundColour());
        }

        // Every frame draws the traces of the last width pairs again.
        EXPECT_EQ (view.getImage().getPixelAt (150, 29), opaqueTrace);
        EXPECT_EQ (view.getImage().getPixelAt (150, 30), opaqueTrace);
    }
}

TEST (OscilloscopeVisualiser, AFrameWithoutNewPairsRedrawsTheTracesOverAnUnmovedPicture)
{
    ScopeView scope (100, 50);
    auto& view = scope.view;
    pushPairs (scope.ring, 0.0f, 0.0f, 150);
    view.updateFrame();

    auto image = view.getImage();
    image.clear (image.getBounds(), marker);
    view.updateFrame();

    // Value 0 sits at row (50 - 8) / 2 + 4 = 25: rows 24 and 25 are the trace.
    for (const int x : { 1, 50, 98 })
    {
        EXPECT_EQ (view.getImage().getPixelAt (x, 10), marker) << x;
        EXPECT_EQ (view.getImage().getPixelAt (x, 24), opaqueTrace) << x;
        EXPECT_EQ (view.getImage().getPixelAt (x, 25), opaqueTrace) << x;
        EXPECT_EQ (view.getImage().getPixelAt (x, 26), marker) << x;
    }
}

TEST (OscilloscopeVisualiser, AStillPictureSettlesAndThenStaysUntouchedUntilItsSignalChanges)
{
    struct Case
    {
        const char* what;
        juce::Colour trace;
        bool fedWhileStill; // a resting source keeps sending its one value
    };

    // The faintest trace colour a theme uses is 0x33; 0x10 is fainter still.
    const Case cases[] = {
        { "no new pairs, trace 0x33", juce::Colour (0x33537CA3), false },
        { "the same flat line, trace 0x33", juce::Colour (0x33537CA3), true },
        { "the same flat line, trace 0x10", juce::Colour (0x106E94B8), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopeView scope (120, 60, c.trace);
        auto& view = scope.view;

        // A moving signal, then a flat line long enough to fill the picture.
        for (int frame = 0; frame < 10; ++frame)
        {
            pushPairs (scope.ring, 0.1f * (float) frame, -0.1f * (float) frame, 4);
            view.updateFrame();
        }

        pushPairs (scope.ring, 0.25f, -0.25f, 130);
        view.updateFrame();

        int frames = 0;

        for (; ! view.isSettled() && frames < 300; ++frames)
        {
            if (c.fedWhileStill)
                pushPairs (scope.ring, 0.25f, -0.25f, 4);

            view.updateFrame();
        }

        // It settles within a few seconds of frames, even the faint trace.
        ASSERT_TRUE (view.isSettled()) << frames;
        EXPECT_LT (frames, 150);

        // Settled: the flat line fills the picture, and frames leave it alone.
        const auto settled = view.getImage().createCopy();
        EXPECT_EQ (settled.getPixelAt (3, 23), settled.getPixelAt (110, 23));
        EXPECT_NE (settled.getPixelAt (60, 23), view.getBackgroundColour());

        for (int frame = 0; frame < 5; ++frame)
        {
            pushPairs (scope.ring, 0.25f, -0.25f, 4);
            view.updateFrame();
            EXPECT_TRUE (view.isSettled());
        }

        EXPECT_EQ (view.getImage().getPixelAt (60, 23), settled.getPixelAt (60, 23));

        // A changed signal scrolls in again: its new rows appear at the right.
        pushPairs (scope.ring, 1.0f, 1.0f, 6);
        view.updateFrame();
        EXPECT_FALSE (view.isSettled());
        EXPECT_NE (view.getImage().getPixelAt (118, 4), settled.getPixelAt (118, 4));
    }
}

TEST (OscilloscopeVisualiser, TracesLandOnTheirRowsAndValuesBeyondTheRangeOnTheBorderRows)
{
    struct Case
    {
        const char* what;
        bool bipolar;
        float scale;
        float maximum, minimum;
        int maxRow, minRow; // the 2-pixel strokes cover rows row - 1 and row
    };

    // Height 100: e = 92, f = 46.
    const Case cases[] = {
        { "beyond both ends, bipolar", true, 1.0f, 5.0f, -5.0f, 4, 96 },
        { "exactly at both ends, bipolar", true, 1.0f, 1.0f, -1.0f, 4, 96 },
        { "half way, bipolar", true, 1.0f, 0.5f, -0.5f, 27, 73 },
        { "half scale, bipolar", true, 0.5f, 1.0f, -1.0f, 27, 73 },
        { "unipolar", false, 1.0f, 0.5f, 0.0f, 50, 4 },
        { "unipolar beyond 1", false, 1.0f, 3.0f, 0.0f, 96, 4 },
        { "half scale, unipolar", false, 0.5f, 1.0f, 0.5f, 50, 27 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopeView scope (64, 100);
        auto& view = scope.view;
        view.setBipolar (c.bipolar);
        view.setScale (c.scale);

        pushPairs (scope.ring, c.maximum, c.minimum, 100);
        view.updateFrame();

        const auto& image = view.getImage();
        const auto background = view.getBackgroundColour();

        for (const int row : { c.maxRow, c.minRow })
        {
            EXPECT_EQ (image.getPixelAt (32, row - 2), background) << row;
            EXPECT_EQ (image.getPixelAt (32, row - 1), opaqueTrace) << row;
            EXPECT_EQ (image.getPixelAt (32, row), opaqueTrace) << row;
            EXPECT_EQ (image.getPixelAt (32, row + 1), background) << row;
        }
    }
}

TEST (OscilloscopeVisualiser, TheRoundedOutlineHidesTheCornersAndTheBottomStrip)
{
    Oscilloscope scope;
    Visualiser view (&scope);
    view.setSize (80, 40);

    const auto image = painted (view);
    const auto background = view.getBackgroundColour();

    // Inside: the picture.
    EXPECT_EQ (image.getPixelAt (40, 18), background);
    EXPECT_EQ (image.getPixelAt (2, 18), background);
    EXPECT_EQ (image.getPixelAt (77, 18), background);

    // The outline is (2, 0, 76, 36) with corners of 4: nothing drawn in the
    // two left and right columns, below row 36, or in the corners.
    const juce::Point<int> outside[] = { { 0, 0 }, { 1, 18 }, { 78, 18 }, { 79, 39 }, { 40, 36 }, { 40, 39 },
                                         { 2, 0 }, { 77, 0 }, { 2, 35 }, { 77, 35 } };

    for (const auto p : outside)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.x << ", " << p.y;
}

TEST (OscilloscopeVisualiser, ResizingRescalesTheOldPicture)
{
    Oscilloscope scope;
    Visualiser view (&scope);
    view.setSize (100, 40);

    auto image = view.getImage();
    image.clear ({ 0, 0, 50, 40 }, marker); // left half red

    view.setSize (200, 80);
    ASSERT_EQ (view.getImage().getWidth(), 200);
    EXPECT_EQ (view.getImage().getPixelAt (40, 40), marker);
    EXPECT_EQ (view.getImage().getPixelAt (160, 40), view.getBackgroundColour());
    EXPECT_EQ (view.getClipPath().getBounds(), juce::Rectangle<float> (2.0f, 0.0f, 196.0f, 76.0f));
}

TEST (OscilloscopeVisualiser, TheTimerDrawsNewPairsWithoutBeingAsked)
{
    ScopeView scope (50, 30);
    auto& view = scope.view;
    pushPairs (scope.ring, 1.0f, 1.0f, 60);

    // Value 1 sits at rows 3 and 4.
    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return view.getImage().getPixelAt (25, 4) == opaqueTrace; }, 2000));
}

TEST (OscilloscopeVisualiserSnapshot, AKnownTraceInBothThemeColours)
{
    // The modulation strips' dark and light looks: the trace in the theme's
    // blue accent on the strip background.
    struct Look
    {
        int theme;
        juce::Colour background, trace;
    };

    const Look looks[] = {
        { 0, juce::Colour (0xFF101010), juce::Colour (0xFF6E94B8) },
        { 1, juce::Colour (0xFFBFC9CD), juce::Colour (0xFF5D87AE) },
    };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.theme);
        ScopeView scope (240, 80, look.trace);
        scope.view.setBackgroundColour (look.background); // the first frame frees the whole width

        // One slow sine cycle across the picture, its band 0.2 wide.
        std::vector<float> samples;

        for (int pair = 0; pair < 240; ++pair)
        {
            const auto centre = 0.7f * std::sin (juce::MathConstants<float>::twoPi * (float) pair / 240.0f);

            for (int i = 0; i < samplesPerPair; ++i)
                samples.push_back (i == 0 ? centre + 0.1f : centre - 0.1f);
        }

        scope.ring.pushSamples (samples.data(), (int) samples.size());
        scope.view.updateFrame();

        for (const float scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (scale);
            const auto snapshot = yev::test::takeSnapshot (scope.view, scale);
            snapshot.save (yev::test::currentSuiteName(), "knownTrace", yev::test::themeName (look.theme));

            // Scaled up, the picture is resampled: colours blend a little.
            const auto tolerance = scale == 1.0f ? 0 : 12;

            EXPECT_FALSE (snapshot.isBlank());

            // Background and trace both show, the trace as two strokes across
            // the width.
            const juce::Rectangle<int> area (0, 0, 240, 80);
            EXPECT_GT (snapshot.countColour (area, look.background, tolerance), 240 * 40);
            EXPECT_GT (snapshot.countColour (area, look.trace, tolerance), 240);

            // At the sine's crest (pair 60, column 60) the upper trace sits
            // at row e - (f * 0.8 + f) + 4 = 11.2 (e = 72, f = 36).
            EXPECT_TRUE (yev::test::hasColourAt (snapshot, { 60, 11 }, look.trace, tolerance));
            EXPECT_TRUE (yev::test::hasColourAt (snapshot, { 60, 30 }, look.background, tolerance));
        }
    }
}

namespace
{
/** Counts the paints of the region it covers: a see-through child over a
    display is painted whenever any part of the display below it is. */
struct PaintCounter : juce::Component
{
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};
} // namespace

TEST (OscilloscopeVisualiserInWindow, AFeedAtRestRepaintsNothingAndAMovingOneRepaintsAgain)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // A silent source: the ring gets no new pairs, or its one value again.
    for (const bool fedWhileStill : { false, true })
    {
        SCOPED_TRACE (fedWhileStill ? "the same value again" : "no new pairs");
        ScopeView scope (160, 60, juce::Colour (0x33537CA3));
        PaintCounter counter;
        scope.view.addAndMakeVisible (counter);
        counter.setBounds (scope.view.getLocalBounds());
        yev::test::WindowHost host (scope.view);

        pushPairs (scope.ring, 0.3f, -0.3f, 200);
        const auto feedAtRest = [&]
        {
            if (fedWhileStill)
                pushPairs (scope.ring, 0.3f, -0.3f, 2);

            return scope.view.isSettled();
        };
        ASSERT_TRUE (yev::test::runMessagesUntil (feedAtRest, 10000));
        yev::test::flushMessages (100);

        // Settled: a second of frames paints nothing.
        counter.paints = 0;
        const auto end = juce::Time::getMillisecondCounter() + 1000;
        yev::test::runMessagesUntil ([&] { feedAtRest(); return juce::Time::getMillisecondCounter() > end; }, 2000);
        EXPECT_EQ (counter.paints, 0);

        // A moving signal is painted again.
        pushPairs (scope.ring, 0.9f, 0.5f, 4);
        EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return counter.paints > 0; }, 2000));
    }
}
