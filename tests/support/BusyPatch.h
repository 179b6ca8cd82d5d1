#pragma once

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ParameterSetting.h"

namespace yev::test
{
/** A patch where every part of a voice works: both table oscillators with
    the Mod Osc moving their pitch, level and shape, noise, the gain stage,
    all five Filter A bands, Filter B at four poles with its cutoff moved by
    the Mod Osc, and envelopes and LFOs modulating, on sixteen voices. The
    voice benchmarks time it and the reference renders keep its sound. */
inline void setBusyPatch (plugin::Parameters& parameters)
{
    namespace IDs = ParameterIDs;
    auto& tree = parameters.getValueTreeState();
    const auto set = [&tree] (const juce::String& id, float value) { setPlainValue (tree, id, value); };

    set (IDs::voices, 16.0f);
    set (IDs::oscAGain, 0.7f);
    set (IDs::oscBGain, 0.7f);
    set (IDs::modOscGain, 0.3f);
    set (IDs::noiseOscGain, 0.2f);
    set (IDs::Osc::prefixA + IDs::Osc::fm, 0.4f);
    set (IDs::Osc::prefixA + IDs::Osc::am, 0.3f);
    set (IDs::Osc::prefixB + IDs::Osc::shapeMod, 0.5f);
    set (IDs::Osc::prefixB + IDs::Osc::fm, 0.2f);

    set (IDs::gain, 2.0f);
    set (IDs::filterAOffOn, 1.0f);
    for (const auto& id : { IDs::filterAGain1, IDs::filterAGain2, IDs::filterAGain3, IDs::filterAGain4, IDs::filterAGain5 })
        set (id, 1.4f);
    set (IDs::filterBOffOn, 1.0f);
    set (IDs::filterBPoles, 1.0f);
    set (IDs::filterBFrequencyMod, 0.5f);
    set (IDs::filterBResonance, 0.4f);

    // Env B and the three LFOs move filter and shape per voice.
    parameters.getParameter (IDs::filterBFrequency)->setModAmount (7, 0.5f);
    parameters.getParameter (IDs::Osc::prefixA + IDs::Osc::waveshape)->setModAmount (9, 0.4f);
    parameters.getParameter (IDs::Osc::prefixB + IDs::Osc::waveshape)->setModAmount (10, 0.4f);
    parameters.getParameter (IDs::filterAGain3)->setModAmount (11, 0.3f);
}
} // namespace yev::test
