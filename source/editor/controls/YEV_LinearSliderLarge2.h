#pragma once

#include "editor/controls/YEV_LinearSliderLarge.h"

/*  YEV_LinearSliderLarge2: the large fader of the envelope and LFO editors:
    the label at the left above the track, the value at the right.
    Message thread only. */
class YEV_LinearSliderLarge2 : public YEV_LinearSliderLarge
{
public:
    class LargeSlider2LF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        juce::Colour textColour;
        const juce::Label* label = nullptr; // which the value keeps clear of
    };

    YEV_LinearSliderLarge2 (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                            const juce::String& labelText, juce::Colour labelColour);
    ~YEV_LinearSliderLarge2() override;

    void resized() override;
    void themeChanged (int theme) override;

private:
    LargeSlider2LF lf2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_LinearSliderLarge2)
};
