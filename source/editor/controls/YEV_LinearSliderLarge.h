#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"

/*  YEV_LinearSliderLarge: a 136-wide fader with its value under the track
    and a label, bound to one parameter and dragged relative to the drag's
    start. Message thread only. */
class YEV_LinearSliderLarge : public juce::Component,
                              public YEV_ThemeManager::Listener
{
public:
    class LargeSliderLF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        juce::Colour textColour;
    };

    YEV_LinearSliderLarge (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           const juce::String& labelText, juce::Colour labelColour);
    ~YEV_LinearSliderLarge() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

protected:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    LargeSliderLF lf;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_LinearSliderLarge)
};
