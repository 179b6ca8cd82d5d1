#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  How a source strip draws its amount control (linear vertical style;
    other styles are the base look's): the bipolar bar without text over the
    whole control, the value line in the accent colour, and an outline. The
    scope under the control shows through. Message thread only. */
class ModAmountSliderLF : public juce::LookAndFeel_V4
{
public:
    ModAmountSliderLF() = default;

    void setColours (juce::Colour accent, juce::Colour text);
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** None for the vertical style: the drawing covers the whole control. */
    int getSliderThumbRadius (juce::Slider& slider) override;

private:
    juce::Colour accentColour { 0xFFE0A84D }, textColour { 0xFFA8AFB2 };

    JUCE_DECLARE_NON_COPYABLE (ModAmountSliderLF)
};
