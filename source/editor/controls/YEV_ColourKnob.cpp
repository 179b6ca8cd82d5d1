#include "editor/controls/YEV_ColourKnob.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_ColourKnob::YEV_ColourKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                const juce::String& labelText, bool isPurple)
    : slider (controls::instanceSettingsOf (state)),
      purple (isPurple)
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    controls::useRingKnob (slider);
    addAndMakeVisible (slider);

    controls::addLabel (*this, label, labelText);
}

YEV_ColourKnob::~YEV_ColourKnob()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_ColourKnob::resized()
{
    slider.setBounds (12, 4, 96, 96);
    label.setBounds (0, 89, 120, 32);
}

void YEV_ColourKnob::themeChanged (int theme)
{
    lf.style.arcColour = purple ? ThemeColours::purple[theme] : ThemeColours::yellow[theme];
    lf.style.textColour = ThemeColours::textAlt[theme];
    label.setColour (juce::Label::textColourId, ThemeColours::textAlt[theme]);
    slider.repaint();
}
