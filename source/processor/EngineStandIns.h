#pragma once

/*  Stand-ins for the engine members whose real classes have not landed yet.
    Each keeps only the interface the processor frame calls and does nothing
    audible; each is deleted from this file when its real class arrives. */

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "StateIDs.h"

class TimeInfoProvider;
class UserSettings;

namespace brenvo
{
class MidiCCManager
{
public:
    MidiCCManager (juce::AudioProcessorValueTreeState&, juce::File, juce::String) {}
    void prepare (double) {}
    void processMidi (juce::MidiBuffer&) noexcept {}
    juce::ValueTree getTree() const { return {}; }

    bool isLearning() const noexcept { return false; }
    void handleControllerMessage (int channel, int cc, int value) { juce::ignoreUnused (channel, cc, value); }
};
} // namespace brenvo

class YEV_LockManager
{
public:
    YEV_LockManager (juce::AudioProcessorValueTreeState&, juce::ValueTree, juce::ValueTree) {}
};
