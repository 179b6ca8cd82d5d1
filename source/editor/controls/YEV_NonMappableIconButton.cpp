/*
 * An icon button that owns its drawable and can tie its toggle state to a parameter. Painting goes
 * through the static drawIcon, which takes button and icon as arguments, so that other buttons can
 * use it with icons of their own.
 */
#include "editor/controls/YEV_NonMappableIconButton.h"

YEV_NonMappableIconButton::YEV_NonMappableIconButton (const juce::String& name) : juce::Button (name) {}

YEV_NonMappableIconButton::~YEV_NonMappableIconButton()
{
    // The attachment refers to this button, so it goes while the button is still whole.
    attachment.reset();
    icon.reset();
}

void YEV_NonMappableIconButton::attachToParameter (juce::AudioProcessorValueTreeState& state,
                                                   const juce::String& parameterID)
{
    // Without this, make_unique would finish the new attachment before the assignment destroyed
    // the old one, and both would be tied to the button for a moment.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, *this);
}

void YEV_NonMappableIconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    // Takes ownership and frees the previous icon; null leaves the button blank.
    icon = std::move (newIcon);
    repaint();
}

float YEV_NonMappableIconButton::getIconOpacity (const juce::Button& button, bool highlighted, bool down)
{
    // Tested first, so hovering wins over pressing: a button held down under the mouse is drawn at
    // 0.6, not 1.0.
    if (highlighted)
        return 0.6f;

    if (down || button.getToggleState() || button.isEnabled())
        return 1.0f;

    return 0.1f;
}

void YEV_NonMappableIconButton::drawIcon (juce::Graphics& g, const juce::Button& button, const juce::Drawable* icon,
                                          bool highlighted, bool down, bool onlyScaleDown)
{
    if (icon == nullptr)
        return;

    // A 24 x 24 icon in a 48 x 48 button is doubled to fill it; with onlyScaleDown it stays 24 x
    // 24 in the middle.
    const juce::RectanglePlacement placement (onlyScaleDown ? juce::RectanglePlacement::centred
                                                                  | juce::RectanglePlacement::onlyReduceInSize
                                                            : juce::RectanglePlacement::centred);

    icon->drawWithin (g, button.getLocalBounds().toFloat(), placement, getIconOpacity (button, highlighted, down));
}

void YEV_NonMappableIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    drawIcon (g, *this, icon.get(), highlighted, down, false);
}
