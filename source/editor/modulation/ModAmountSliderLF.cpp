/*
 * Draws a vertical amount slider from its current value, using the shared bar drawing and the two
 * colours set through the base class.
 */
#include "editor/modulation/ModAmountSliderLF.h"

#include "editor/modulation/ModAmountDrawing.h"

void ModAmountSliderLF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                          juce::Slider& slider)
{
    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    // The area comes from the slider itself, and the passed position and size are ignored in this
    // style.
    const auto bounds = slider.getLocalBounds().toFloat();
    modulation_drawing::drawAmountBar (g, bounds, modulation_drawing::normalisedAmount (slider), 2.0f,
                                       { textColour, accentColour });

    // Drawn after the bar, so the outline lies over its edges.
    g.setColour (textColour);
    g.drawRoundedRectangle (bounds.reduced (2.0f), 4.0f, 2.0f);
}
