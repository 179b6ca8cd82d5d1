#pragma once

#include "editor/controls/YEV_LinearSliderLarge.h"
#include "editor/controls/YEV_PadAssignableLinearSlider.h"

/** The pad-assignable fader of the oscillator panels: a thumb on a track
    with a centre mark and the value under it. Always on the oscillator pad. */
class YEV_PadAssignableLinearSliderLarge : public YEV_PadAssignableLinearSlider
{
public:
    /** The large fader's drawing, plus a centre mark and the assignment. */
    class LargeSliderLF : public YEV_LinearSliderLarge::LargeSliderLF
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    };

    YEV_PadAssignableLinearSliderLarge (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                        const juce::String& parameterID);
    ~YEV_PadAssignableLinearSliderLarge() override;

    void themeChanged (int theme) override;

private:
    LargeSliderLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadAssignableLinearSliderLarge)
};
