#pragma once

#include "editor/modulation/ModAmountDrawing.h"

/*  How the modulation matrix draws an amount slider (linear vertical
    style; any other style is the base look's): the amount as a percentage
    in the band under the track, and the bipolar bar in the track, outlined
    in the accent colour while the amount is not zero. One per row, shared
    by its thirteen sliders; the row sets the two colours on theme changes.
    Message thread only. */
class ModMatrixRowSliderLF : public modulation_drawing::AmountLookAndFeel
{
public:
    ModMatrixRowSliderLF() = default;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    /** "12.3%": amount x 100 with one decimal; exactly +1 and -1 have none
        ("100%", "-100%"). */
    static juce::String amountText (double amount);

    /** Where a slider of that size draws its parts. */
    static juce::Rectangle<float> textArea (int width, int height);
    static juce::Rectangle<float> trackArea (int x, int y, int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE (ModMatrixRowSliderLF)
};
