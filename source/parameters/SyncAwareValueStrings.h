#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ValueStringHelpers.h"

/** Texts of the time and rate parameters that can follow the host tempo.

    While its section's sync switch is on such a parameter shows a note length
    ("1/8D"); while it is off, milliseconds, seconds or hertz. The text thus
    depends on another parameter, so these factories return function objects
    that keep the switch IDs and the parameter state and look the switches up
    at every call: flipping a switch changes the text of an unchanged value
    at the next call. The parameter layout makes one per parameter and
    attaches it like the fixed texts.

    The value passed in is the parameter's real value, which for these 0..1
    parameters is its normalised value; a parser's result is snapped and
    clamped by the parameter.

    A switch counts as on when its normalised value is not 0; an LFO's mode
    switch gives 0 (LFO) or 1 (ENV). A switch that cannot be found (no state,
    or an ID that names no parameter) reads as off, and as LFO mode.

    Threads: wherever a host or the editor asks for a text. The switches'
    values are read atomically; the ranges and tables are built afresh on
    every call, which allocates, so these never run in the audio processing. */
namespace ValueStringHelpers
{
namespace ADSR
{
    /** Env A-C Attack, Decay, Release, with the envelope's own "Env A Sync"
        (B, C): a time division name, or whole milliseconds. */
    StringFromValueFunction envelopeStringFromValue (const juce::String& syncID,
                                                     juce::AudioProcessorValueTreeState* state);

    /** Reads milliseconds whatever the sync switch says (every space, "m" and
        "s" removed first, so "1/4" reads as 1 ms); not clamped. */
    float envelopeValueFromString (const juce::String& text);
} // namespace ADSR

namespace Time
{
    /** Tap 1-4 Delay Time, with "Time Sync": a time division name, or whole
        milliseconds. */
    StringFromValueFunction delayTimeStringFromValue (const juce::String& syncID,
                                                      juce::AudioProcessorValueTreeState* state);

    /** Reads milliseconds whatever the sync switch says; not clamped. */
    float delayTimeValueFromString (const juce::String& text);
} // namespace Time

namespace NoiseLFO
{
    /** Noise LFO S&H Rate and Slew, with "Noise LFO Sync": a rate division
        name, or hertz with two decimals. */
    StringFromValueFunction rateStringFromValue (const juce::String& syncID,
                                                 juce::AudioProcessorValueTreeState* state);

    /** Synced: a division name (any letter case, white space around it
        ignored) gives its place in the rate table, anything else 0. Free: the
        text's number in hertz on the rate law. */
    ValueFromStringFunction rateValueFromString (const juce::String& syncID,
                                                 juce::AudioProcessorValueTreeState* state);
} // namespace NoiseLFO

namespace Complex
{
    /** LFO A-C Rate, with the LFO's "LFO A Mode" and "LFO A Sync" (B, C), in
        that order. LFO mode: a rate division name or hertz; ENV mode: a time
        division name or seconds, both with two decimals. */
    StringFromValueFunction lengthStringFromValue (const juce::String& modeID,
                                                   const juce::String& syncID,
                                                   juce::AudioProcessorValueTreeState* state);

    /** Synced: a division name gives its place in the table of the current
        mode (a name the time table lacks gives -1/22, which the parameter
        clamps to 0), anything else 0. Free: hertz in LFO mode, seconds in
        ENV mode. */
    ValueFromStringFunction lengthValueFromString (const juce::String& modeID,
                                                   const juce::String& syncID,
                                                   juce::AudioProcessorValueTreeState* state);
} // namespace Complex
} // namespace ValueStringHelpers
