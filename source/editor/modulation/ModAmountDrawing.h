#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The bipolar amount bar that the matrix's amount sliders and the source
    strips' amount controls share: a bar that grows from the vertical centre
    of a track, up for a positive amount and down for a negative one, a thin
    line marking zero and one marking the value. Message thread only. */
namespace modulation_drawing
{
struct AmountBarColours
{
    juce::Colour text;      // bar fill (at alpha 0x1A) and zero line (at 0x66)
    juce::Colour valueLine; // the line at the bar's end
};

/** An amount of -1 ... 1 rounded to a multiple of 0.01, as the bar shows it. */
float roundedAmount (float normalised) noexcept;

/** The bar's rectangle in the track for a normalised amount (-1 ... 1):
    from the centre line by |amount| x half the track height. */
juce::Rectangle<float> amountBar (juce::Rectangle<float> track, float normalised) noexcept;

/** Draws bar, zero line (inset by `centreInset` at both ends) and value line,
    clipped to the track inset by 1 as a rounded rectangle of corner 4. The
    graphics state is restored afterwards. */
void drawAmountBar (juce::Graphics& g, juce::Rectangle<float> track, float normalised, float centreInset,
                    AmountBarColours colours);

/** The slider's value as -1 ... 1 over its range. */
float normalisedAmount (juce::Slider& slider);

/** What the amount controls' look-and-feels share: the theme's accent and
    text colours, and no thumb inset for the vertical style (the drawing
    covers the whole control). */
class AmountLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void setColours (juce::Colour accent, juce::Colour text);
    juce::Colour getAccentColour() const noexcept { return accentColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    int getSliderThumbRadius (juce::Slider& slider) override;

protected:
    juce::Colour accentColour { 0xFFE0A84D }, textColour { 0xFFA8AFB2 };
};
} // namespace modulation_drawing
