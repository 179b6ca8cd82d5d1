/*
 * Drives a LineEditor with simulated mouse input in a real window and checks what the gestures do
 * to the line behind it. A test writes points into the LineGenerator's tree, lets the editor
 * follow, sends a gesture through the WindowHost, then reads the tree back and compares it with
 * the expected points. The fixture shares one line, page and host within a test, so a test that
 * runs several cases resets the line before each. Other tests count renders, shorten the line in
 * the middle of a drag, edit the tree directly and take snapshots in both themes.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "editor/ThemeColours.h"
#include "editor/modulation/LineEditor.h"
#include "modulation/LineGenerator.h"
#include "support/ControlsFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
using PointValues = std::array<float, 3>; // x, y, power

// One pixel is 1/400 in x and 1/200 in y, with y counted upwards: pixel (100, 50) is the point
// (0.25, 0.75). The expected values below depend on this size.
constexpr int editorWidth = 400;
constexpr int editorHeight = 200;
// Wider than the 30 pixels by which the drags from the corners overshoot the editor.
constexpr int margin = 60;

/** The editor with room around it, so that drags can leave it. */
struct EditorPage : juce::Component
{
    EditorPage()
    {
        addAndMakeVisible (editor);
        editor.setBounds (margin, margin, editorWidth, editorHeight);
        setSize (editorWidth + 2 * margin, editorHeight + 2 * margin);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF17181A)); }

    LineEditor editor;
};

// Counts lineChanged() calls, which stand for renders here; polarity changes are not counted.
struct RenderCounter : LineGenerator::Listener
{
    void lineChanged() override { ++renders; }
    void polarityChanged (bool) override {}
    int renders = 0;
};

// Clears the tree first, so an attached editor passes through an empty line on the way. A point's
// power bends the segment to its right, so the last point's power shapes nothing.
void setPoints (LineGenerator& line, const std::vector<PointValues>& points)
{
    line.getValueTree().removeAllChildren (nullptr);

    for (const auto& p : points)
        line.addPoint (p[0], p[1], p[2]);
}

// Reads the tree, not the editor, so it shows what was really stored. A point without a power
// property counts as power 0.
std::vector<PointValues> pointsOf (const LineGenerator& line)
{
    std::vector<PointValues> points;

    for (const auto& child : line.getValueTree())
        points.push_back ({ (float) child[LineGeneratorIDs::x], (float) child[LineGeneratorIDs::y],
                            (float) child.getProperty (LineGeneratorIDs::power, 0.0) });

    return points;
}

::testing::AssertionResult linesMatch (const std::vector<PointValues>& actual, const std::vector<PointValues>& expected)
{
    const auto describe = [] (const std::vector<PointValues>& points)
    {
        juce::String text;
        for (const auto& p : points)
            text << "(" << p[0] << ", " << p[1] << ", " << p[2] << ") ";
        return text;
    };

    // A difference in size ends the comparison before any indexing, so expected is never read past
    // its end. The tolerance of 0.0001 is far below one pixel (0.0025 in x), so a drag that is one
    // pixel off still fails.
    auto same = actual.size() == expected.size();

    for (size_t i = 0; same && i < actual.size(); ++i)
        for (size_t k = 0; k < 3; ++k)
            same = same && std::abs (actual[i][k] - expected[i][k]) < 1.0e-4f;

    if (same)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "line " << describe (actual) << "expected " << describe (expected);
}

class LineEditorOnScreen : public ::testing::Test
{
protected:
    // Without a display, page and host stay null and editor() would dereference null. That is why
    // each test begins with YEV_REQUIRE_TEST_DISPLAY().
    void SetUp() override
    {
        if (! hasTestDisplay())
            return;

        page = std::make_unique<EditorPage>();
        applyTheme (*page, 0);
        page->editor.setLineGenerator (line);
        host = std::make_unique<WindowHost> (*page);
        ASSERT_TRUE (host->isReady());
    }

    void TearDown() override
    {
        // The host was built on a reference to the page, so it has to go first.
        host.reset();
        page.reset();
    }

    LineEditor& editor() { return page->editor; }

    // The list alternates points and power handles from left to right: entry 1 is the power handle
    // of the first segment, entry 3 that of the second. at() throws on a missing entry instead of
    // reading past the end.
    juce::Point<float> handleCentre (int entry) { return editor().getHandleRects().at ((size_t) entry).getCentre(); }

    LineGenerator line;
    std::unique_ptr<EditorPage> page;
    std::unique_ptr<WindowHost> host;
};

