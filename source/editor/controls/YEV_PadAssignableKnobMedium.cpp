/*
 * Joins a pad-assignable slider, its parameter attachment and a label into one ring knob. Theme
 * changes write the colours into the look-and-feel's style, then update the colour of a pad
 * mapping if there is one. The larger knob reuses that mapping step and the protected members.
 */
#include "editor/controls/YEV_PadAssignableKnobMedium.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_PadAssignableKnobMedium::YEV_PadAssignableKnobMedium (juce::AudioProcessorValueTreeState& state,
                                                          plugin::Parameters& parameters,
                                                          const juce::String& parameterID,
                                                          const juce::String& labelText, bool filterPad,
                                                          bool showCentreTick, bool fixed, bool blue)
    : slider (parameters, parameterID, controls::instanceSettingsOf (state), controls::padMappingsOf (state), filterPad),
      fixedColour (fixed),
      blueLabel (blue)
{
    lf.style.showCentreTick = showCentreTick;
    // The binding lasts as long as this member; declared after slider, it is destroyed before it.
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    controls::useRingKnob (slider);
    addAndMakeVisible (slider);

    controls::addLabel (*this, label, labelText);
}

YEV_PadAssignableKnobMedium::~YEV_PadAssignableKnobMedium()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_PadAssignableKnobMedium::resized()
{
    // The 96-wide ring is centred in 120 (12 + 96 + 12). The label starts at 89, inside the
    // slider's box, which ends at 100.
    slider.setBounds (12, 4, 96, 96);
    label.setBounds (0, 89, 120, 32);
}

void YEV_PadAssignableKnobMedium::followThemeWithMapping (int theme)
{
    // Without a mapped slot the mapping colour is left as it was.
    if (const auto slot = slider.getMappedSlot())
    {
        slider.mappingColour = getPadSlotColour (*slot, theme);
        slider.repaint();
    }
}

void YEV_PadAssignableKnobMedium::themeChanged (int theme)
{
    // A fixed knob stays grey in every theme. blueLabel overrides the label alone, so with both
    // flags set the ring is grey and the label blue.
    const auto colour = fixedColour ? juce::Colour (fixedGrey) : ThemeColours::text[theme];
    lf.style.textColour = colour;
    lf.style.arcColour = colour;
    label.setColour (juce::Label::textColourId, blueLabel ? ThemeColours::blueAccent[theme] : colour);
    followThemeWithMapping (theme);
}
