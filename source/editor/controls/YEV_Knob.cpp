#include "editor/controls/YEV_Knob.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_Knob::YEV_Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    const juce::String& labelText, bool altColour)
    : slider (controls::instanceSettingsOf (state)),
      altLabelColour (altColour)
{
    attachment = controls::attachSlider (state, parameterID, slider);
    controls::pointTooltipAtParameter (slider, state, parameterID);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    controls::useRingKnobAngles (slider);
    controls::useBareSlider (slider);
    addAndMakeVisible (slider);

    label.setFont (makeHikasamiFont());
    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false);
    addAndMakeVisible (label);
}

YEV_Knob::~YEV_Knob()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_Knob::resized()
{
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