enum class Gesture
{
    drag,
    ctrlDrag,
    doubleClick
};

// One gesture on one starting line. The positions are editor pixels with y downwards, unlike the
// point values.
struct EditCase
{
    const char* name;
    std::vector<PointValues> points;
    // Runs once the points exist, to add one that is newer than its right-hand neighbour, so that
    // creation order and x order differ.
    std::function<void (LineGenerator&)> afterSetUp; // optional
    int fromHandle;                                    // a handle-list entry, or -1 for `from`
    juce::Point<float> from;
    // Ignored for a double-click.
    juce::Point<float> delta;
    Gesture gesture;
    std::vector<PointValues> expected;
};

TEST_F (LineEditorOnScreen, EditsAsThePointerSays)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // 400 x 200, eight columns of 50. Drags go in eight steps of whole
    // pixels: a point follows the mouse from its ring's centre, which sits
    // on whole pixels.
    const auto addHalfway = [] (LineGenerator& l) { l.addPoint (0.5f, 0.5f, 0.0f); };

    // In the first case 200 - 35 = 165 is 15 pixels past the grid line at 150, so x becomes 150 /
    // 400 = 0.375. In the second, 145 is 5 pixels short of that line and stays 145 / 400 = 0.3625.
    // Dragging an end point from 160 up by 112 gives pixel 48, so both ends get 1 - 48 / 200 =
    // 0.76. The bend's sign depends on the slope: the same drag down gives -4.5 on a falling
    // segment and +4.5 on a rising one.
    const EditCase cases[] = {
        { "ctrl-drag to three cells + 15 snaps back to the grid line",
          { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 1, 1, 0 } }, {}, -1, { 200, 100 }, { -35, 0 }, Gesture::ctrlDrag,
          { { 0, 0, 0 }, { 0.375f, 0.5f, 0 }, { 1, 1, 0 } } },
        { "ctrl-drag to three cells - 5 does not snap forward",
          { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 1, 1, 0 } }, {}, -1, { 200, 100 }, { -55, 0 }, Gesture::ctrlDrag,
          { { 0, 0, 0 }, { 0.3625f, 0.5f, 0 }, { 1, 1, 0 } } },
        { "stacked points: the front one (made last) moves",
          { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 0.52f, 0.5f, 0 }, { 1, 1, 0 } }, {}, -1, { 204, 100 }, { 0, -40 }, Gesture::drag,
          { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 0.52f, 0.7f, 0 }, { 1, 1, 0 } } },
        { "stacked points: the front one moves, though left of the other",
          { { 0, 0, 0 }, { 0.52f, 0.5f, 0 }, { 1, 1, 0 } }, addHalfway, -1, { 204, 100 }, { 0, -40 }, Gesture::drag,
          { { 0, 0, 0 }, { 0.5f, 0.7f, 0 }, { 0.52f, 0.5f, 0 }, { 1, 1, 0 } } },
        { "with the first point in the crowd the second point moves",
          { { 0, 0.5f, 0 }, { 0.05f, 0.5f, 0 }, { 1, 0.5f, 0 } }, {}, -1, { 8, 100 }, { 0, -40 }, Gesture::drag,
          { { 0, 0.5f, 0 }, { 0.05f, 0.7f, 0 }, { 1, 0.5f, 0 } } },
        { "an end point drag gives both ends one y",
          { { 0, 0.2f, 0 }, { 0.5f, 1, 0 }, { 1, 0.8f, 0 } }, {}, -1, { 0, 160 }, { 0, -112 }, Gesture::drag,
          { { 0, 0.76f, 0 }, { 0.5f, 1, 0 }, { 1, 0.76f, 0 } } },
        { "half the height down bends a falling segment by -4.5",
          { { 0, 1, 0 }, { 1, 0, 0 } }, {}, 1, {}, { 0, 100 }, Gesture::drag,
          { { 0, 1, -4.5f }, { 1, 0, 0 } } },
        { "half the height down bends a rising segment by +4.5",
          { { 0, 0, 0 }, { 1, 1, 0 } }, {}, 1, {}, { 0, 100 }, Gesture::drag,
          { { 0, 0, 4.5f }, { 1, 1, 0 } } },
        { "the power stops at -20 (up on a rising segment)",
          { { 0, 0, -18 }, { 1, 1, 0 } }, {}, 1, {}, { 0, -100 }, Gesture::drag,
          { { 0, 0, -20 }, { 1, 1, 0 } } },
        { "the power stops at +20",
          { { 0, 1, 18 }, { 1, 0, 0 } }, {}, 1, {}, { 0, -100 }, Gesture::drag,
          { { 0, 1, 20 }, { 1, 0, 0 } } },
        { "a double-click on empty space adds a point of power 1",
          { { 0, 0, 0 }, { 1, 0, 0 } }, {}, -1, { 100, 50 }, {}, Gesture::doubleClick,
          { { 0, 0, 0 }, { 0.25f, 0.75f, 1 }, { 1, 0, 0 } } },
        { "a double-click on a point of a two-point line changes nothing",
          { { 0, 0, 0 }, { 1, 1, 3 } }, {}, -1, { 2, 198 }, {}, Gesture::doubleClick,
          { { 0, 0, 0 }, { 1, 1, 3 } } },
        { "a double-click on an inner point removes it",
          { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 1, 1, 0 } }, {}, -1, { 200, 100 }, {}, Gesture::doubleClick,
          { { 0, 0, 0 }, { 1, 1, 0 } } },
        { "a double-click on a power handle straightens the segment",
          { { 0, 1, -6 }, { 1, 0, 0 } }, {}, 1, {}, {}, Gesture::doubleClick,
          { { 0, 1, 0 }, { 1, 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setPoints (line, c.points);
        if (c.afterSetUp)
            c.afterSetUp (line);

        // Fatal, because handle entries mean nothing if the editor is out of step with the tree.
        ASSERT_EQ (editor().getNumPoints(), line.getValueTree().getNumChildren());
        // Looked up only after the line is set, since a power handle's place depends on the
        // segment's shape.
        const auto from = c.fromHandle >= 0 ? handleCentre (c.fromHandle) : c.from;

        if (c.gesture == Gesture::doubleClick)
            host->doubleClick (editor(), from);
        else
            host->drag (editor(), from, from + c.delta,
                        c.gesture == Gesture::ctrlDrag ? juce::ModifierKeys::ctrlModifier : juce::ModifierKeys {});

        EXPECT_TRUE (linesMatch (pointsOf (line), c.expected));
        EXPECT_EQ (editor().getNumPoints(), line.getValueTree().getNumChildren());
    }
}

TEST_F (LineEditorOnScreen, MovingAPointRendersTheLineOnce)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setPoints (line, { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 1, 1, 0 } });
    RenderCounter counter;
    // Added after setPoints(), so that building the line is not counted.
    line.addListener (&counter);

    host->mouseDown (editor(), { 200, 100 });
    host->mouseDrag (editor(), { 220, 80 });
    // The drag changes both x and y, yet must cause one render, not one for each property.
    EXPECT_EQ (counter.renders, 1);
    host->mouseUp (editor(), { 220, 80 });
    EXPECT_TRUE (linesMatch (pointsOf (line), { { 0, 0, 0 }, { 0.55f, 0.6f, 0 }, { 1, 1, 0 } }));

    {
        // The one render already has the point at its new place.
        const juce::SpinLock::ScopedLockType sl (line.getLock());
        // The unmoved line was straight and would give about 0.55 at x = 0.55, well outside the
        // tolerance. The lock's scope ends before the next move, because a juce::SpinLock cannot
        // be taken twice by one thread.
        EXPECT_NEAR (line.getTable()->getBuffer().getSample (0, 1126), 0.6f, 0.002f);
    }

    counter.renders = 0;
    editor().getPoint (1)->setPosition (0.4f, 0.3f);
    EXPECT_EQ (counter.renders, 1);
    // 0.4 * 400 = 160 and (1 - 0.3) * 200 = 140.
    EXPECT_EQ (editor().getPoint (1)->getBounds().getCentre(), juce::Point<int> (160, 140));
    // The line outlives this local counter and must not keep a pointer to it.
    line.removeListener (&counter);
}

