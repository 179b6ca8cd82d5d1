// Large images drawn through the editor's scale: the same picture as the
// framework's own resampling, from one copy at the device's size that is
// made again only when the scale or the image changes.

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/bv_DeviceScaledImage.h"

namespace
{
/** A page-like picture: bands and a diagonal, so resampling shows. */
juce::Image testPicture (int width, int height, juce::Colour ink)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xFF202327));
    g.setColour (ink);

    for (int y = 0; y < height; y += 24)
        g.fillRect (0, y, width, 9);

    g.drawLine (0.0f, 0.0f, (float) width, (float) height, 5.0f);
    return image;
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }
    }

    return largest;
}

juce::Image drawnAt (float scale, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image target (juce::Image::ARGB, juce::roundToInt (1000.0f * scale), juce::roundToInt (600.0f * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return target;
}
} // namespace

TEST (DeviceScaledImage, LooksLikeTheFrameworksResamplingAtTheEditorsScales)
{
    const auto picture = testPicture (1000, 600, juce::Colour (0xFFE4E8EA));
    brenvo::gui::DeviceScaledImage scaled;
    scaled.setImage (picture);

    for (const auto scale : { 0.5f, 0.35f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        const auto expected = drawnAt (scale, [&] (juce::Graphics& g) { g.drawImage (picture, { 0.0f, 0.0f, 1000.0f, 600.0f }); });
        const auto drawn = drawnAt (scale, [&] (juce::Graphics& g) { scaled.draw (g, { 0.0f, 0.0f, 1000.0f, 600.0f }); });
        EXPECT_EQ (scaled.getDeviceCopy().getWidth(), juce::roundToInt (1000.0f * scale));

        // Both filter the same source: only the filters' rounding differs.
        EXPECT_LE (largestDifference (expected, drawn), 48);
        EXPECT_EQ (drawn.getPixelAt (drawn.getWidth() / 2, 2), expected.getPixelAt (expected.getWidth() / 2, 2));
    }
}

TEST (DeviceScaledImage, ResamplesOnlyWhenTheScaleOrTheImageChanges)
{
    brenvo::gui::DeviceScaledImage scaled;
    scaled.setImage (testPicture (1000, 600, juce::Colour (0xFFE4E8EA)));
    const juce::Rectangle<float> area (0.0f, 0.0f, 1000.0f, 600.0f);

    drawnAt (0.5f, [&] (juce::Graphics& g) { scaled.draw (g, area); });
    const auto first = scaled.getDeviceCopy();

    // Repaints of small parts at the same scale reuse the copy.
    juce::Image target (juce::Image::ARGB, 500, 300, true);
    {
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (0.5f));
        g.reduceClipRegion (100, 100, 40, 30);
        scaled.draw (g, area);
    }
    EXPECT_TRUE (scaled.getDeviceCopy() == first);

    drawnAt (0.75f, [&] (juce::Graphics& g) { scaled.draw (g, area); });
    EXPECT_FALSE (scaled.getDeviceCopy() == first);
    EXPECT_EQ (scaled.getDeviceCopy().getWidth(), 750);

    // A new image (a theme change) is drawn, not the old copy.
    scaled.setImage (testPicture (1000, 600, juce::Colour (0xFF2D6BD0)));
    const auto drawn = drawnAt (0.75f, [&] (juce::Graphics& g) { scaled.draw (g, area); });
    EXPECT_GT (drawn.getPixelAt (300, 2).getBlue(), 150);
}
