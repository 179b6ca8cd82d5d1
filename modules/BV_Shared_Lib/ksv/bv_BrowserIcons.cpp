/*
 * Rasterises the embedded SVGs into square images for the browser's rows.
 */
#include "ksv/bv_BrowserIcons.h"

#include <BinaryData.h>

namespace brenvo::ksv
{
namespace
{
    juce::Image renderIcon (const void* data, int size, int side)
    {
        juce::Image image (juce::Image::ARGB, side, side, true);
        auto drawable = juce::Drawable::createFromImageData (data, (size_t) size);

        // Data that gives no drawable still yields an image of the full side, fully transparent.
        if (drawable == nullptr)
            return image;

        // A side of 50 gives an inset of 12.5, leaving 25 by 25 for the icon.
        const auto inset = (float) side / 4.0f;
        juce::Graphics g (image);
        drawable->drawWithin (g, juce::Rectangle<float> ((float) side, (float) side).reduced (inset),
                              juce::RectanglePlacement::centred, 1.0f);
        return image;
    }
} // namespace

BrowserIconSet renderBrowserIcons()
{
    // The order must follow BrowserIcon, whose values 0 to 4 match these positions.
    return { renderIcon (BinaryData::heartfilled_svg, BinaryData::heartfilled_svgSize, 50),
             renderIcon (BinaryData::heartoutline_svg, BinaryData::heartoutline_svgSize, 50),
             renderIcon (BinaryData::alpha_svg, BinaryData::alpha_svgSize, 50),
             renderIcon (BinaryData::menudots_svg, BinaryData::menudots_svgSize, 50),
             renderIcon (BinaryData::menudots_svg, BinaryData::menudots_svgSize, 75) };
}
} // namespace brenvo::ksv
