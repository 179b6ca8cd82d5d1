#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace yev::test
{
/** Sets a parameter in its own units (semitones, hertz, a choice index...)
    the way a host does after converting its text. Tests, fixtures and
    benchmarks all set values through this. Returns false for an ID that
    names no parameter. */
inline bool setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
        return false;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}
} // namespace yev::test
