#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  How the modulation matrix draws an amount slider (linear vertical
    style; any other style is the base look's): the amount as a percentage
    in the band under the track, and the bipolar bar in the track, outlined
    in the accent colour while the amount is not zero. One per row, shared
    by its thirteen sliders; the row sets the two colours on theme changes.
    Message thread only. */
class ModMatrixRowSliderLF : public juce::LookAndFeel_V4
{
public:
    ModMatrixRowSliderLF() = default;

    void setColours (juce::Colour accent, juce::Colour text);
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** None for the vertical style: the drawing covers the whole control. */
    int getSliderThumbRadius (juce::Slider& slider) override;

    /** "12.3%": amount x 100 with one decimal; exactly +1 and -1 have none
        ("100%", "-100%"). */
    static juce::String amountText (double amount);

    /** Where a slider of that size draws its parts. */
    static juce::Rectangle<float> textArea (int width, int height);
    static juce::Rectangle<float> trackArea (int x, int y, int width, int height);

private:
    juce::Colour accentColour { 0xFFE0A84D }, textColour { 0xFFA8AFB2 };

    JUCE_DECLARE_NON_COPYABLE (ModMatrixRowSliderLF)
};
