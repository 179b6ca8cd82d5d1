#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_Slider.h"

/*  YEV_RotaryKnob: a YEV_Slider bound to one parameter and dragged
    vertically, with room for a label under it. The base of the two
    selectors, which step through an integer parameter's choices on click:
    their slider ignores the mouse and the selector takes the click itself
    (stepToNextChoice), so the arpeggiator's selector and the waveform
    display share that click body. Its tooltip is not pointed at the
    parameter. Message thread only.
*/
class YEV_RotaryKnob : public juce::Component
{
public:
    YEV_RotaryKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);
    ~YEV_RotaryKnob() override;

    void resized() override;

    YEV_Slider& getSlider() noexcept { return slider; }

    /** Whether the slider's range is a two-state choice (length 1, step 1). */
    static bool isTwoStateChoice (const juce::Slider& slider);

    /** The choice a click at x (in the slider's parent's coordinates) picks:
        a two-state choice toggles; otherwise one up right of the slider's
        centre, one down left of it, wrapping at both ends. */
    static double nextChoice (const juce::Slider& slider, float x);

protected:
    /** The selectors' click: ignored outside the slider; otherwise sets the
        next choice inside one drag notification, so the attachment hands it
        to the host as one gesture and one undo transaction. */
    void stepToNextChoice (const juce::MouseEvent& e);

    /** The text selectors' release: nothing while MIDI learn shows this
        slider's overlay (the click belongs to learning), else the step. */
    void takeChoiceClick (const juce::MouseEvent& e);

    /** Makes the slider deaf to the mouse and listens to it instead. */
    void takeClicksFromSlider();

    YEV_Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::Label label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_RotaryKnob)
};
