#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterTable.h"

/** Builds the 184 host parameters from the parameter table.

    The parameter set calls createParameterLayout once, while it constructs
    its juce::AudioProcessorValueTreeState, and hands the result straight to
    that state, which owns the parameters from then on:

        state (processor, &undoManager, id, ParameterLayout::createParameterLayout (&state))

    The state's address is passed while the state is still being built: the
    sync-aware text functions (envelope times, LFO and noise-LFO rates, delay
    times) keep it and look their switches up through it whenever a text is
    asked for, which is only after construction. Nothing here dereferences it.

    The layout lists the 21 groups in table order, each a
    juce::AudioProcessorParameterGroup with the separator " " that owns its
    parameters; that order is the host's parameter order. Every parameter ID
    carries the version hint 1. The attributes keep JUCE's defaults (no
    label, generic category, automatable) and only gain the row's text
    functions.

    Message thread, once per processor; it allocates. */
namespace ParameterLayout
{
/** The 21 groups of parameters, with their text functions bound to
    `owningState`. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorValueTreeState* owningState);

/** One parameter of a table row: a ParameterFloat for a float row, a
    ParameterInt for an integer or choice row. */
std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParameterTable::Row& row,
                                                             juce::AudioProcessorValueTreeState* owningState);

/** The host range of a float row: linear, skewed for its centre, or remapped
    by its law with no snapping of its own. */
juce::NormalisableRange<float> createRange (const ParameterTable::Range& range);

/** The version hint of every parameter ID. */
constexpr int parameterVersion = 1;
} // namespace ParameterLayout
