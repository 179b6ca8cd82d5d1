#pragma once

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_PadAssignableSliderBase.h"

namespace plugin
{
class Parameters;
}

/*  YEV_FilterModeKnob: the mode knob of Filter B on the filter pad: a ring
    with a pointer and, inside it, the frame of the 127-frame mode strip
    that the value picks. Message thread only. */
class YEV_FilterModeKnob : public juce::Component,
                           public YEV_ThemeManager::Listener
{
public:
    class FilterModeKnobLF : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider& slider) override;

        /** The strip frame a slider position shows. */
        int frameIndex (float position) const noexcept { return (int) ((float) (frameCount - 1) * position); }

        void setFilmStrip (juce::Image image);

        juce::Colour colour;
        juce::Image filmStrip;
        int frameCount = 127, frameWidth = 0, frameHeight = 0;
    };

    YEV_FilterModeKnob (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                        const juce::String& parameterID);
    ~YEV_FilterModeKnob() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_PadAssignableSliderBase& getSlider() noexcept { return slider; }
    const FilterModeKnobLF& getLookAndFeelForTests() const noexcept { return lf; }

    static constexpr const char* stripName = "Knobs/FilterMode-72x40.png";
    static constexpr int numFrames = 127;

private:
    YEV_PadAssignableSliderBase slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    FilterModeKnobLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_FilterModeKnob)
};
