#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"

/*  YEV_ArpLinearSlider: the generative player's evolve amount, a thin
    horizontal track with a round thumb, dragged from where the drag starts,
    its label lying over the lower part of the slider. Message thread only.
*/
class YEV_ArpLinearSlider : public juce::Component,
                            public YEV_ThemeManager::Listener
{
public:
    class LargeSliderLF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        juce::Colour colour;
    };

    YEV_ArpLinearSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                         const juce::String& labelText);
    ~YEV_ArpLinearSlider() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

    static constexpr juce::uint32 initialLabelColour = 0xFFCBCFD3;

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    LargeSliderLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ArpLinearSlider)
};
