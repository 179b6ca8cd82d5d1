/*
 * Keeps a scale factor among an image's properties and uses it to convert between pixels and
 * design units. Sizing and drawing both read it through getDesignScale, so they agree on the
 * fallback for unmarked images.
 */
#include "bv_ImageDesignScale.h"

namespace brenvo::gui
{
namespace
{
const juce::Identifier designScaleProperty ("designScale");
}

float getDesignScale (const juce::Image& image)
{
    const auto* properties = image.getProperties();
    const auto scale = properties != nullptr ? (float) properties->getWithDefault (designScaleProperty, 1.0f) : 1.0f;
    // A zero or negative mark counts as 1, so drawImagePart can divide by the result.
    return scale > 0.0f ? scale : 1.0f;
}

void setDesignScale (juce::Image& image, float designScale)
{
    if (auto* properties = image.getProperties())
        properties->set (designScaleProperty, designScale);
}

juce::Rectangle<int> getDesignBounds (const juce::Image& image)
{
    const auto scale = getDesignScale (image);
    // A 100 x 50 pixel image with scale 2 reports 200 x 100.
    return { juce::roundToInt ((float) image.getWidth() * scale), juce::roundToInt ((float) image.getHeight() * scale) };
}

void drawImagePart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> designPart, int x, int y)
{
    if (! image.isValid() || designPart.isEmpty())
        return;

    const auto scale = getDesignScale (image);

    if (scale == 1.0f)
    {
        g.drawImageAt (image.getClippedImage (designPart), x, y);
        return;
    }

    // Under the editor's own scale of 1 / scale this lands on device pixels
    // 1:1, where the renderer blits instead of filtering.
    const auto pixels = (designPart.toFloat() / scale).getSmallestIntegerContainer();
    // The move follows the scaling, so x and y stay in design units and are not multiplied by the
    // scale.
    g.drawImageTransformed (image.getClippedImage (pixels),
                            juce::AffineTransform::scale (scale).translated ((float) x, (float) y));
}
} // namespace brenvo::gui
