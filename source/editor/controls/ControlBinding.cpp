/*
 * Ties sliders and buttons to the plug-in's parameters and gives them their common settings.
 * bindSlider runs attachSlider and then pointTooltipAtParameter, and useRingKnob ends with
 * useBareSlider. The caller owns the returned attachments and must destroy each before the slider
 * or button it listens to.
 */
#include "editor/controls/ControlBinding.h"

#include "editor/EditorFonts.h"
#include "editor/YEV_Slider.h"
#include "processor/PluginProcessor.h"

namespace controls
{
PluginProcessor* findProcessor (juce::AudioProcessorValueTreeState& state)
{
    return dynamic_cast<PluginProcessor*> (&state.processor);
}

juce::ValueTree& instanceSettingsOf (juce::AudioProcessorValueTreeState& state)
{
    if (auto* processor = findProcessor (state))
        return processor->getInstanceSettings().getTree();

    // Static because a reference is returned: it has to outlive the call, and every caller without
    // a PluginProcessor shares this one tree.
    static juce::ValueTree none;
    return none;
}

plugin::YEV_XYPadMappings& padMappingsOf (juce::AudioProcessorValueTreeState& state)
{
    auto* processor = findProcessor (state);
    // The state must belong to a PluginProcessor; unlike instanceSettingsOf, there is no fallback
    // object to return.
    jassert (processor != nullptr);
    return processor->getXYPadMappings();
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Slider& slider)
{
    // Set before the lookup, so the slider carries the ID as its name even when it stays unbound.
    slider.setName (parameterID);

    // The JUCE attachment works on an existing parameter, so it must not be constructed for an
    // unknown ID.
    if (state.getParameter (parameterID) == nullptr)
        return {};

    return std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>
    attachButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Button& button)
{
    button.setName (parameterID);

    if (state.getParameter (parameterID) == nullptr)
        return {};

    return std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, button);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    bindSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, YEV_Slider& slider)
{
    auto attachment = attachSlider (state, parameterID, slider);
    // Also runs when the attachment is null; slider.parameter then becomes null too.
    pointTooltipAtParameter (slider, state, parameterID);
    return attachment;
}

void addLabel (juce::Component& owner, juce::Label& label, const juce::String& text)
{
    label.setFont (makeHikasamiFont());
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false);
    label.setInterceptsMouseClicks (false, false); // the control under it takes the clicks
    owner.addAndMakeVisible (label);
}

void useVerticalBarWhenNarrow (juce::Slider& slider)
{
    // Call this after the bounds are set: at 0 by 0 the test fails and the style stays. A 20 by
    // 100 slider turns vertical, a square one does not.
    if (slider.getWidth() < slider.getHeight())
        slider.setSliderStyle (juce::Slider::LinearBarVertical);
}

void pointTooltipAtParameter (YEV_Slider& slider, juce::AudioProcessorValueTreeState& state,
                              const juce::String& parameterID)
{
    slider.parameter = state.getParameter (parameterID);
    slider.property = {};
}

void useBareSlider (juce::Slider& slider)
{
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
}

void useRingKnob (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // JUCE takes radians. The end lies above 360 degrees so that the sweep runs through twelve
    // o'clock without wrapping: 280 degrees in all, with the middle position at 360, straight up.
    slider.setRotaryParameters (juce::degreesToRadians (ringKnobStartDegrees),
                                juce::degreesToRadians (ringKnobEndDegrees), true);
    useBareSlider (slider);
}

} // namespace controls
