#include "editor/controls/YEV_NonMappableIconButton.h"

#include "editor/controls/IconDrawing.h"

YEV_NonMappableIconButton::YEV_NonMappableIconButton (const juce::String& name) : juce::Button (name) {}

YEV_NonMappableIconButton::~YEV_NonMappableIconButton()
{
    attachment.reset();
    icon.reset();
}

void YEV_NonMappableIconButton::attachToParameter (juce::AudioProcessorValueTreeState& state,
                                                   const juce::String& parameterID)
{
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, *this);
}

void YEV_NonMappableIconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    repaint();
}

void YEV_NonMappableIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    controls::drawIconFitted (g, icon.get(), getLocalBounds().toFloat(), controls::iconOpacity (*this, highlighted, down));
}
