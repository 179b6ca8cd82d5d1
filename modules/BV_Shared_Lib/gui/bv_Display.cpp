/*
 * Turns mouse gestures into whole steps of a slider's value and paints that value as text with a
 * glow. dragChangesValue picks the path: a drag is measured from the position and value that
 * mouseDown stored, while a click is noted in mouseDown and applied in mouseUp. The mouse handlers
 * replace the slider's own and don't call them.
 */
#include "gui/bv_Display.h"

#include <cmath>

namespace brenvo::gui
{
Display::Display()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

float Display::getFontHeight()
{
    return (float) getHeight() / 2.0f;
}

void Display::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! interactive)
        return;

    if (dragChangesValue)
    {
        mouseDownPosition = e.position;
        valueAtMouseDown = (float) getValue();
    }
    else
    {
        clicked = true;
        clickedUpperHalf = e.getPosition().y < getHeight() / 2;
    }
}

void Display::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! interactive || ! dragChangesValue)
        return;

    // Created at the first movement, so a press without a drag reports no drag start; mouseUp
    // resets it, which reports the end.
    if (dragNotification == nullptr)
        dragNotification = std::make_unique<juce::Slider::ScopedDragNotification> (*this);

    lastDragPosition = e.position;
    // Measured from the press, not the last event, so fractions of a step aren't lost. From 64, a
    // drag from y 100 up to y 65 gives 3.5 + 64 = 67.5, which is truncated to 67.
    const auto dragged = (double) ((mouseDownPosition.y - e.position.y) / pixelsPerStep + valueAtMouseDown);
    setValue (std::trunc (juce::jlimit (getMinimum(), getMaximum(), dragged)), juce::sendNotificationAsync);
    repaint();
}

void Display::mouseUp (const juce::MouseEvent&)
{
    // Cleared before the early return, so a display disabled in mid-click doesn't keep a stale
    // click.
    const auto wasClicked = clicked;
    clicked = false;

    if (! isEnabled() || ! interactive)
        return;

    auto value = getValue();

    if (! dragChangesValue && wasClicked && ! clickStepDisabled)
        value += clickedUpperHalf ? 1.0 : -1.0;

    setValue (juce::jlimit (getMinimum(), getMaximum(), value), juce::sendNotificationAsync);
    repaint();
    dragNotification.reset();
}

void Display::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled() && interactive && dragChangesValue)
        repaint();
}

void Display::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    glowImage = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);

    {
        juce::Graphics ig (glowImage);
        ig.fillAll (findColour (juce::Label::backgroundColourId));

        valueText = juce::String (getValue(), 0);
        // The lower limit keeps the font height above zero for a tiny display or a zero scale.
        font.setHeight (juce::jmax (0.1f, getFontHeight() * fontHeightScale));
        ig.setFont (font);
        ig.setColour (findColour (juce::Label::textColourId));
        ig.drawText (valueText, glowImage.getBounds(), juce::Justification::centred, true);
    }

    juce::GlowEffect glow;
    glow.setGlowProperties (glowRadius, glowColour);
    {
        juce::Graphics ig (glowImage);
        glow.applyEffect (glowImage, ig, 0.8f, 0.3f);
    }

    g.drawImageAt (glowImage, 0, 0);
}
} // namespace brenvo::gui
