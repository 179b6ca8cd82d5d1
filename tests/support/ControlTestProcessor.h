#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "BareProcessor.h"
#include "midi/bv_MidiCCManager.h"

namespace yev::test
{
/** What the editor's controls need of a processor, small: a parameter
    state with an undo manager, a MIDI CC manager over it and an
    instance-settings tree.

    Parameters (plain framework parameters, so a test sees exactly what a
    control hands over):
    "Filter B Frequency" 0..1, default 0.3; "Filter A Q 3" 0..1, default 0.5, one decimal;
    "Gain" -24..24 dB, default 0, one decimal; "Delay Time" 0..1, default
    0.5, whose text conversion records the last text it was given. */
class ControlTestProcessor : public BareProcessor
{
public:
    ControlTestProcessor();
    ~ControlTestProcessor() override;

    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    juce::AudioProcessorValueTreeState& state() { return *valueTreeState; }
    juce::UndoManager& undoManager() { return undo; }
    brenvo::MidiCCManager& midiCCManager() { return *ccManager; }
    juce::ValueTree& instanceSettings() { return settings; }

    /** The text "Delay Time" was last asked to read. */
    juce::String lastDelayTimeText() const { return *delayTimeText; }

    /** Counts the gestures of all parameters (begin and end calls). */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++valueChanges; insideGesture += open > 0 ? 1 : 0; }
        void parameterGestureChanged (int, bool starting) override { starting ? (++begins, ++open) : (++ends, --open); }

        int begins = 0, ends = 0, open = 0, valueChanges = 0, insideGesture = 0;
    };

private:
    juce::UndoManager undo;
    std::shared_ptr<juce::String> delayTimeText = std::make_shared<juce::String>();
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::unique_ptr<brenvo::MidiCCManager> ccManager;
    juce::ValueTree settings { "instanceSettings" };
};
} // namespace yev::test