TEST_F (LineEditorOnScreen, ALineOfOnePointOrNoneSurvivesTheMouse)
{
    YEV_REQUIRE_TEST_DISPLAY();

    const auto pokeEverywhere = [this]
    {
        for (auto p : { juce::Point<float> { 200, 100 }, { 0, 200 }, { 100, 150 }, { 399, 0 } })
        {
            host->click (editor(), p);
            host->drag (editor(), p, p + juce::Point<float> (30, -30));
            host->drag (editor(), p, p + juce::Point<float> (-30, 30), juce::ModifierKeys::ctrlModifier);
        }
    };

    // A drag begun on a three-point line that loses its points mid-drag.
    setPoints (line, { { 0, 0, 0 }, { 0.5f, 0.5f, 0 }, { 1, 1, 0 } });
    host->mouseDown (editor(), { 200, 100 });
    // The new point sits where the grabbed one was. If the drag carried over to it, it would land
    // at (0.625, 0.75) and the check below would fail.
    setPoints (line, { { 0.5f, 0.5f, 0 } });
    host->mouseDrag (editor(), { 250, 50 });
    host->mouseUp (editor(), { 250, 50 });
    EXPECT_TRUE (linesMatch (pointsOf (line), { { 0.5f, 0.5f, 0 } }));

    for (const auto& shortLine : { std::vector<PointValues> { { 0.5f, 0.5f, 0 } }, std::vector<PointValues> {} })
    {
        SCOPED_TRACE (shortLine.size());
        setPoints (line, shortLine);
        EXPECT_TRUE (editor().getHandleRects().empty());
        // The one-point line has its point exactly here, but below two points there is nothing to
        // grab.
        EXPECT_EQ (editor().hitTestHandle ({ 200, 100 }), -1);

        pokeEverywhere();
        EXPECT_TRUE (linesMatch (pointsOf (line), shortLine));

        // A double-click still adds a point.
        host->doubleClick (editor(), { 100, 150 });
        // Pixel (100, 150) is clear of the single point at (200, 100), so the double-click adds
        // and does not remove.
        EXPECT_EQ (line.getValueTree().getNumChildren(), (int) shortLine.size() + 1);
        EXPECT_EQ (editor().getNumPoints(), (int) shortLine.size() + 1);
    }
}

