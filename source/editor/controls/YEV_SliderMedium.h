#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"

/*  YEV_SliderMedium: the fader of one XY-pad axis beside its pad, in that
    axis's colour ("Osc Pad X", "Osc Pad Y", "Filter Pad X", "Filter Pad Y";
    another parameter stays transparent). It jumps to the clicked position;
    narrower than high it is a vertical bar. Message thread only.
*/
class YEV_SliderMedium : public juce::Component,
                         public YEV_ThemeManager::Listener
{
public:
    class MediumSliderLF : public juce::LookAndFeel_V4
    {
    public:
        void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float pos, float minPos,
                               float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

        /** The thumb centre of a vertical bar H high at value v (0..1) and centre x. */
        static juce::Point<float> verticalThumbCentre (float centreX, float height, double value) noexcept;

        juce::Colour textColour;
    };

    YEV_SliderMedium (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~YEV_SliderMedium() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    const MediumSliderLF& getLookAndFeelForTests() const noexcept { return lf; }

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::String parameterID;
    MediumSliderLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_SliderMedium)
};
