/*
 * Turns a normalised amount into the shared bar drawing: the amount is limited and rounded first,
 * the bar's rectangle follows from that, and the painting places fill, zero line and value line
 * around the same centre. The look-and-feel part only stores two colours and answers the thumb
 * radius.
 */
#include "editor/modulation/ModAmountDrawing.h"

#include <cmath>

namespace modulation_drawing
{
float roundedAmount (float normalised) noexcept
{
    // Limited before rounding, so the result cannot leave -1 ... 1; 0.456 becomes 0.46.
    return std::round (juce::jlimit (-1.0f, 1.0f, normalised) * 100.0f) / 100.0f;
}

juce::Rectangle<float> amountBar (juce::Rectangle<float> track, float normalised) noexcept
{
    const auto amount = roundedAmount (normalised);
    const auto centreY = track.getCentreY();
    // In a track from 0 to 100, 0.5 gives a length of 25: the bar covers 25 to 50, and for -0.5 it
    // covers 50 to 75.
    const auto length = std::abs (amount) * track.getHeight() * 0.5f;
    const auto top = amount >= 0.0f ? centreY - length : centreY;
    return { track.getX(), top, track.getWidth(), length };
}

void drawAmountBar (juce::Graphics& g, juce::Rectangle<float> track, float normalised, float centreInset,
                    AmountBarColours colours)
{
    juce::Graphics::ScopedSaveState saved (g);

    juce::Path clip;
    clip.addRoundedRectangle (track.reduced (1.0f), 4.0f);
    g.reduceClipRegion (clip);

    const auto bar = amountBar (track, normalised);
    g.setColour (colours.text.withAlpha ((juce::uint8) 0x1A));
    g.fillRect (bar);

    const auto centreY = track.getCentreY();
    g.setColour (colours.text.withAlpha ((juce::uint8) 0x66));
    g.fillRect (juce::Rectangle<float> (track.getX() + centreInset, centreY - 0.5f,
                                        track.getWidth() - 2.0f * centreInset, 1.0f));

    // The value line sits on the bar's end away from the centre.
    const auto valueY = roundedAmount (normalised) >= 0.0f ? bar.getY() : bar.getBottom();
    g.setColour (colours.valueLine);
    g.fillRect (juce::Rectangle<float> (track.getX(), valueY - 0.5f, track.getWidth(), 1.0f));
}

float normalisedAmount (juce::Slider& slider)
{
    // A proportion of 0.75 becomes 0.5.
    return (float) slider.valueToProportionOfLength (slider.getValue()) * 2.0f - 1.0f;
}
void AmountLookAndFeel::setColours (juce::Colour accent, juce::Colour text)
{
    accentColour = accent;
    textColour = text;
}

int AmountLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return slider.getSliderStyle() == juce::Slider::LinearVertical ? 0 : juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}
} // namespace modulation_drawing
