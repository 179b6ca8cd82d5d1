#pragma once

#include "editor/YEV_Slider.h"
#include "editor/YEV_ThemeManager.h"
#include "editor/controls/RingKnobDrawing.h"
#include "editor/panels/YEV_LevelMeter.h"

/*  YEV_VolumeKnob: the master-volume ring knob, with the left and right
    output level meters at its sides (over the slider, taking no clicks).
    Message thread only.
*/
class YEV_VolumeKnob : public juce::Component,
                       public YEV_ThemeManager::Listener
{
public:
    /** The medium ring drawing of the other medium knobs. */
    using MediumKnobLF = controls::RingKnobLookAndFeel;

    YEV_VolumeKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~YEV_VolumeKnob() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_Slider& getSlider() noexcept { return slider; }
    YEV_LevelMeter& getMeter (int channel) noexcept { return channel == 0 ? leftMeter : rightMeter; }

    static constexpr const char* leftStrip = "Misc/VUMeterL-24x88.png";
    static constexpr const char* rightStrip = "Misc/VUMeterR-24x88.png";

private:
    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    YEV_LevelMeter leftMeter, rightMeter;
    MediumKnobLF lf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_VolumeKnob)
};
