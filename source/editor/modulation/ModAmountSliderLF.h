#pragma once

#include "editor/modulation/ModAmountDrawing.h"

/*  How a source strip draws its amount control (linear vertical style;
    other styles are the base look's): the bipolar bar without text over the
    whole control, the value line in the accent colour, and an outline. The
    scope under the control shows through. Message thread only. */
class ModAmountSliderLF : public modulation_drawing::AmountLookAndFeel
{
public:
    ModAmountSliderLF() = default;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ModAmountSliderLF)
};
