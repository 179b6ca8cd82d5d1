/*
 * Checks how a table of samples becomes a drawn line with a fill, first by probing pixels, then by
 * measuring the paths. The pixel test runs its cases in both themes: each sets up a new renderer,
 * takes a snapshot and compares it with the colours that renderer reports for itself. Two later
 * tests read their tables from a real LineGenerator and feed a renderer directly or through a
 * LineEditor. Throughout, y grows downwards, so a value v lies at (1 - v) times the height.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "editor/LookAndFeel.h"
#include "editor/modulation/LineEditor.h"
#include "editor/modulation/LineRenderer.h"
#include "modulation/LineGenerator.h"
#include "support/Snapshots.h"

using namespace yev::test;

namespace
{
constexpr int width = 256;
constexpr int height = 128;

std::vector<float> constantTable (float value)
{
    return std::vector<float> (LineGenerator::tableSize, value);
}

/** Sample i is i / 2048: the straight line from 0 to 1. */
std::vector<float> rampTable()
{
    std::vector<float> t (LineGenerator::tableSize);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = (float) i / (float) t.size();
    return t;
}

// Copies the samples while holding the generator's lock. The buffer belongs to the generator's
// current table, which a later render replaces, whereas the returned vector stays valid for as
// long as the test needs it.
std::vector<float> readTable (LineGenerator& line)
{
    const juce::SpinLock::ScopedLockType sl (line.getLock());
    const auto* samples = line.getTable()->getBuffer().getReadPointer (0);
    return { samples, samples + LineGenerator::tableSize };
}

// Names the part a pixel belongs to, not a fixed colour, so one list of probes serves both themes;
// colourOf looks the colour up in the renderer under test.
enum class Expect
{
    nothing,   // transparent
    line,      // the text colour of the theme
    fill,      // the text colour at alpha 0x33
    highlight  // the orange accent
};

struct Probe
{
    juce::Point<int> at;
    Expect expected;
};

// One row of the pixel test. setUp runs after the renderer has its size and theme and before the
// snapshot, so it may use the bounds, as the clip case does.
struct RendererCase
{
    const char* name;
    std::function<void (LineRenderer&)> setUp;
    std::vector<Probe> probes;
};

juce::Colour colourOf (const LineRenderer& renderer, Expect e)
{
    switch (e)
    {
        case Expect::line: return renderer.getLineColour();
        case Expect::fill: return renderer.getFillColour();
        case Expect::highlight: return renderer.getHighlightColour();
        case Expect::nothing: break;
    }

    return juce::Colours::transparentBlack;
}

