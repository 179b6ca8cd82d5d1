/*
 * Drives the transform curve editors and the key-tracking centre selector with mouse events in a
 * window, then reads the results from the value trees behind them. The curves and the centre
 * belong to the suite's processor and not to the page, so the fixture puts them into a known state
 * before and after each test. The page is built on those trees, and the window host on the page,
 * so they are taken down in the reverse order. Edits must stay out of the undo history. The last
 * test renders the page in two themes and looks for the expected colours.
 */
#include <gtest/gtest.h>

#include <memory>

#include "editor/ThemeColours.h"
#include "editor/modulation/ModTransformComponent.h"
#include "editor/modulation/YEV_KeytrackCentreSlider.h"
#include "modulation/ModulatorIDs.h"
#include "modulation/Modulators.h"
#include "support/ControlsFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
// The drags below are measured against this side length: 52 px is half the height and 104 px the
// whole.
constexpr int editorSize = 104;

/** The settings view's curve editors and centre selector at their strip
    sizes, with room around them for drags that leave them. */
struct TransformPage : juce::Component
{
    TransformPage (plugin::Modulators& modulators, juce::ValueTree& treeWithoutCentre)
        : modWheel (modulators.getTransform (0)),
          keytrack (modulators.getTransform (1)),
          centre (modulators.getKeytrackTree()),
          bareCentre (treeWithoutCentre)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &modWheel, &keytrack, &centre, &bareCentre })
            addAndMakeVisible (c);

        // The margins are 40 px all round: the right column ends at 200 + 104 = 304 of 344, the
        // lower row at 170 + 26 = 196 of 236.
        modWheel.setBounds (40, 40, editorSize, editorSize);
        keytrack.setBounds (200, 40, editorSize, editorSize);
        bareCentre.setBounds (40, 170, editorSize, 26);
        centre.setBounds (200, 170, editorSize, 26);
        setSize (344, 236);
    }

    void paint (juce::Graphics& g) override { g.fillAll (background); }

    // Read only by paint(); the snapshot test replaces it for each theme before it takes the
    // picture.
    juce::Colour background { 0xFF101010 };
    ModTransformComponent modWheel;
    KeytrackTransformComponent keytrack;
    YEV_KeytrackCentreSlider centre, bareCentre;
};

class TransformEditors : public ControlsSuite
{
protected:
    // The curves and the centre are reset before the display check. Without a display the page and
    // the host stay null, so a test has to start with the display requirement before it touches
    // either.
    void SetUp() override
    {
        ControlsSuite::SetUp();
        modWheelCurve().setLinear();
        keytrackCurve().setRamp();
        keytrackTree().setProperty (ModulatorIDs::centre, 60.0, nullptr);

        if (! hasTestDisplay())
            return;

        page = std::make_unique<TransformPage> (processor().getModulators(), treeWithoutCentre);
        applyTheme (*page, 0);
        host = std::make_unique<WindowHost> (*page);
        ASSERT_TRUE (host->isReady());
    }

    // The host was built on the page and goes first. Both resets do nothing when no display was
    // there and the pointers are null.
    void TearDown() override
    {
        host.reset();
        page.reset();
        modWheelCurve().setLinear();
        keytrackCurve().setRamp();
        keytrackTree().setProperty (ModulatorIDs::centre, 60.0, nullptr);
    }

    static LineGenerator& modWheelCurve() { return processor().getModulators().getTransform (0).getCurve(); }
    static LineGenerator& keytrackCurve() { return processor().getModulators().getTransform (1).getCurve(); }
    static juce::ValueTree& keytrackTree() { return processor().getModulators().getKeytrackTree(); }

    // A child index out of range gives an invalid tree and so reads as 0. An expected 0 therefore
    // doesn't prove that the point exists; check the number of children as well.
    static float pointValue (LineGenerator& line, int index, const juce::Identifier& id)
    {
        return (float) line.getValueTree().getChild (index).getProperty (id, 0.0);
    }

    // Looks at the whole undo history as well as the transaction in progress, so it is meaningful
    // only if the history was empty when the test began.
    static ::testing::AssertionResult nothingToUndo()
    {
        if (undoManager().canUndo() || undoManager().getNumActionsInCurrentTransaction() != 0)
            return ::testing::AssertionFailure() << "the edit went into the undo history";

        return ::testing::AssertionSuccess();
    }

    // Has the key-tracking type but no centre property. It is declared before the page and so
    // outlives the selector built on it.
    juce::ValueTree treeWithoutCentre { ModulatorIDs::keytrack };
    std::unique_ptr<TransformPage> page;
    std::unique_ptr<WindowHost> host;
};

