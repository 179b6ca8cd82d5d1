#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"

/*  YEV_ImageSlider: a horizontal slider drawn as a themed track image
    (unscaled, in the top half) with a round thumb on it, and its label
    across the lower half. A click moves the value to the click at once. A
    missing image leaves only the thumb; the slider works the same.
    Message thread only. */
class YEV_ImageSlider : public juce::Component,
                        public YEV_ThemeManager::Listener
{
public:
    class ImageSliderLF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        juce::Image trackImage;
        juce::Colour colour;
    };

    static constexpr juce::uint32 initialTextColour = 0xFFCBCFD3;

    YEV_ImageSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                     const juce::String& labelText, const juce::String& imageName);
    ~YEV_ImageSlider() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }
    const ImageSliderLF& getLookAndFeelForTests() const noexcept { return lf; }

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    juce::String imageName;
    ImageSliderLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ImageSlider)
};
