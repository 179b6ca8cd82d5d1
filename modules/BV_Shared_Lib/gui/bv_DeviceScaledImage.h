#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Draws a large image (a page background, a shadow) that a scaled editor
    shows smaller than its pixels, without resampling it at every paint.

    The editor is drawn through a scaling transform, so a plain drawImage
    filters every source pixel under each repainted rectangle, again for each
    small display that repaints above it. This keeps one copy resampled to
    the device pixels of the last paint and blits it 1:1; the copy is made
    again when the scale or the image changes. The editor only scales and
    translates; under a rotation the copy would be drawn without filtering.
    An image already at the device size is drawn as it is.
    DeviceScaledImageComponent is an image component that draws this way,
    placing the image at its design size (bv_ImageDesignScale.h).
    Message thread only.
*/
namespace brenvo::gui
{
class DeviceScaledImage
{
public:
    void setImage (const juce::Image& newImage);
    const juce::Image& getImage() const noexcept { return source; }

    /** Draws the image stretched over the area, in the graphics' coordinates. */
    void draw (juce::Graphics& g, juce::Rectangle<float> area);

    /** The resampled copy of the last paint (invalid before it). */
    const juce::Image& getDeviceCopy() const noexcept { return deviceCopy; }

private:
    juce::Image source, deviceCopy;
    juce::Rectangle<float> copiedArea;
    float copiedScale = 0.0f;
};

class DeviceScaledImageComponent : public juce::ImageComponent
{
public:
    using juce::ImageComponent::ImageComponent;

    void paint (juce::Graphics& g) override;

    const DeviceScaledImage& getDeviceScaledImage() const noexcept { return scaled; }

private:
    DeviceScaledImage scaled;
};
} // namespace brenvo::gui
