/*
 * Reuses the whole of YEV_Knob and replaces only the ring colour on each theme change.
 */
#include "editor/controls/YEV_ColourKnob.h"

#include "editor/ThemeColours.h"

YEV_ColourKnob::YEV_ColourKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                const juce::String& labelText, bool isPurple)
    : YEV_Knob (state, parameterID, labelText, true),
      purple (isPurple)
{
}

void YEV_ColourKnob::themeChanged (int theme)
{
    YEV_Knob::themeChanged (theme); // value text and label in the alternative text colour
    // The base call has just set the ring to the text colour, so the accent must be written after
    // it.
    getRingLookAndFeel().style.arcColour = purple ? ThemeColours::purple[theme] : ThemeColours::yellow[theme];
    getSlider().repaint();
}
