/*
 * Builds a processor around four plain float parameters. The constructor collects them in a
 * layout, moves that into the parameter state, and then puts the MIDI CC manager over the finished
 * state; tests look parameters up by ID through the state.
 */
#include "ControlTestProcessor.h"

namespace yev::test
{
ControlTestProcessor::ControlTestProcessor()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Filter B Frequency", 1 }, "Filter B Frequency",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.3f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "Filter A Q 3", 1 }, "Filter A Q 3", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction ([] (float v, int) { return juce::String (v, 1); })));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "Gain", 1 }, "Gain", juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f,
        juce::AudioParameterFloatAttributes()
            .withLabel ("dB")
            .withStringFromValueFunction ([] (float v, int) { return juce::String (v, 1); })
            .withValueFromStringFunction ([] (const juce::String& text) { return text.getFloatValue(); })));

    // The lambda shares ownership of the recorded string rather than capturing this, so the
    // parameter can write to it for as long as it exists, and the processor reads the same string.
    auto recorded = delayTimeText;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "Delay Time", 1 }, "Delay Time", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([] (float v, int) { return juce::String (v, 2); })
            .withValueFromStringFunction ([recorded] (const juce::String& text)
                                          {
                                              *recorded = text;
                                              // The text 1/4d reads as 0.75 and other text as 0,
                                              // so a test can tell which was handed over.
                                              return text == "1/4d" ? 0.75f : 0.0f;
                                          })));

    // The layout is moved away here, so all four parameters must already be in it.
    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undo, "PARAMETERS", std::move (layout));
    ccManager = std::make_unique<brenvo::MidiCCManager> (*valueTreeState, "Filter B Frequency");
}

ControlTestProcessor::~ControlTestProcessor()
{
    // The manager was built on the state, so it goes first.
    ccManager.reset();
}

juce::RangedAudioParameter& ControlTestProcessor::parameter (const juce::String& id) const
{
    auto* p = valueTreeState->getParameter (id);
    // The id must be one of the four added in the constructor.
    jassert (p != nullptr);
    return *p;
}
} // namespace yev::test
