/*
 * Enlarges the medium knob by swapping its look-and-feel and layout, while binding, label and
 * mapping stay with the base class. Since largeLf has a style of its own, tick and colours set on
 * the base's lf do not reach it.
 */
#include "editor/controls/YEV_PadAssignableKnobLarge.h"

#include "editor/ThemeColours.h"

YEV_PadAssignableKnobLarge::YEV_PadAssignableKnobLarge (juce::AudioProcessorValueTreeState& state,
                                                        plugin::Parameters& parameters,
                                                        const juce::String& parameterID,
                                                        const juce::String& labelText, bool filterPad,
                                                        bool showCentreTick)
    : YEV_PadAssignableKnobMedium (state, parameters, parameterID, labelText, filterPad, showCentreTick, false, false)
{
    largeLf.style.showCentreTick = showCentreTick;
    slider.setLookAndFeel (&largeLf);
}

YEV_PadAssignableKnobLarge::~YEV_PadAssignableKnobLarge()
{
    // largeLf is destroyed before the base destructor runs, so it is detached here.
    slider.setLookAndFeel (nullptr);
}

void YEV_PadAssignableKnobLarge::resized()
{
    slider.setBounds (0, 0, 152, 152);
    label.setBounds (0, 129, 152, 32);
}

// Replaces the base version, which would colour the lf no longer in use; only the mapping step is
// shared.
void YEV_PadAssignableKnobLarge::themeChanged (int theme)
{
    const auto colour = ThemeColours::text[theme];
    largeLf.style.textColour = colour;
    largeLf.style.arcColour = colour;
    label.setColour (juce::Label::textColourId, colour);
    followThemeWithMapping (theme);
}
