/*
 * Builds the noise section's title, type selector and speed knob as children of the panel, then
 * places them in resized, where fromPage converts the page rectangles defined below.
 */
#include "editor/panels/YEV_NoisePanel.h"

#include "editor/panels/PanelLayout.h"

const juce::Rectangle<int> YEV_NoisePanel::titleArea { 48, 340, 160, 40 };
const juce::Rectangle<int> YEV_NoisePanel::typeArea { 40, 416, 104, 112 };
const juce::Rectangle<int> YEV_NoisePanel::speedArea { 144, 408, 120, 120 };

YEV_NoisePanel::YEV_NoisePanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      type (state, "Noise Osc Type", typeStrip, typeFrames, "TYPE", true),
      speed (state, parameters, "Noise Osc Rate", "SPEED", false, true, true, false)
{
    setName ("YEV_NoisePanel");

    panels::addTitle (*this, title, "NOISE");
    // Set after addTitle, so this colour holds whatever colour the helper gives the title.
    title.setColour (juce::Label::textColourId, juce::Colour (0xFFC3CCD0));
    addAndMakeVisible (type);
    addAndMakeVisible (speed);
}

void YEV_NoisePanel::resized()
{
    title.setBounds (fromPage (titleArea));
    type.setBounds (fromPage (typeArea));
    speed.setBounds (fromPage (speedArea));
}
