#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_PadAssignableSliderBase.h"

namespace plugin
{
class Parameters;
}

/*  YEV_PadAssignableLinearSlider: the base of the pad-assignable faders: a
    pad-assignable slider bound to one parameter that fills the control,
    dragged relative to where the drag started (no jump to the click); a
    control narrower than high becomes a vertical bar for good. The
    subclasses bring the drawing and the theme. Message thread only.
*/
class YEV_PadAssignableLinearSlider : public juce::Component,
                                      public YEV_ThemeManager::Listener
{
public:
    YEV_PadAssignableLinearSlider (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                   const juce::String& parameterID, bool filterPad);
    ~YEV_PadAssignableLinearSlider() override;

    void resized() override;

    YEV_PadAssignableSliderBase& getSlider() noexcept { return slider; }

protected:
    /** The text colour of the look-and-feel and, while mapped, the slot's
        colour of the theme for the assignment. */
    void followTheme (juce::Colour& lookAndFeelColour, int theme);

    YEV_PadAssignableSliderBase slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_PadAssignableLinearSlider)
};