TEST (LineRenderer, DrawsTablesAsLineOverFill)
{
    const auto ramp = rampTable();

    // The returned step holds its own copy of the table, so the samples live as long as the case
    // and serve again for the second theme.
    const auto withTable = [] (std::vector<float> table, bool bipolar, bool outlineOnly)
    {
        return [table, bipolar, outlineOnly] (LineRenderer& r)
        {
            r.setTable (table.data(), (int) table.size());
            r.setBipolar (bipolar);
            if (outlineOnly)
                r.setOutlineOnly();
        };
    };

    // Probes sit mostly in the middle column. With a height of 128, zeros put the line on the last
    // row, 127, and the ramp's half-way value puts it at row 64, which is also the bipolar centre.
    // Row 96 therefore tests the fill below the centre and row 32 the fill above it.
    const int mid = width / 2;
    const RendererCase cases[] = {
        { "zeros lie along the bottom, nothing above",
          withTable (constantTable (0.0f), false, false),
          { { { mid, height - 1 }, Expect::line }, { { mid, height / 2 }, Expect::nothing }, { { mid, 4 }, Expect::nothing } } },
        { "zeros bipolar fill up to the centre line",
          withTable (constantTable (0.0f), true, false),
          { { { mid, height - 1 }, Expect::line }, { { mid, height * 3 / 4 }, Expect::fill }, { { mid, height / 4 }, Expect::nothing } } },
        { "ones lie along the top and fill everything",
          withTable (constantTable (1.0f), false, false),
          { { { mid, 0 }, Expect::line }, { { mid, height / 4 }, Expect::fill }, { { mid, height - 3 }, Expect::fill } } },
        { "ones bipolar fill the upper half",
          withTable (constantTable (1.0f), true, false),
          { { { mid, 0 }, Expect::line }, { { mid, height / 4 }, Expect::fill }, { { mid, height * 3 / 4 }, Expect::nothing } } },
        { "outline only draws the line in the highlight colour",
          withTable (ramp, false, true),
          { { { mid, height / 2 }, Expect::highlight }, { { mid, height * 3 / 4 }, Expect::nothing }, { { mid, height / 4 }, Expect::nothing } } },
        { "clip bounds round the fill's corners",
          [] (LineRenderer& r)
          {
              // This vector is gone when the lambda returns, before the snapshot is taken, so
              // drawing must not depend on the caller's samples.
              const auto ones = constantTable (1.0f);
              r.setTable (ones.data(), (int) ones.size());
              r.setClipBounds (r.getLocalBounds());
          },
          { { { 1, height - 2 }, Expect::nothing }, { { width - 2, height - 2 }, Expect::nothing }, { { mid, height - 2 }, Expect::fill } } },
        { "no table draws nothing",
          [] (LineRenderer& r) { r.clearTable(); },
          { { { mid, height / 2 }, Expect::nothing }, { { mid, height - 1 }, Expect::nothing } } },
    };

    for (int theme : { 0, 1 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " " + themeName (theme));
            LineRenderer renderer;
            renderer.setSize (width, height);
            renderer.themeChanged (theme);
            c.setUp (renderer);

            const auto shot = takeSnapshot (renderer);

            for (const auto& probe : c.probes)
                EXPECT_TRUE (hasColourAt (shot, probe.at, colourOf (renderer, probe.expected), 4))
                    << "at " << probe.at.toString();

            if (renderer.isOutlineOnly())
            {
                // Every drawn pixel is the highlight colour (edges only more transparent).
                const auto& image = shot.getImage();
                // Counted so that the colour check cannot pass on an empty image: a ramp across
                // 256 columns must give more than 256 solid pixels. Pixels with alpha up to 0x80
                // are left out as soft edges.
                int drawn = 0;

                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        if (const auto px = image.getPixelAt (x, y); px.getAlpha() > 0x80)
                        {
                            ++drawn;
                            EXPECT_TRUE (coloursMatch (px.withAlpha ((juce::uint8) 0xFF), renderer.getHighlightColour(), 24))
                                << x << "," << y << " " << toHex (px);
                        }

                EXPECT_GT (drawn, width);
            }

            if (! renderer.hasTable())
            {
                EXPECT_TRUE (shot.isBlank());
            }
        }
    }
}

TEST (LineRenderer, LastSampleLandsJustShortOfTheRightEdge)
{
    LineRenderer renderer;
    // One pixel per sample: with the width equal to the table size, sample i lands at x = i. The
    // outline ends at 2047, while the fill is carried on to the full width.
    renderer.setSize (LineGenerator::tableSize, 100);
    const auto ramp = rampTable();
    renderer.setTable (ramp.data(), (int) ramp.size());

    const auto outline = renderer.getOutlinePath().getBounds();
    EXPECT_NEAR (outline.getX(), 0.0f, 1.0e-3f);
    EXPECT_NEAR (outline.getRight(), 2047.0f, 1.0e-3f); // 2047 / 2048 of 2048
    EXPECT_NEAR (renderer.getFillPath().getBounds().getRight(), 2048.0f, 1.0e-3f);
}

