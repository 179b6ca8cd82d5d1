#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"

/*  YEV_ArpTextSlider: an arpeggiator amount (swing, gate length) shown as
    its value text in a tinted box, changed by dragging up and down from
    where the drag starts, with its label underneath. Message thread only.
*/
class YEV_ArpTextSlider : public juce::Component,
                          public YEV_ThemeManager::Listener
{
public:
    class LF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        juce::Colour textColour, fillColour;
    };

    YEV_ArpTextSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                       const juce::String& labelText);
    ~YEV_ArpTextSlider() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

    static constexpr juce::uint32 initialLabelColour = 0xFFCBCFD3;

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    LF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ArpTextSlider)
};
