#pragma once

#include <juce_core/juce_core.h>

/** The fixed sets of parameter IDs that several parts of the instrument act
    on at once, each defined here once.

    Users: the parameter set binds the streams of the envelope, LFO,
    noise-LFO and XY-pad sources from getModulationSourceIDs; the lock groups
    lock the effect lists and the arpeggiator list; the section preset pickers
    store and restore the oscillator, filter and effect lists.

    Where a list binds value streams its order is an interface: the k-th ID
    feeds stream k of the source that reads it (an LFO reads its Mode as
    stream 0, its Rate as 3 and its Polarity as 6). That is why the LFO and
    Time lists do not follow the layout order. Do not reorder.

    Free functions without state: each call builds and returns a new list, on
    any thread (they allocate, so not inside the audio processing). */
namespace ParameterIDLists
{
/** The eight "Osc A " / "Osc B " IDs in layout order. */
juce::StringArray getOscAIDs();
juce::StringArray getOscBIDs();

/** The nine Mod Osc IDs in layout order. */
juce::StringArray getModOscIDs();

/** "Noise Osc Type", "Noise Osc Rate". */
juce::StringArray getNoiseOscIDs();

/** "Osc Pad X", "Osc Pad Y". */
juce::StringArray getOscPadIDs();

/** "Gain", "Gain Stage", "Filter Routing". */
juce::StringArray getFilterControlIDs();

/** The 18 Filter A IDs in layout order. */
juce::StringArray getFilterAIDs();

/** The six Filter B IDs in layout order. */
juce::StringArray getFilterBIDs();

/** "Filter Pad X", "Filter Pad Y". */
juce::StringArray getFilterPadIDs();

/** Slot 6, 7 or 8 (Env A, B, C): Attack, Decay, Sustain, Release, Sync,
    Attack Curve, Decay/Release Curve, Loop, Depth. Any other slot: empty. */
juce::StringArray getEnvelopeIDs (int slotId);

/** Slot 9, 10 or 11 (LFO A, B, C): Mode, Sync, Retrigger, Rate, Sustain,
    Phase, Polarity, Depth. Any other slot: empty. */
juce::StringArray getLfoIDs (int slotId);

/** Slot 12: Bitcrush, S&H Rate, Sync, Slew, Retrigger. Any other slot:
    empty. */
juce::StringArray getNoiseLfoIDs (int slotId);

/** The ten Arpeggiator IDs other than "Arp Scale", which no lock touches. */
juce::StringArray getArpIDs();

/** The ten Colour IDs in layout order. */
juce::StringArray getColourIDs();

/** For each tap: Delay Time, Feedback, Pan, Tap Level; then the seven Time
    IDs from "Time Off/On" to "Time Level". 23 IDs. */
juce::StringArray getTimeIDs();

/** The ten Space IDs in layout order. */
juce::StringArray getSpaceIDs();

/** "Colour", "Time" or "Space" (exact text) gives that effect's list; any
    other name an empty list. */
juce::StringArray getEffectIDs (const juce::String& effectName);

/** The IDs a modulation source of this kind reads in this slot, entry k
    being the source's stream k: envelopes (kind 7) in slots 6-8, drawn LFOs
    (kind 8) in slots 9-11, the noise LFO (kind 9) in slot 12, and the pad
    axes (kinds 11-14) in slots 13-16, one ID each. Any other pair: empty. */
juce::StringArray getModulationSourceIDs (int slotId, int sourceKind);
} // namespace ParameterIDLists