TEST_F (LineEditorOnScreen, PointsFollowTheTree)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setPoints (line, { { 0, 0, 0 }, { 1, 1, 0 } });
    line.addPoint (0.75f, 0.25f, 0.0f);
    line.addPoint (0.25f, 0.5f, 0.0f);

    ASSERT_EQ (editor().getNumPoints(), 4);
    const float xs[] = { 0.0f, 0.25f, 0.75f, 1.0f };

    // The points were added as 0, 1, 0.75, 0.25, so this holds only if the editor keeps them in x
    // order.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (editor().getPoint (i)->getX(), xs[i]) << i;

    // A change from elsewhere (a patch load) re-places the ring.
    line.getValueTree().getChild (2).setProperty (LineGeneratorIDs::y, 0.5, nullptr);
    EXPECT_EQ (editor().getPoint (2)->getBounds().getCentre(), juce::Point<int> (300, 100));

    // Seven handles: four points and three power handles on the line.
    ASSERT_EQ (editor().getHandleRects().size(), 7u);
    // Points 1 and 2 now both have y = 0.5, so the segment between them is flat and its handle
    // sits midway between x = 100 and x = 300.
    EXPECT_NEAR (editor().getHandleRects()[3].getCentreX(), 200.0f, 1.0f);
    EXPECT_NEAR (editor().getHandleRects()[3].getCentreY(), 100.0f, 2.0f);
}

TEST_F (LineEditorOnScreen, SnapshotOfABentShape)
{
    YEV_REQUIRE_TEST_DISPLAY();

    setPoints (line, { { 0, 0.1f, 0 }, { 0.3f, 0.9f, -4.5f }, { 0.65f, 0.35f, 3 }, { 1, 0.1f, 0 } });

    for (int theme : { 0, 1 })
    {
        applyTheme (*page, theme);
        const auto shot = takeSnapshot (editor());
        shot.save ("LineEditor", "bent", themeName (theme));
        EXPECT_FALSE (shot.isBlank());

        // The rings in the accent colour, the handles in the text colour.
        const auto accent = ThemeColours::orangeAccent[theme];
        EXPECT_GT (shot.countColour (editor().getPoint (1)->getBounds(), accent, 8), 20);
        EXPECT_GT (shot.countColour (editor().getHandleRects()[3].toNearestInt(), ThemeColours::text[theme], 8), 20);
        // The curve falls from 0.9 to 0.35 in this stretch, so it stays clear of a pixel this near
        // the top. The background is one constant for both themes.
        EXPECT_TRUE (hasColourAt (shot, { 225, 5 }, juce::Colour (LineEditor::backgroundColour), 12)); // between grid lines
    }

    // Comes after the opaque shots, as nothing here turns it back.
    editor().setTransparent();
    for (int theme : { 0, 1 })
    {
        applyTheme (*page, theme);
        // Takes the whole page, so that the panel colour painted behind the editor is in the
        // picture.
        const auto shot = takeSnapshot (*page);
        shot.save ("LineEditor", "bent_on_panel", themeName (theme));
        EXPECT_FALSE (shot.isBlank());
    }
}
} // namespace
