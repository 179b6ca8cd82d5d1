/*
 * Joins a slider, its parameter attachment and a film strip look-and-feel in one component. Size,
 * strip image and label colour are chosen per instance, while frame count and width are shared by
 * all.
 */
#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"
#include "editor/controls/FilmStripLookAndFeel.h"

/*  YEV_FilmStripKnob: a knob drawn as one frame of a 127-frame themed film
    strip (104 wide, sliderHeight high), with an optional label under it.
    Message thread only. */
class YEV_FilmStripKnob : public juce::Component,
                          public YEV_ThemeManager::Listener
{
public:
    using LookAndFeel = FilmStripLookAndFeel;

    /* colourIndex picks the label's theme colour: 0 is the text colour, 1 the blue accent, 2 the
       alternative text colour. */
    YEV_FilmStripKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                       const juce::String& labelText, int colourIndex, int sliderHeight, const juce::String& imageName,
                       bool showLabel);
    ~YEV_FilmStripKnob() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }
    const LookAndFeel& getLookAndFeelForTests() const noexcept { return lf; }

    /* Passed to the look-and-feel with each strip, so every image used here must hold this many
       frames. */
    static constexpr int numFrames = 127;
    static constexpr int sliderWidth = 104;

private:
    int colourIndex;
    juce::String imageName;
    int sliderHeight;
    YEV_Slider slider;
    /* Declared after slider so that it is destroyed first, while the slider it is connected to
       still exists. */
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    LookAndFeel lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_FilmStripKnob)
};
