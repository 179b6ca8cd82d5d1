/*
 * Paints a flat ground and lays an inset gradient over it, so the ground stays visible as a frame.
 */
#include "gui/bv_StripBackground.h"

namespace brenvo::gui
{
void paintStripBackground (juce::Graphics& g, int width, int height, juce::Colour ground,
                           std::initializer_list<std::pair<double, juce::Colour>> stops)
{
    const auto w = (float) width;
    const auto h = (float) height;

    g.fillAll (ground);

    juce::ColourGradient gradient;
    gradient.point1 = { 2.0f, 5.0f };
    // At height 40 the gradient runs from y 5 to 35 and the fill from 4 to 36; the end colours
    // cover the extra pixel.
    gradient.point2 = { 2.0f, h - 5.0f };

    for (const auto& [position, colour] : stops)
        gradient.addColour (position, colour);

    g.setGradientFill (gradient);
    g.fillRect (1.0f, 4.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 8.0f));
}
} // namespace brenvo::gui
