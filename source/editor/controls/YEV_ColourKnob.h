#pragma once

#include "editor/controls/YEV_Knob.h"

/*  YEV_ColourKnob: the Colour effect's band knob. Laid out, bound and
    dragged like YEV_Knob, but its ring and value dot take the band's accent
    (purple for the low band, yellow for the high band); its value text and
    label take the alternative text colour. Message thread only. */
class YEV_ColourKnob : public YEV_Knob
{
public:
    YEV_ColourKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    const juce::String& labelText, bool purple);

    void themeChanged (int theme) override;

private:
    bool purple;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ColourKnob)
};
