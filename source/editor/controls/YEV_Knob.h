#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"
#include "editor/controls/RingKnobDrawing.h"

/*  YEV_Knob: a medium ring knob (96 x 96 ring, value inside) with its label
    under it, bound to one parameter; dragged vertically, sweeping from 220
    to 500 degrees. Message thread only.
*/
class YEV_Knob : public juce::Component,
                 public YEV_ThemeManager::Listener
{
public:
    /** The medium ring drawing both medium knobs share. */
    using MediumKnobLF = controls::RingKnobLookAndFeel;

    YEV_Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& labelText,
              bool altLabelColour);
    ~YEV_Knob() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

protected:
    /** The ring drawing's colours, for knobs that colour their ring otherwise. */
    MediumKnobLF& getRingLookAndFeel() noexcept { return lf; }

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    bool altLabelColour;
    MediumKnobLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_Knob)
};