TEST (LineRenderer, SnapshotOfARenderedLine)
{
    LineGenerator line;
    // Clears whatever points a new line starts with, so the four added below make up the whole
    // shape.
    line.getValueTree().removeAllChildren (nullptr);
    line.addPoint (0.0f, 0.1f, 0.0f);
    line.addPoint (0.3f, 0.9f, -4.0f);
    line.addPoint (0.7f, 0.4f, 3.0f);
    line.addPoint (1.0f, 0.1f, 0.0f);
    const auto table = readTable (line);

    for (int theme : { 0, 1 })
    {
        for (bool bipolar : { false, true })
        {
            LineRenderer renderer;
            renderer.setSize (320, 120);
            renderer.themeChanged (theme);
            renderer.setTable (table.data(), (int) table.size());
            renderer.setBipolar (bipolar);
            const auto shot = takeSnapshot (renderer);
            shot.save ("LineRenderer", bipolar ? "bipolar" : "unipolar", themeName (theme));
            EXPECT_FALSE (shot.isBlank());
            EXPECT_GT (shot.countColour ({ 0, 0, 320, 120 }, renderer.getLineColour(), 4), 300);
        }
    }
}

/** The line frees its old table on every render: the editor's renderer must
    draw the newest table after resizes and polarity changes, never an old one. */
TEST (LineRenderer, FollowsTheNewestTableAfterManyRenders)
{
    // Declared before the editor, so it is destroyed after it and the editor never refers to a
    // dead line.
    LineGenerator line;
    LineEditor editor;
    editor.setSize (300, 100);
    editor.setLineGenerator (line);

    line.setRamp();
    line.setLinearWithMidpoint();
    line.addPoint (0.25f, 0.9f, 2.0f);
    line.setTriangle();

    // The newest shape spans 0.2 to 0.6.
    line.getValueTree().removeAllChildren (nullptr);
    line.addPoint (0.0f, 0.2f, 0.0f);
    line.addPoint (0.5f, 0.6f, 0.0f);
    line.addPoint (1.0f, 0.2f, 0.0f);

    editor.setSize (400, 150);
    editor.setBipolar (true);
    editor.setBipolar (false);

    const auto& outline = editor.getRenderer().getOutlinePath();
    const auto bounds = outline.getBounds();
    // The peak of 0.6 lies at 0.4 * 150 = 60 and the ends at 0.8 * 150 = 120. Bounds from an
    // earlier shape or from the old height of 100 would miss these.
    EXPECT_NEAR (bounds.getY(), (1.0f - 0.6f) * 150.0f, 1.0f);
    EXPECT_NEAR (bounds.getBottom(), (1.0f - 0.2f) * 150.0f, 1.0f);
    EXPECT_NEAR (bounds.getRight(), 400.0f * 2047.0f / 2048.0f, 1.0e-2f);

    // The same as a renderer given a fresh copy of the newest table.
    LineRenderer fresh;
    fresh.setSize (400, 150);
    const auto table = readTable (line);
    fresh.setTable (table.data(), (int) table.size());
    EXPECT_EQ (outline.toString(), fresh.getOutlinePath().toString());
    EXPECT_EQ (editor.getRenderer().getFillPath().toString(), fresh.getFillPath().toString());

    // Bipolar fill runs to the centre line of the new size, not the bottom.
    EXPECT_TRUE (fresh.getFillPath().contains (200.0f, 130.0f));
    // At x = 200 the line is at y = 60 and the centre at 75, so y = 130 is inside the unipolar
    // fill (60 to 150) but outside the bipolar one (60 to 75). At x = 10 the line is still near y
    // = 117, so the bipolar fill hangs below the centre there and holds y = 100.
    editor.setBipolar (true);
    EXPECT_FALSE (editor.getRenderer().getFillPath().contains (200.0f, 130.0f));
    EXPECT_TRUE (editor.getRenderer().getFillPath().contains (10.0f, 100.0f));
    // The polarity was set on the editor, yet it has to arrive in the line itself.
    EXPECT_TRUE (line.isBipolar());
}

TEST (LineRenderer, ProductLookAnswersTransparentBlack)
{
    LookAndFeel look;
    LineRenderer::LookAndFeelMethods& methods = look;
    EXPECT_EQ (methods.getLineColour(), juce::Colours::transparentBlack);
}
} // namespace
