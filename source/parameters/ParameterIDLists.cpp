/*
 * Assembles parameter ID lists from the constants in ParameterIDs. The repeated sections are built
 * by joining a section prefix to a list of suffixes, while the other lists name whole constants.
 * Two selectors sit on top: getEffectIDs picks a list by effect name, and getModulationSourceIDs
 * picks one by source kind and leaves the slot check to the function or expression it chooses. A
 * request that matches nothing gives an empty list, so callers see no separate error.
 */
#include "parameters/ParameterIDLists.h"

#include "parameters/ParameterIDs.h"

namespace ParameterIDLists
{
namespace
{
namespace ids = ParameterIDs;

// The modulation slots whose sources read parameters, and the source kinds
// that read them.
constexpr int firstEnvelopeSlot = 6;
// prefixOfSlot counts three slots up from each first slot, so envelopes take 6 to 8 and LFOs 9 to
// 11, directly below the noise LFO at 12. Moving one start without the others makes the ranges
// overlap or leaves a gap.
constexpr int firstLfoSlot = 9;
constexpr int noiseLfoSlot = 12;
constexpr int oscPadXSlot = 13;
constexpr int oscPadYSlot = 14;
constexpr int filterPadXSlot = 15;
constexpr int filterPadYSlot = 16;

// The kinds are not contiguous: 10 has no constant here, so getModulationSourceIDs answers it with
// an empty list.
constexpr int envelopeKind = 7;
constexpr int lfoKind = 8;
constexpr int noiseLfoKind = 9;
constexpr int oscPadXKind = 11;
constexpr int oscPadYKind = 12;
constexpr int filterPadXKind = 13;
constexpr int filterPadYKind = 14;

juce::StringArray withPrefix (const juce::String& prefix, std::initializer_list<juce::String> suffixes)
{
    juce::StringArray list;

    // Joined with no separator, so the prefix must bring its own trailing blank. The result keeps
    // the order in which the suffixes are written, which callers rely on.
    for (const auto& suffix : suffixes)
        list.add (prefix + suffix);

    return list;
}

// Both oscillators share this suffix list, so the same index names the same control in either one.
juce::StringArray oscillatorIDs (const juce::String& prefix)
{
    return withPrefix (prefix, { ids::Osc::frequency, ids::Osc::fineTune, ids::Osc::waveform, ids::Osc::waveshape,
                                 ids::Osc::shapeMod, ids::Osc::fm, ids::Osc::am, ids::Osc::hardSync });
}

/** The prefix of slot `slotId` among three slots from `firstSlot` on, or
    nothing outside them. */
juce::String prefixOfSlot (int slotId, int firstSlot, const juce::String& a, const juce::String& b, const juce::String& c)
{
    // With firstSlot 6, slot 7 gives 1 and returns b. Slot 5 gives -1 and slot 9 gives 3, and both
    // reach the default.
    switch (slotId - firstSlot)
    {
        case 0: return a;
        case 1: return b;
        case 2: return c;
        default: return {};
    }
}
} // namespace

juce::StringArray getOscAIDs() { return oscillatorIDs (ids::Osc::prefixA); }
juce::StringArray getOscBIDs() { return oscillatorIDs (ids::Osc::prefixB); }

juce::StringArray getModOscIDs()
{
    using namespace ids::ModOsc;
    // Unqualified names resolve inside ModOsc here, so lfo is the suffix that makes "Mod Osc LFO"
    // and has nothing to do with the LFO sections.
    return withPrefix (prefix, { key, freeFrequency, lfo, fineTune, fineTuneMultiplier,
                                 waveform, waveshape, retrigger, frequencyMode });
}

juce::StringArray getNoiseOscIDs()
{
    return withPrefix (ids::NoiseOsc::prefix, { ids::NoiseOsc::type, ids::NoiseOsc::rate });
}

juce::StringArray getOscPadIDs() { return { ids::oscPadX, ids::oscPadY }; }

juce::StringArray getFilterControlIDs() { return { ids::gain, ids::gainStage, ids::filterRouting }; }

juce::StringArray getFilterAIDs()
{
    // Grouped by control, not by band: band b, counted from 0, has its frequency at index b, its
    // gain at 5 + b and its Q at 10 + b. Band 3 is therefore at 2, 7 and 12.
    return { ids::filterAFrequency1, ids::filterAFrequency2, ids::filterAFrequency3, ids::filterAFrequency4, ids::filterAFrequency5,
             ids::filterAGain1, ids::filterAGain2, ids::filterAGain3, ids::filterAGain4, ids::filterAGain5,
             ids::filterAQ1, ids::filterAQ2, ids::filterAQ3, ids::filterAQ4, ids::filterAQ5,
             ids::band1Highpass, ids::band5Lowpass, ids::filterAOffOn };
}

juce::StringArray getFilterBIDs()
{
    return { ids::filterBFrequencyMod, ids::filterBFrequency, ids::filterBResonance,
             ids::filterBMode, ids::filterBPoles, ids::filterBOffOn };
}

juce::StringArray getFilterPadIDs() { return { ids::filterPadX, ids::filterPadY }; }

juce::StringArray getEnvelopeIDs (int slotId)
{
    using namespace ids::Env;
    const auto envelope = prefixOfSlot (slotId, firstEnvelopeSlot, prefixA, prefixB, prefixC);

    // Without this exit an unknown slot would yield bare suffixes such as "Attack", which are not
    // parameter IDs.
    if (envelope.isEmpty())
        return {};

    return withPrefix (envelope, { attack, decay, sustain, release, tempoSync, attackCurve, decayReleaseCurve, loop, depth });
}

juce::StringArray getLfoIDs (int slotId)
{
    using namespace ids::LFO;
    const auto lfoPrefix = prefixOfSlot (slotId, firstLfoSlot, prefixA, prefixB, prefixC);

    if (lfoPrefix.isEmpty())
        return {};

    // Stream order of the LFO source, not the layout order.
    return withPrefix (lfoPrefix, { mode, tempoSync, retrigger, rate, sustain, phase, polarity, depth });
}

juce::StringArray getNoiseLfoIDs (int slotId)
{
    if (slotId != noiseLfoSlot)
        return {};

    return { ids::noiseLfoBitcrush, ids::noiseLfoSampleAndHoldRate, ids::noiseLfoSync,
             ids::noiseLfoSlew, ids::noiseLfoRetrigger };
}

juce::StringArray getArpIDs()
{
    return { ids::arpBypass, ids::arpMode, ids::arpRate, ids::arpSwing, ids::arpOctave,
             ids::arpPlayMode, ids::arpGateLength, ids::genArpLengthRatio, ids::genArpIntensity,
             ids::genArpEvolveAmount };
}

juce::StringArray getColourIDs()
{
    return { ids::colourOffOn, ids::colourCrossoverFrequency, ids::colourMix, ids::colourRouting,
             ids::colourDustLowFrequencyMix, ids::colourDustHighFrequencyMix,
             ids::colourCrispLowFrequencyMix, ids::colourCrispHighFrequencyMix,
             ids::colourPressLowFrequencyMix, ids::colourPressHighFrequencyMix };
}

juce::StringArray getTimeIDs()
{
    juce::StringArray list;

    // Feedback before Pan: the delay's order, not the layout's.
    for (const auto& tap : ids::tapPrefixes)
        list.addArray (withPrefix (tap, { ids::Tap::delayTime, ids::Tap::feedback, ids::Tap::pan, ids::Tap::tapLevel }));

    list.addArray (juce::StringArray { ids::timeOffOn, ids::timeMode, ids::timeSync, ids::timeHighpassCutoff,
                                       ids::timeLowpassCutoff, ids::timeLoopFeedback, ids::timeLevel });
    return list;
}

juce::StringArray getSpaceIDs()
{
    return { ids::spaceOffOn, ids::spaceGrainCount, ids::spaceGrainSize, ids::spaceFeedback,
             ids::spaceReverse, ids::spaceSwirlRate, ids::spaceSwirlDepth, ids::spaceSwirlDirection,
             ids::spaceDiffusion, ids::spaceLevel };
}

juce::StringArray getEffectIDs (const juce::String& effectName)
{
    if (effectName == ids::colourEffect) return getColourIDs();
    if (effectName == ids::timeEffect) return getTimeIDs();
    if (effectName == ids::spaceEffect) return getSpaceIDs();
    return {};
}

juce::StringArray getModulationSourceIDs (int slotId, int sourceKind)
{
    switch (sourceKind)
    {
        case envelopeKind: return getEnvelopeIDs (slotId);
        case lfoKind: return getLfoIDs (slotId);
        case noiseLfoKind: return getNoiseLfoIDs (slotId);
        // Both branches spell out the type because a bare braced list cannot be an operand of the
        // conditional operator.
        case oscPadXKind: return slotId == oscPadXSlot ? juce::StringArray { ids::oscPadX } : juce::StringArray {};
        case oscPadYKind: return slotId == oscPadYSlot ? juce::StringArray { ids::oscPadY } : juce::StringArray {};
        case filterPadXKind: return slotId == filterPadXSlot ? juce::StringArray { ids::filterPadX } : juce::StringArray {};
        case filterPadYKind: return slotId == filterPadYSlot ? juce::StringArray { ids::filterPadY } : juce::StringArray {};
        default: return {};
    }
}
} // namespace ParameterIDLists
