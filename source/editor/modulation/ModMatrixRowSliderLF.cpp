/*
 * Paints one vertical amount slider from the slider's current value. The text goes down first,
 * then the bar, and the outline last, so it lies on top of the bar. The passed slider positions
 * matter only to the base look. The two area helpers keep text and track apart: with y 0 and
 * height 112 the track spans 10 to 82 and the text 84 to 104.
 */
#include "editor/modulation/ModMatrixRowSliderLF.h"

#include "editor/EditorFonts.h"
#include "editor/modulation/ModAmountDrawing.h"

juce::String ModMatrixRowSliderLF::amountText (double amount)
{
    // Only the exact ends lose the decimal, so 0.9996 still reads "100.0%".
    if (amount == 1.0 || amount == -1.0)
        return juce::String (juce::roundToInt (amount * 100.0)) + "%";

    return juce::String (amount * 100.0, 1) + "%";
}

juce::Rectangle<float> ModMatrixRowSliderLF::textArea (int width, int height)
{
    return { 0.0f, (float) height - 28.0f, (float) width, 20.0f };
}

juce::Rectangle<float> ModMatrixRowSliderLF::trackArea (int x, int y, int width, int height)
{
    return { (float) x, (float) y + 10.0f, (float) width, (float) height - 40.0f };
}

void ModMatrixRowSliderLF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const auto amount = slider.getValue();

    g.setColour (textColour);
    g.setFont (makeHitchGroteskFont());
    // Squeezed rather than cut where a narrow column cannot hold the text.
    g.drawFittedText (amountText (amount), textArea (slider.getWidth(), slider.getHeight()).toNearestInt(),
                      juce::Justification::centred, 1, 0.5f);

    const auto track = trackArea (x, y, width, height);
    modulation_drawing::drawAmountBar (g, track, modulation_drawing::normalisedAmount (slider), 3.0f,
                                       { textColour, textColour });

    // The comparison is exact: even an amount of 0.001 gets the accent outline.
    g.setColour (amount == 0.0 ? textColour : accentColour);
    g.drawRoundedRectangle (track.reduced (3.0f), 4.0f, 3.0f);
}
