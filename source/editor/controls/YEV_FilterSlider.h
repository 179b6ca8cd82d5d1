#pragma once

#include "editor/controls/YEV_PadAssignableLinearSlider.h"

/*  YEV_FilterSlider: one band slider of Filter A (frequency, gain or Q of a
    band) on the filter pad: a thin track, the value text at the top right
    and a small label at the top left. Message thread only. */
class YEV_FilterSlider : public YEV_PadAssignableLinearSlider
{
public:
    class FilterSliderLF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
        juce::Colour colour;
        const juce::Label* label = nullptr; // which the value keeps clear of
    };

    YEV_FilterSlider (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                      const juce::String& parameterID, const juce::String& labelText);
    ~YEV_FilterSlider() override;

    void resized() override;
    void themeChanged (int theme) override;

    juce::Label& getLabel() noexcept { return label; }

private:
    juce::Label label;
    FilterSliderLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_FilterSlider)
};
