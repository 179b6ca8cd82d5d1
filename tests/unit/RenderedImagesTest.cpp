/*
 * Inspects the pixels of built theme images, in both themes, to see that they show what the
 * controls mean. Small helpers count, compare and weigh pixels, and the tests apply them to single
 * frames cut from vertical strips or to points on the page backgrounds. Knob strips are picked
 * from the image manifest by kind, while selectors, meters and backgrounds are named by path.
 * Images are checked for validity before their pixels are read, because missing images could
 * otherwise compare as equal.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "editor/ThemeColours.h"
#include "editor/YEV_GUI_V2.h"
#include "support/AssetTables.h"

using namespace yev::test;

namespace
{
// Compares red, green and blue separately and ignores alpha, so callers test opacity themselves.
// With tolerance 10, a channel of 200 matches 210 but not 211.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& matches)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (matches (image.getPixelAt (x, y)))
                ++count;

    return count;
}

// The size check comes first because the loops index both images by the size of a. Two null images
// have equal, empty bounds and count as the same, so callers must check validity beforehand.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The weights add up to 1, so black gives 0 and white gives 1, and the limits in the tests are
// fractions of white.
float luminance (juce::Colour c)
{
    return (0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue());
}

// Returns null when no entry has this path; the caller has to check before dereferencing.
const juce::var* findImage (const juce::String& path)
{
    for (const auto& entry : manifestList ("images"))
        if (entry["path"].toString() == path)
            return &entry;

    return nullptr;
}

// The ASSERT macros return from this helper only, so after a failure the calling test goes on with
// its next strip.
void expectFramesPairwiseDifferent (const juce::String& path, std::initializer_list<int> frames)
{
    const auto* entry = findImage (path);
    ASSERT_NE (entry, nullptr) << path;
    const auto frameHeight = (int) (*entry)["frameHeight"];

    for (int theme = 0; theme < 2; ++theme)
    {
        const auto strip = builtArchiveImage (theme, path);
        ASSERT_TRUE (strip.isValid()) << path;

        for (auto a : frames)
        {
            for (auto b : frames)
            {
                // Takes each pair once and skips a frame against itself: frames 0, 63 and 126 give
                // three comparisons, nine frames give 36.
                if (a < b)
                {
                    EXPECT_FALSE (samePixels (stripFrame (strip, frameHeight, a), stripFrame (strip, frameHeight, b)))
                        << themeFolder (theme) << "/" << path << " frames " << a << " and " << b;
                }
            }
        }
    }
}

/** The value arc is drawn in the knob's label colour. */
juce::Colour arcColour (int colourIndex, int theme)
{
    // The order must match the colourIndex numbering in the manifest, and the index must be 0, 1
    // or 2.
    const ThemeColours::Pair pairs[] { ThemeColours::text, ThemeColours::blueAccent, ThemeColours::textAlt };
    return pairs[colourIndex][theme];
}
} // namespace

TEST (RenderedImages, KnobStripsFillTheirValueArcAsTheyTurn)
{
    // Counts the knobs that were examined. Without the check at the end, a manifest with no
    // matching entries would pass with nothing tested.
    int strips = 0;

    for (const auto& entry : manifestList ("images"))
    {
        if (entry["kind"].toString() != "knob")
            continue;

        ++strips;
        const auto path = entry["path"].toString();
        // The loops below rely on frames 0 to 126, with 63 as the exact middle.
        ASSERT_EQ ((int) entry["frames"], 127) << path;
        const auto bipolar = (bool) entry["bipolar"];

        for (int theme = 0; theme < 2; ++theme)
        {
            const auto strip = builtArchiveImage (theme, path);
            ASSERT_TRUE (strip.isValid()) << path;
            const auto colour = arcColour ((int) entry["colourIndex"], theme);
            std::vector<int> arc;

            // Counts nearly opaque pixels close to the arc colour, which leaves out the faint,
            // blended edge pixels. The count stands for the length of the arc in that frame.
            for (int frame = 0; frame < 127; ++frame)
                arc.push_back (countPixels (stripFrame (strip, (int) entry["frameHeight"], frame),
                                            [colour] (juce::Colour c) { return c.getAlpha() >= 230 && near (c, colour, 10); }));

            const auto where = themeFolder (theme) + "/" + path;

            if (bipolar)
            {
                // The arc grows with the distance from the middle, either way.
                for (int frame = 64; frame < 127; ++frame)
                    EXPECT_GE (arc[(size_t) frame], arc[(size_t) frame - 1]) << where << " frame " << frame;

                // Walks down from the middle and compares each frame with its neighbour nearer to
                // 63, so the counts must not shrink towards frame 0 either.
                for (int frame = 62; frame >= 0; --frame)
                    EXPECT_GE (arc[(size_t) frame], arc[(size_t) frame + 1]) << where << " frame " << frame;

                // Equal neighbours pass the loops above, so an arc that never changed would too.
                // The margin of 100 pixels at both ends demands real growth.
                EXPECT_GT (arc[0], arc[63] + 100) << where;
                EXPECT_GT (arc[126], arc[63] + 100) << where;
            }
            else
            {
                for (int frame = 1; frame < 127; ++frame)
                    EXPECT_GE (arc[(size_t) frame], arc[(size_t) frame - 1]) << where << " frame " << frame;

                // The same guard for a knob that fills from one end, with a larger margin because
                // the arc grows over the whole travel.
                EXPECT_GT (arc[126], arc[0] + 200) << where;
            }
        }
    }

    EXPECT_EQ (strips, 11);
}

