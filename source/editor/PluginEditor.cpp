#include "PluginEditor.h"

#include "processor/PluginProcessor.h"

PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    const auto scale = (double) processor.getUserSettings().getProperty (StateIDs::scaleFactor);
    const auto safeScale = juce::jlimit (0.2, 2.0, scale > 0.0 ? scale : 0.5);

    setResizable (true, true);
    setResizeLimits (520, 240, 4000, 4000);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeightCollapsed);
    setSize (juce::roundToInt (designWidth * safeScale), juce::roundToInt (designHeightCollapsed * safeScale));

    processor.getUserSettings().resendAllProperties();
    processor.getInstanceSettings().resendAllProperties();
}

PluginEditor::~PluginEditor() = default;

void PluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1f201f));
    g.setColour (juce::Colour (0xfffe5000));
    g.setFont (juce::Font ((float) getHeight() * 0.12f, juce::Font::bold));
    g.drawText ("YEV", getLocalBounds(), juce::Justification::centred);
}

void PluginEditor::resized()
{
}
