#pragma once

#include <array>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "BareProcessor.h"
#include "modulation/ModulationSlot.h"
#include "parameters/ParameterChangeQueue.h"
#include "parameters/ParameterFloat.h"
#include "parameters/ParameterInt.h"

namespace yev::test
{
/** A bare processor with a value tree state over four parameters of the
    product's classes, wired as the parameter set wires the real ones: each
    parameter knows the change queue and its index in it, uses the undo
    manager, and has the 17 slots attached; every index is queued once.

    "Cutoff" float 0..100 (default 50), "Level" float -1..1 (default 0),
    "Voices" int 1..16 (default 16), "Mode" int 0..2 (default 1). */
class ParameterTestProcessor : public BareProcessor
{
public:
    ParameterTestProcessor();
    ~ParameterTestProcessor() override;

    ParameterFloat& cutoff() const { return *cutoffParameter; }
    ParameterFloat& level() const { return *levelParameter; }
    ParameterInt& voices() const { return *voicesParameter; }
    ParameterInt& mode() const { return *modeParameter; }

    const std::vector<ParameterBase*>& parameters() const { return parameterList; }
    ParameterChangeQueue& queue() { return changeQueue; }
    juce::UndoManager& undoManager() { return undo; }
    juce::AudioProcessorValueTreeState& state() { return *valueTreeState; }
    Modulation::Slot& slot (int id) { return *slots[(size_t) id]; }

    /** prepare on every parameter, as prepareToPlay does. */
    void prepareParameters (float sampleRate, int subBlockSize);

    /** One sub-block's worth of update passes: one per chunk of at most 32
        samples. Returns the number of passes run. */
    int runSubBlock (int subBlockSize);

    /** Update passes until nothing is queued (at most maxPasses). Returns the
        number of passes run. */
    int runUntilIdle (int subBlockSize, int maxPasses = 10000);

    /** Sets a parameter to a denormalised value the way a host does. */
    static void setDenormalised (juce::RangedAudioParameter& parameter, float value);

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    juce::UndoManager undo;
    std::array<std::unique_ptr<Modulation::Slot>, 17> slots;
    ParameterFloat* cutoffParameter = nullptr;
    ParameterFloat* levelParameter = nullptr;
    ParameterInt* voicesParameter = nullptr;
    ParameterInt* modeParameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    std::vector<ParameterBase*> parameterList;
    ParameterChangeQueue changeQueue;
};
} // namespace yev::test
