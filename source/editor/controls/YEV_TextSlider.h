#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"

/*  YEV_TextSlider: a parameter shown only as its label (left) and value
    (right) and changed by dragging up and down; narrower than high, both
    texts are drawn rotated to read upwards. Message thread only. */
class YEV_TextSlider : public juce::Component,
                       public YEV_ThemeManager::Listener
{
public:
    class LF : public juce::LookAndFeel_V4
    {
    public:
        LF();

        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        juce::String labelText;
        juce::Colour textColour;
        juce::Font labelFont, valueFont;
    };

    YEV_TextSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    const juce::String& labelText, bool altColour);
    ~YEV_TextSlider() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    bool altColour;
    LF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_TextSlider)
};
