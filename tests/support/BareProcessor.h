/*
 * Fills in the overrides juce::AudioProcessor demands with inert answers, so that a test class
 * overrides only what it cares about.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace yev::test
{
/** Just enough of an audio processor to own a parameter state: one stereo
    output, no sound, no editor. Tests derive from it. */
class BareProcessor : public juce::AudioProcessor
{
public:
    // Delegates to the constructor below, which derived classes can call with a bus layout of
    // their own.
    BareProcessor() : BareProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())) {}
    explicit BareProcessor (const BusesProperties& buses) : juce::AudioProcessor (buses) {}

    const juce::String getName() const override { return "BareProcessor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaves the buffer as it came; it is not cleared.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // One program rather than none, as some hosts cope badly with a count of 0.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // Writes nothing, so saving and restoring through the processor carries no state unless a
    // derived class overrides both.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace yev::test
