#include "bv_DeviceScaledImage.h"

#include "bv_ImageDesignScale.h"

namespace brenvo::gui
{
void DeviceScaledImage::setImage (const juce::Image& newImage)
{
    if (newImage == source)
        return;

    source = newImage;
    deviceCopy = {};
}

void DeviceScaledImage::draw (juce::Graphics& g, juce::Rectangle<float> area)
{
    if (! source.isValid() || area.isEmpty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::roundToInt (area.getWidth() * scale);
    const auto height = juce::roundToInt (area.getHeight() * scale);

    if (width <= 0 || height <= 0)
        return;

    if (width == source.getWidth() && height == source.getHeight())
    {
        // Already at device size (a half-size image in a half-scale
        // editor): drawn as it is, no copy kept.
        deviceCopy = source;
        copiedScale = scale;
        copiedArea = area;
    }
    else if (! deviceCopy.isValid() || scale != copiedScale || area != copiedArea)
    {
        // Resampled from a copy with alpha, which starts cleared: an opaque
        // image would blend its edge pixels with uncleared memory.
        deviceCopy = source.convertedToFormat (juce::Image::ARGB).rescaled (width, height, juce::Graphics::highResamplingQuality);
        copiedScale = scale;
        copiedArea = area;
    }

    // Back to device pixels: the copy lands 1:1 and the renderer blits it.
    // Low quality makes it round a translation that misses a whole pixel by
    // a fraction instead of filtering every pixel again.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (area.getWidth() / (float) width, area.getHeight() / (float) height)
                        .translated (area.getX(), area.getY()));
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageAt (deviceCopy, 0, 0);
}

void DeviceScaledImageComponent::paint (juce::Graphics& g)
{
    scaled.setImage (getImage());

    if (getImage().isValid())
        scaled.draw (g, getImagePlacement().appliedTo (getDesignBounds (getImage()).toFloat(), getLocalBounds().toFloat()));
}
} // namespace brenvo::gui
