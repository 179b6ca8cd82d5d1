/*
 * Joins a parameter-bound slider, two channel meters and a label in a fixed layout, and turns each
 * theme index into their colours and meter images.
 */
#include "editor/panels/YEV_VolumeKnob.h"

#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "processor/PluginProcessor.h"

YEV_VolumeKnob::YEV_VolumeKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
    : slider (controls::instanceSettingsOf (state)),
      leftMeter (controls::findProcessor (state), 0),
      rightMeter (controls::findProcessor (state), 1)
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    controls::useRingKnob (slider);
    lf.style.textColour = lf.style.arcColour = juce::Colour (ThemeColours::fixedDark[0]);

    addAndMakeVisible (slider);
    addAndMakeVisible (leftMeter);
    addAndMakeVisible (rightMeter);
    controls::addLabel (*this, label, "VOLUME");
}

YEV_VolumeKnob::~YEV_VolumeKnob()
{
    // lf is declared after slider and so destroyed first; the slider must let go of it here.
    slider.setLookAndFeel (nullptr);
}

void YEV_VolumeKnob::resized()
{
    slider.setBounds (12, 4, 96, 96);
    // Spans x 4 to 28 while the slider starts at 12: the 16 shared pixels show the meter, added
    // later and so in front.
    leftMeter.setBounds (4, 8, 24, 88);
    rightMeter.setBounds (92, 8, 24, 88);
    label.setBounds (0, 89, 120, 32);
}

void YEV_VolumeKnob::themeChanged (int theme)
{
    const juce::Colour colour (ThemeColours::text[theme]);
    lf.style.textColour = colour;
    lf.style.arcColour = colour;
    label.setColour (juce::Label::textColourId, colour);
    leftMeter.setFilmStrip (getThemedImage (theme, leftStrip));
    rightMeter.setFilmStrip (getThemedImage (theme, rightStrip));
    // The new colours sit in lf, not in the slider, so it is asked to redraw.
    slider.repaint();
}
