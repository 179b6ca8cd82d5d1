#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/RingKnobDrawing.h"
#include "editor/controls/YEV_PadAssignableSliderBase.h"

namespace plugin
{
class Parameters;
}

/*  YEV_PadAssignableKnobMedium: a medium ring knob on a pad-assignable
    slider; it draws the pad assignment as an arc from the pointer in the
    axis colour and accepts the handles of its pad (oscillator or filter).
    YEV_PadAssignableKnobLarge is the 152-pixel form with a bar pointer.
    Message thread only.
*/
class YEV_PadAssignableKnobMedium : public juce::Component,
                                    public YEV_ThemeManager::Listener
{
public:
    /** The medium ring drawing both medium knobs share. */
    using MediumKnobLF = controls::RingKnobLookAndFeel;

    YEV_PadAssignableKnobMedium (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                 const juce::String& parameterID, const juce::String& labelText, bool filterPad,
                                 bool showCentreTick, bool fixedColour, bool blueLabel);
    ~YEV_PadAssignableKnobMedium() override;

    void resized() override;
    void themeChanged (int theme) override;

    YEV_PadAssignableSliderBase& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }

    static constexpr juce::uint32 fixedGrey = 0xFFC3CCD0;

protected:
    /** While mapped, the assignment takes the slot's colour of the theme. */
    void followThemeWithMapping (int theme);

    YEV_PadAssignableSliderBase slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;
    bool fixedColour, blueLabel;
    MediumKnobLF lf;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadAssignableKnobMedium)
};