TEST (RenderedImages, SelectorFramesReadApart)
{
    // Only the listed frames are compared, so other frames in a strip may look alike without
    // failing.
    expectFramesPairwiseDifferent ("Knobs/FilterMode-72x40.png", { 0, 63, 126 });
    expectFramesPairwiseDifferent ("Menus/noise_type_104x80.png", { 0, 1, 2, 3, 4, 5, 6, 7, 8 });
    expectFramesPairwiseDifferent ("Switches/switch_filter_routing_112x80.png", { 0, 1, 2 });
    expectFramesPairwiseDifferent ("Buttons/button_arp_spark_32x32.png", { 0, 3 });
}

TEST (RenderedImages, MetersLightFromSilenceToFull)
{
    for (const auto* path : { "Misc/VUMeterL-24x88.png", "Misc/VUMeterR-24x88.png" })
    {
        for (int theme = 0; theme < 2; ++theme)
        {
            const auto strip = builtArchiveImage (theme, path);
            ASSERT_TRUE (strip.isValid()) << path;
            const juce::Colour lights[] { styleColour (theme, "meterLow"), styleColour (theme, "meterMid"), styleColour (theme, "meterHigh") };
            // A pixel is lit when it is mostly opaque and within 6 per channel of one of the
            // theme's three meter colours. Unlit segments must stay outside that distance, or
            // frame 0 would not count zero.
            const auto isLit = [&lights] (juce::Colour c)
            { return c.getAlpha() > 200 && std::any_of (std::begin (lights), std::end (lights), [c] (auto l) { return near (c, l, 6); }); };

            int previous = -1;

            for (int frame = 0; frame < 37; ++frame)
            {
                const auto lit = countPixels (stripFrame (strip, 88, frame), isLit);

                if (frame == 0)
                {
                    EXPECT_EQ (lit, 0) << path;
                }
                else
                {
                    EXPECT_GE (lit, previous) << path << " frame " << frame;
                }

                previous = lit;
            }

            // After the loop, previous holds the count of frame 36, the fullest one. The minimum
            // matters because a meter that stayed dark would satisfy the checks inside the loop.
            EXPECT_GT (previous, 200) << path;
        }
    }
}

TEST (RenderedImages, PageBackgroundsPutAPlateUnderEveryPanel)
{
    // The page's rectangles of the twelve panels (the modulation panel collapsed).
    const auto& panels = YEV_GUI_V2::designAreas;

    for (int theme = 0; theme < 2; ++theme)
    {
        const auto page = builtArchiveImage (theme, "Backgrounds/MainBackground_2600x1818.png");
        const auto cropped = builtArchiveImage (theme, "Backgrounds/MainBackgroundCropped_2600x1092.png");
        ASSERT_TRUE (page.isValid() && cropped.isValid());

        // This point must stay outside the panels, since it is the reference colour that each
        // plate has to differ from.
        const auto gap = page.getPixelAt (1048, 400); // between the oscillators and the mixer

        for (const auto& panel : panels)
        {
            // Samples the horizontal centre, three quarters of the way down: a panel at y 100 with
            // height 200 is read at y 250.
            const auto inside = page.getPixelAt (panel.getCentreX(), panel.getY() + panel.getHeight() * 3 / 4);
            EXPECT_NE (inside, gap) << themeFolder (theme) << " panel at " << panel.toString();

            // In the light theme, panels from y 1096 down must be dark and those above it bright.
            // Theme 0 is held only to the difference from the gap.
            if (theme == 1 && panel.getY() >= 1096)
            {
                EXPECT_LT (luminance (inside), 0.3f) << "light theme effect row at " << panel.toString();
            }
            else if (theme == 1)
            {
                EXPECT_GT (luminance (inside), 0.6f) << "light theme plate at " << panel.toString();
            }
        }

        // The cropped background must equal the top 1092 rows of the full page, size included, so
        // a change to one image has to be made in the other.
        EXPECT_TRUE (samePixels (cropped, page.getClippedImage ({ 0, 0, 2600, 1092 }))) << themeFolder (theme);
    }
}
