/*
 * Creates a column of level knobs from a table that gives each one its parameter, caption and
 * rectangle. The constructor and resized walk knobRows with the same index as knobs, so row order
 * is also the order getKnob uses.
 */
#include "editor/panels/YEV_MixerPanel.h"

#include "editor/panels/PanelLayout.h"
#include "editor/ThemeColours.h"

// The knobs repeat every 164 units down the page: 80, 244, 408, 572.
const std::array<YEV_MixerPanel::KnobRow, YEV_MixerPanel::numKnobs> YEV_MixerPanel::knobRows { {
    { "Osc A Gain", "OSC A", { 1076, 80, 120, 120 } },
    { "Osc B Gain", "OSC B", { 1076, 244, 120, 120 } },
    { "Mod Osc Gain", "MOD OSC", { 1076, 408, 120, 120 } },
    { "Noise Osc Gain", "NOISE OSC", { 1076, 572, 120, 120 } },
} };

const juce::Rectangle<int> YEV_MixerPanel::titleArea { 1080, 740, 112, 40 };

YEV_MixerPanel::YEV_MixerPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent)
{
    setName ("YEV_MixerPanel");

    panels::addTitle (*this, title, "MIX");

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i] = std::make_unique<YEV_Knob> (state, knobRows[i].parameterID, knobRows[i].text, false);
        addAndMakeVisible (*knobs[i]);
    }
}

void YEV_MixerPanel::resized()
{
    title.setBounds (fromPage (titleArea));

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (fromPage (knobRows[i].area));
}

void YEV_MixerPanel::themeChanged (int theme)
{
    // The theme number is used as an index without a range check, so callers must pass a valid
    // one.
    title.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}
