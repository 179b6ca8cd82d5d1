#include "gui/bv_PluginHeaderComponent.h"

namespace brenvo::gui
{
void PluginHeaderPainting::paint (juce::Graphics& g, int width, int height, juce::Rectangle<float> plate)
{
    const auto w = (float) width;
    const auto h = (float) height;

    g.fillAll (juce::Colour (backgroundColour));

    juce::ColourGradient gradient;
    gradient.point1 = { 2.0f, 5.0f };
    gradient.point2 = { 2.0f, h - 5.0f };
    gradient.addColour (0.0, juce::Colour (gradientTopColour));
    gradient.addColour (0.6, juce::Colour (gradientMiddleColour));
    gradient.addColour (1.0, juce::Colour (gradientBottomColour));
    g.setGradientFill (gradient);
    g.fillRect (1.0f, 4.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 8.0f));

    g.setColour (juce::Colour (plateColour));
    g.fillRoundedRectangle (plate, 9.0f);
}

juce::Rectangle<float> PluginHeaderPainting::plateArea (juce::Rectangle<int> heart, juce::Rectangle<int> next,
                                                        juce::Rectangle<int> display)
{
    const int left = juce::jmin (heart.getX(), next.getRight()) - 15;
    const int width = juce::jmax (next.getRight() - heart.getX(), 0) + 30;
    return juce::Rectangle<int> (left, display.getY(), width, display.getHeight()).toFloat();
}

juce::Image PluginHeaderPainting::loadLogo()
{
    return juce::ImageFileFormat::loadFrom (BinaryData::BVgrey_png, (size_t) BinaryData::BVgrey_pngSize);
}
} // namespace brenvo::gui
