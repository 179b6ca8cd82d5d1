#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;
class YEV_Slider;

namespace plugin
{
class YEV_XYPadMappings;
}

/*  What every parameter-bound control of the instrument page does the same
    way: find the processor behind the parameter state, name its slider or
    button after the parameter before binding it (the name is the key of the
    tip, of MIDI learn and of the editor's selection), bind it with the
    framework's attachment (which gives the host its change gesture and opens
    one undo transaction per edit), and give its look-and-feel back before
    the look-and-feel dies.

    A parameter ID that the state does not know leaves the control unbound:
    no attachment, no tooltip parameter; it then shows and edits only itself.

    Message thread only.
*/
namespace controls
{
/** The processor behind the state, or null when it is another kind. */
PluginProcessor* findProcessor (juce::AudioProcessorValueTreeState& state);

/** The processor's instance-settings tree; an invalid tree that lives for
    the whole program when the state belongs to another kind of processor. */
juce::ValueTree& instanceSettingsOf (juce::AudioProcessorValueTreeState& state);

/** The processor's XY-pad assignments; the pad-assignable controls exist
    only on the product's processor. */
plugin::YEV_XYPadMappings& padMappingsOf (juce::AudioProcessorValueTreeState& state);

/** Names the slider after the parameter, then binds it; null when there is
    no such parameter. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Slider& slider);

/** The same for a button. */
std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Button& button);

/** Names, binds and points the tooltip at the parameter: the usual way a
    control takes its parameter. */
std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    bindSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, YEV_Slider& slider);

/** Adds the label under a control: the label font, centred, not editable. */
void addLabel (juce::Component& owner, juce::Label& label, const juce::String& text);

/** A fader that turns into a vertical bar (for good) when narrower than high. */
void useVerticalBarWhenNarrow (juce::Slider& slider);

/** Points the slider's tooltip at the parameter (value text with unit) and
    clears its property; no parameter of that ID leaves it without one. */
void pointTooltipAtParameter (YEV_Slider& slider, juce::AudioProcessorValueTreeState& state,
                              const juce::String& parameterID);

/** The settings every bound knob and fader slider shares: no keyboard
    focus, no text box. */
void useBareSlider (juce::Slider& slider);

/** A ring knob's slider: dragged vertically, sweeping clockwise from 220 to
    500 degrees (from twelve o'clock) and stopping at the end; bare. */
void useRingKnob (juce::Slider& slider);

inline constexpr float ringKnobStartDegrees = 220.0f;
inline constexpr float ringKnobEndDegrees = 500.0f;

} // namespace controls
