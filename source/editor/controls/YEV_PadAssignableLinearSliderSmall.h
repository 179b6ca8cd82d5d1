#pragma once

#include "editor/controls/YEV_PadAssignableLinearSlider.h"

/*  YEV_PadAssignableLinearSliderSmall: the small pad-assignable fader of the
    Filter A fader view, one per band parameter, on the filter pad: the value
    above a thin track. Message thread only. */
class YEV_PadAssignableLinearSliderSmall : public YEV_PadAssignableLinearSlider
{
public:
    class SmallSliderLF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        juce::Colour textColour;
    };

    YEV_PadAssignableLinearSliderSmall (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                        const juce::String& parameterID);
    ~YEV_PadAssignableLinearSliderSmall() override;

    void themeChanged (int theme) override;

private:
    SmallSliderLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadAssignableLinearSliderSmall)
};
