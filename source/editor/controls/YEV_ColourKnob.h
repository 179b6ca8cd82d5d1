#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"
#include "editor/controls/RingKnobDrawing.h"

/*  YEV_ColourKnob: the Colour effect's band knob. Laid out and dragged like
    YEV_Knob, but its ring and value dot take the band's accent (purple for
    the low band, yellow for the high band) and its value text and label the
    alternative text colour. Message thread only. */
class YEV_ColourKnob : public juce::Component,
                       public YEV_ThemeManager::Listener
{
public:
    /** The medium ring drawing, with the accent as ring colour. */
    using MediumKnobLF = controls::RingKnobLookAndFeel;

    YEV_ColourKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                    const juce::String& labelText, bool purple);
    ~YEV_ColourKnob() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    bool purple;
    MediumKnobLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_ColourKnob)
};
