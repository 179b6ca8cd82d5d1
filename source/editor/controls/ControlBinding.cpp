#include "editor/controls/ControlBinding.h"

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

    static juce::ValueTree none;
    return none;
}

plugin::YEV_XYPadMappings& padMappingsOf (juce::AudioProcessorValueTreeState& state)
{
    auto* processor = findProcessor (state);
    jassert (processor != nullptr);
    return processor->getXYPadMappings();
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>
    attachSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, juce::Slider& slider)
{
    slider.setName (parameterID);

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

void useRingKnobAngles (juce::Slider& slider)
{
    slider.setRotaryParameters (juce::degreesToRadians (ringKnobStartDegrees),
                                juce::degreesToRadians (ringKnobEndDegrees), true);
}

float normalisedValueOf (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    if (auto* parameter = state.getParameter (parameterID))
        return parameter->getValue();

    return 0.0f;
}
} // namespace controls
