/*
 * Renders a component to an image off-screen and answers colour questions about it in the
 * component's own coordinates. takeSnapshot stores the image together with the scale it was drawn
 * at, and colourAt and countColour multiply by that scale before they touch a pixel. hasColourAt
 * builds on colourAt and coloursMatch, while save writes the image as a PNG and reports trouble as
 * a non-fatal test failure.
 */
#include "Snapshots.h"

#include <cstdlib>
#include <set>

namespace yev::test
{
juce::File snapshotFolder()
{
    return juce::File (YEV_SNAPSHOT_DIR);
}

juce::String themeName (int theme)
{
    if (theme == 0)
        return "dark";

    if (theme == 1)
        return "light";

    return "theme" + juce::String (theme);
}

Snapshot::Snapshot (juce::Image imageToUse, float scaleUsed)
    : image (std::move (imageToUse)), scale (scaleUsed)
{
}

juce::Colour Snapshot::colourAt (juce::Point<int> componentPoint) const
{
    // At scale 2 the point (5, 3) reads pixel (10, 6), the top-left of its four; at 1.5 an x of 3
    // gives 4.5, hence 4.
    const auto x = (int) std::floor ((float) componentPoint.x * scale);
    const auto y = (int) std::floor ((float) componentPoint.y * scale);

    if (! image.isValid() || ! image.getBounds().contains (x, y))
        return juce::Colours::transparentBlack;

    return image.getPixelAt (x, y);
}

int Snapshot::countColour (juce::Rectangle<int> componentArea, juce::Colour colour, int tolerance) const
{
    if (! image.isValid())
        return 0;

    // Rounds the scaled area outwards, so partly covered pixels count too: at scale 1.5, x from 1
    // to 4 becomes 1.5 to 6 and is read as 1 to 6. Clipping keeps the loops inside the bitmap.
    const auto area = componentArea.toFloat()
                          .transformedBy (juce::AffineTransform::scale (scale))
                          .getSmallestIntegerContainer()
                          .getIntersection (image.getBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (coloursMatch (pixels.getPixelColour (x, y), colour, tolerance))
                ++count;

    return count;
}

bool Snapshot::isBlank() const
{
    // Two is enough to decide, so the scan stops at the second colour; an invalid image counts 0
    // and is blank.
    return countDistinctColours (2) <= 1;
}

int Snapshot::countDistinctColours (int limit) const
{
    if (! image.isValid())
        return 0;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    std::set<juce::uint32> seen;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            seen.insert (pixels.getPixelColour (x, y).getARGB());

            if ((int) seen.size() >= limit)
                return limit;
        }

    return (int) seen.size();
}

juce::File Snapshot::save (const juce::String& suite, const juce::String& name, const juce::String& theme) const
{
    // A whole scale is written without decimals, others with two: 2 gives 2x, 1.5 gives 1.50x.
    const auto scaleText = juce::String (scale, scale == std::floor (scale) ? 0 : 2) + "x";
    const auto file = snapshotFolder().getChildFile (suite).getChildFile (name + "_" + theme + "_" + scaleText + ".png");

    if (! file.getParentDirectory().createDirectory())
    {
        ADD_FAILURE() << "cannot create " << file.getParentDirectory().getFullPathName();
        return file;
    }

    // FileOutputStream appends to an existing file, so a picture from an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        ADD_FAILURE() << "cannot write the snapshot " << file.getFullPathName();

    return file;
}

Snapshot takeSnapshot (juce::Component& component, float scale)
{
    return { component.createComponentSnapshot (component.getLocalBounds(), true, scale), scale };
}

juce::String currentSuiteName()
{
    // Null while no test is running, for instance in SetUpTestSuite.
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        return info->test_suite_name();

    return "NoSuite";
}

bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
           && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
           && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

juce::String toHex (juce::Colour c)
{
    // Padding restores the leading zeros lost when alpha is small: 0x00102030 converts to 102030,
    // then to 00102030.
    return "0x" + juce::String::toHexString ((juce::int64) c.getARGB()).paddedLeft ('0', 8).toUpperCase();
}

::testing::AssertionResult hasColourAt (const Snapshot& snapshot, juce::Point<int> componentPoint, juce::Colour expected,
                                        int tolerance)
{
    const auto actual = snapshot.colourAt (componentPoint);

    if (coloursMatch (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "at (" << componentPoint.x << ", " << componentPoint.y << ") the colour is "
                                         << toHex (actual) << ", expected " << toHex (expected) << " (tolerance "
                                         << tolerance << ")";
}
} // namespace yev::test