TEST_F (TransformEditors, DragBendsTheCurveAndDoubleClickStraightensIt)
{
    YEV_REQUIRE_TEST_DISPLAY();

    struct Case
    {
        const char* name;
        float firstY, secondY, startPower, dragY, power;
    };

    // Half the height is worth 4.5 of power, and its sign depends on whether the curve rises or
    // falls. In the limit cases 18 + 4.5 would be 22.5, and -18 - 4.5 would be -22.5, so the
    // result must stop at 20 or -20.
    const Case cases[] = {
        { "half the height down on a falling curve", 1.0f, 0.0f, 0.0f, 52.0f, -4.5f },
        { "half the height down on a rising curve", 0.0f, 1.0f, 0.0f, 52.0f, 4.5f },
        { "up on a falling curve stops at 20", 1.0f, 0.0f, 18.0f, -52.0f, 20.0f },
        { "down on a falling curve stops at -20", 1.0f, 0.0f, -18.0f, 52.0f, -20.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& tree = modWheelCurve().getValueTree();
        // The old points go first, as addPoint() would otherwise add to them and child 0 would not
        // be the point under test.
        tree.removeAllChildren (nullptr);
        modWheelCurve().addPoint (0.0f, c.firstY, c.startPower);
        modWheelCurve().addPoint (1.0f, c.secondY, 0.0f);

        // Anywhere in the editor: the drag needs no handle.
        const juce::Point<float> from { 30.0f, c.dragY > 0 ? 20.0f : 90.0f };
        // Both drags stay inside the editor, from 20 to 72 or from 90 to 38. The 10 px sideways
        // must not affect the power.
        host->drag (page->modWheel, from, from + juce::Point<float> (10.0f, c.dragY));
        EXPECT_NEAR (pointValue (modWheelCurve(), 0, LineGeneratorIDs::power), c.power, 1.0e-4f);

        host->doubleClick (page->modWheel, { 60.0f, 60.0f });
        EXPECT_EQ (pointValue (modWheelCurve(), 0, LineGeneratorIDs::power), 0.0f);
        // Shows that the double-click neither added nor removed a point.
        EXPECT_EQ (modWheelCurve().getValueTree().getNumChildren(), 2);
    }

    EXPECT_TRUE (nothingToUndo());

    // A curve of four points from a patch still shows no rings to grab.
    modWheelCurve().setRamp();
    ASSERT_EQ (page->modWheel.getNumPoints(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (page->modWheel.getPoint (i)->isVisible()) << i;
}

TEST_F (TransformEditors, KeytrackDragSpreadsOrGathersTheInnerPoints)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Reads the tree afresh at each call, so it can be used before and after an edit.
    const auto innerXs = [] {
        return std::make_pair (pointValue (keytrackCurve(), 1, LineGeneratorIDs::x),
                               pointValue (keytrackCurve(), 2, LineGeneratorIDs::x));
    };

    // Up by the whole height: out to the ends.
    host->drag (page->keytrack, { 52.0f, 103.0f }, { 52.0f, -1.0f });
    // The travel is 103 - (-1) = 104 px, so the drag has to go on working after the pointer has
    // left the editor at the top.
    EXPECT_EQ (innerXs(), std::make_pair (0.0f, 1.0f));

    // Down by the whole height: both to the middle.
    keytrackCurve().setRamp();
    // Starts from the ramp again, since the previous drag left the points at the ends.
    host->drag (page->keytrack, { 52.0f, 0.0f }, { 52.0f, 104.0f });
    EXPECT_EQ (innerXs(), std::make_pair (0.5f, 0.5f));

    // A double-click spreads them by the pressed height's share.
    host->doubleClick (page->keytrack, { 52.0f, 26.0f });
    // The press at 26 of 104 px is a quarter of the height, which puts the inner points a quarter
    // in from each end, at 0.25 and 0.75.
    EXPECT_NEAR (innerXs().first, 0.25f, 1.0e-6f);
    EXPECT_NEAR (innerXs().second, 0.75f, 1.0e-6f);

    // The ends and the inner points' y stay as they were.
    const float ys[] = { 0.0f, 0.0f, 1.0f, 1.0f };
    const float xs[] = { 0.0f, 0.25f, 0.75f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (pointValue (keytrackCurve(), i, LineGeneratorIDs::x), xs[i], 1.0e-6f) << i;
        EXPECT_EQ (pointValue (keytrackCurve(), i, LineGeneratorIDs::y), ys[i]) << i;
    }

    // A line of two points has no inner points to move.
    keytrackCurve().setLinear();
    // Here index 1 is the end point, so moving it as if it were an inner point would pull the
    // curve's end away from 1.
    host->drag (page->keytrack, { 52.0f, 100.0f }, { 52.0f, 10.0f });
    EXPECT_EQ (pointValue (keytrackCurve(), 0, LineGeneratorIDs::x), 0.0f);
    EXPECT_EQ (pointValue (keytrackCurve(), 1, LineGeneratorIDs::x), 1.0f);

    EXPECT_TRUE (nothingToUndo());
}

TEST_F (TransformEditors, CentreSelectorStepsWrapsAndResets)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto& centre = page->centre;
    // Goes through the selector's value and its text conversion, while storedCentre reads the
    // tree, so the two together show that both sides agree.
    const auto shown = [&centre] { return centre.getTextFromValue (centre.getValue()); };
    const auto storedCentre = [] { return (double) keytrackTree()[ModulatorIDs::centre]; };
    const juce::Point<float> right { 90.0f, 13.0f }, left { 14.0f, 13.0f };

    // Note 60 is 5 * 12 + 0, a C, and octaves count from -2, which gives C3. In the same way 127
    // is 10 * 12 + 7, a G in octave 8.
    EXPECT_EQ (shown(), "C3");

    keytrackTree().setProperty (ModulatorIDs::centre, 127.0, nullptr);
    EXPECT_EQ (shown(), "G8");
    // One step up from 127 wraps to 0 and one step down from 0 wraps back to 127; the next step
    // down is an ordinary one to 126, F#8.
    host->click (centre, right);
    EXPECT_EQ (shown(), "C-2");
    EXPECT_EQ (storedCentre(), 0.0);
    host->click (centre, left);
    EXPECT_EQ (shown(), "G8");
    EXPECT_EQ (storedCentre(), 127.0);
    host->click (centre, left);
    EXPECT_EQ (shown(), "F#8");

    // The double-click lands where a single click steps the note, yet the result must be exactly
    // 60 and not a neighbour of it.
    host->doubleClick (centre, right);
    EXPECT_EQ (shown(), "C3");
    EXPECT_EQ (storedCentre(), 60.0);

    // A tree without "centre" is centre 0 to the engine, and stays without it.
    EXPECT_EQ (page->bareCentre.getTextFromValue (page->bareCentre.getValue()), "C-2");
    EXPECT_FALSE (treeWithoutCentre.hasProperty (ModulatorIDs::centre));

    EXPECT_EQ (centre.getTooltip(), "Centre");
    // 200 lies outside the notes 0 to 127, so the text falls back to the plain number.
    EXPECT_EQ (centre.getTextFromValue (200.0), "200");
    EXPECT_TRUE (nothingToUndo());
}

TEST_F (TransformEditors, SnapshotsInBothThemes)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // Bends the curve through the tree, without an undo manager, so that the picture shows more
    // than a straight line.
    modWheelCurve().getValueTree().getChild (0).setProperty (LineGeneratorIDs::power, -4.5, nullptr);
    // The order must match the theme index used below: 0 is dark, 1 is light.
    const juce::Colour backgrounds[] = { juce::Colour (ThemeColours::modStripBackground.dark),
                                         juce::Colour (ThemeColours::modStripBackground.light) };

    for (int theme : { 0, 1 })
    {
        page->background = backgrounds[theme];
        applyTheme (*page, theme);
        const auto shot = takeSnapshot (*page);
        // Saved before the checks, so the picture is there to look at when one of them fails.
        shot.save ("TransformEditors", "editors", themeName (theme));
        EXPECT_FALSE (shot.isBlank());

        const auto accent = ThemeColours::orangeAccent[theme];
        const auto text = ThemeColours::text[theme];

        // The bent curve in the accent colour, the frame in the text colour.
        EXPECT_GT (shot.countColour (page->modWheel.getBounds().reduced (6), accent, 8), 100);
        // 52 is the middle of the 104 px wide top edge, and 2 px down is where the frame is
        // expected.
        EXPECT_TRUE (hasColourAt (shot, page->modWheel.getBounds().getTopLeft() + juce::Point<int> (52, 2), text, 16));

        // The key-tracking centre dot.
        EXPECT_TRUE (hasColourAt (shot, page->keytrack.getBounds().getCentre(), accent, 8));

        // The note name and the arrows in the text colour.
        EXPECT_GT (shot.countColour (page->centre.getBounds(), text, 8), 60);
        // Keeps only the leftmost 26 px, a square at the selector's height, so the left arrow is
        // counted apart from the rest.
        EXPECT_GT (shot.countColour (page->centre.getBounds().withWidth (26), text, 8), 20);
    }
}
} // namespace
