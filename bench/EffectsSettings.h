#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterIDs.h"
#include "support/ParameterSetting.h"

/*  The effect settings the benchmarks measure: every stage of Colour
    working, four taps recirculating, Space with 64 grains, full swirl and
    diffusion. Shared so that the effects alone and the whole instrument are
    timed on the same work. */

namespace yev::bench
{
enum EffectMask
{
    colourOn = 1,
    timeOn = 2,
    spaceOn = 4,
    allEffects = colourOn | timeOn | spaceOn
};

inline void setWorkingEffects (juce::AudioProcessorValueTreeState& tree, int mask)
{
    const auto set = [&tree] (const juce::String& id, float value) { yev::test::setPlainValue (tree, id, value); };

    namespace IDs = ParameterIDs;
    set (IDs::colourOffOn, (mask & colourOn) != 0 ? 1.0f : 0.0f);
    set (IDs::timeOffOn, (mask & timeOn) != 0 ? 1.0f : 0.0f);
    set (IDs::spaceOffOn, (mask & spaceOn) != 0 ? 1.0f : 0.0f);

    for (const auto* id : { &IDs::colourMix, &IDs::colourDustLowFrequencyMix, &IDs::colourDustHighFrequencyMix,
                            &IDs::colourCrispLowFrequencyMix, &IDs::colourCrispHighFrequencyMix,
                            &IDs::colourPressLowFrequencyMix, &IDs::colourPressHighFrequencyMix })
        set (*id, 0.5f);

    for (const auto& tap : IDs::tapPrefixes)
    {
        set (tap + IDs::Tap::feedback, 0.7f);
        set (tap + IDs::Tap::delayTime, 0.4f);
    }

    set (IDs::timeLevel, 0.5f);
    set (IDs::spaceGrainCount, 64.0f);
    set (IDs::spaceGrainSize, 0.5f);
    set (IDs::spaceFeedback, 0.5f);
    set (IDs::spaceSwirlDepth, 1.0f);
    set (IDs::spaceSwirlRate, 0.5f);
    set (IDs::spaceDiffusion, 1.0f);
    set (IDs::spaceLevel, 0.7f);
}
} // namespace yev::bench
