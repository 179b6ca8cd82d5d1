/*
 * Stateless drawing and logo decoding, compiled once for every instantiation of the header
 * template, which passes in its child components' current bounds at each paint.
 */
#include "gui/bv_PluginHeaderComponent.h"

#include "gui/bv_StripBackground.h"

namespace brenvo::gui
{
void PluginHeaderPainting::paint (juce::Graphics& g, int width, int height, juce::Rectangle<float> plate)
{
    paintStripBackground (g, width, height, juce::Colour (backgroundColour),
                          { { 0.0, juce::Colour (gradientTopColour) },
                            { 0.6, juce::Colour (gradientMiddleColour) },
                            { 1.0, juce::Colour (gradientBottomColour) } });

    // Filled after the strip's ground, which would otherwise cover it.
    g.setColour (juce::Colour (plateColour));
    g.fillRoundedRectangle (plate, 9.0f);
}

juce::Rectangle<float> PluginHeaderPainting::plateArea (juce::Rectangle<int> heart, juce::Rectangle<int> next,
                                                        juce::Rectangle<int> display)
{
    // A heart at x = 300 and a next button ending at 800 give left 285 and width 530, so the plate
    // ends at 815. If next ends left of the heart, the width stays at the 30 px of margins instead
    // of going negative.
    const int left = juce::jmin (heart.getX(), next.getRight()) - 15;
    const int width = juce::jmax (next.getRight() - heart.getX(), 0) + 30;
    return juce::Rectangle<int> (left, display.getY(), width, display.getHeight()).toFloat();
}

juce::Image PluginHeaderPainting::loadLogo()
{
    // Decodes the embedded PNG on each call, without a cache, so callers keep the result.
    return juce::ImageFileFormat::loadFrom (BinaryData::BVgrey_png, (size_t) BinaryData::BVgrey_pngSize);
}
} // namespace brenvo::gui
