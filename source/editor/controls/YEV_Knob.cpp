/*
 * Binds a ring-style slider to a parameter and gives value text, ring and label one shared theme
 * colour, chosen at construction from two.
 */
#include "editor/controls/YEV_Knob.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_Knob::YEV_Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    const juce::String& labelText, bool altColour)
    : slider (controls::instanceSettingsOf (state)),
      altLabelColour (altColour)
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    controls::useRingKnob (slider);
    addAndMakeVisible (slider);

    controls::addLabel (*this, label, labelText);
}

YEV_Knob::~YEV_Knob()
{
    // lf is destroyed before slider, so it is detached while both exist.
    slider.setLookAndFeel (nullptr);
}

void YEV_Knob::resized()
{
    // Centred in a width of 120: 12 + 96 + 12. The slider ends at 100, so the label, starting at
    // 89, overlaps its last 11 units.
    slider.setBounds (12, 4, 96, 96);
    label.setBounds (0, 89, 120, 32);
}

void YEV_Knob::themeChanged (int theme)
{
    const auto colour = altLabelColour ? ThemeColours::textAlt[theme] : ThemeColours::text[theme];
    lf.style.textColour = colour;
    lf.style.arcColour = colour;
    label.setColour (juce::Label::textColourId, colour);
}
