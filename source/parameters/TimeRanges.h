#pragma once

#include <cstddef>
#include <initializer_list>

#include <juce_core/juce_core.h>

/** The two meanings of every duration or rate parameter that can follow the
    host tempo. Such a parameter is stored as a normalised 0..1 value; while
    its section's sync switch is off a free law turns it into milliseconds or
    hertz, while it is on the value picks an entry of a table of note lengths
    counted in quarter-note beats (1 = "1/4").

    Users: the envelopes, LFOs, noise LFO and delay (which turn the value into
    a period or a delay length), the parameter layout (default normalised
    values), the value texts and the editor panels (the size of a table is the
    number of steps of a synced control).

    Everything here is a small immutable value type. Building a table
    allocates, so audio-thread users build theirs as members in their
    constructors and only read them while processing; the text functions build
    temporaries on the message thread. */
namespace TimeRanges
{
/** One tempo-sync table: the beat values in table order, and a 0..1 range
    whose interval is one table step, so a normalised value snaps to the
    nearest position. */
struct Divisions
{
    /** An empty table (every lookup gives index 0 and 0 beats). */
    Divisions();

    /** A table of these beat values, in this order; each double is rounded
        to the nearest float, which is also the key the name tables use. */
    Divisions (std::initializer_list<double> beats);

    /** The table position of a normalised value: roundf ((n - 1) x the range's
        snapped v). Any finite v gives 0 to n - 1; values outside 0..1 clamp
        and NaN gives 0. */
    std::size_t getIndex (float normalisedValue) const noexcept;

    /** The beat value that a synced parameter at this position stands for, or
        0 when the index is not inside the table. */
    float getBeats (float normalisedValue) const noexcept;

    /** Beat values, 1.0 = one quarter note. */
    const juce::Array<float> values;

    /** 0..1, interval 1 / (n - 1), skew 1, no remap functions. */
    const juce::NormalisableRange<float> range;
};

/** The 23 delay, envelope and LFO-in-ENV-mode divisions, from 1/128 to 64
    beats. Each note's triplet, straight and dotted lengths sit side by side,
    which leaves 3/8 before 1/3, 3/4 before 2/3 and 3/2 before 4/3. */
Divisions makeTimeDivisions();

/** The 24 LFO and noise-LFO divisions, strictly descending from 64 to 1/128
    beats so that a larger normalised value is a faster rate: every time
    division plus 1/6. */
Divisions makeRateDivisions();

/** The length of a division of `beats` quarter notes at `bpm` in whole
    samples: max (1, roundf (60 / bpm x beats x sampleRate)), in single
    precision and in that order. Never less than one sample. */
float divisionSamples (float beats, float bpm, float sampleRate) noexcept;

/** The free rate law (0.02 Hz to 60 Hz, exponential) with the rate table. */
class RateRange
{
public:
    RateRange();

    /** v -> minimum x fastPow (maximum / minimum, v) Hz: exactly 0.02 at 0
        and 60 at 1. */
    float convertFrom0to1 (float normalisedValue) const noexcept;

    /** Synced: the first table position whose beat value equals `value`
        exactly, over (n - 1); a value in no entry gives -1 / (n - 1).
        Free: the inverse rate law with fastLog (1 Hz -> 0.48860776). */
    float convertTo0to1 (float value, bool synced) const noexcept;

    const float minimum = 0.02f;
    const float maximum = 60.0f;
    const Divisions divisions;
};

namespace Time
{
/** The delay taps' times: 5 to 4000 ms by a cube law, or a time division. */
class Range
{
public:
    Range();

    virtual float getMinimum() const noexcept { return 5.0f; }
    virtual float getMaximum() const noexcept { return 4000.0f; }
    virtual ~Range() = default;

    /** v^3 x (max - min) + min milliseconds. */
    float convertFrom0to1 (float normalisedValue) const noexcept;

    /** cbrtf ((ms - min) / (max - min)), not clamped. */
    float convertTo0to1 (float milliseconds) const noexcept;

    const Divisions divisions;
};
} // namespace Time

namespace Modulation::ADSR
{
/** The envelope stages' times (0.1 to 25000 ms by a cube law, or a time
    division) and, through rateRange, the LFO rates in LFO mode. */
class Range
{
public:
    Range();

    virtual float getMinimum() const noexcept { return 0.1f; }
    virtual float getMaximum() const noexcept { return 25000.0f; }
    virtual ~Range() = default;

    /** isTime: v^3 x (max - min) + min milliseconds; otherwise the rate law
        of rateRange, in hertz. */
    float convertFrom0to1 (float normalisedValue, bool isTime) const noexcept;

    /** isTime: cbrtf ((ms - min) / (max - min)), not clamped; otherwise the
        free inverse rate law of rateRange. There is no synced form. */
    float convertTo0to1 (float value, bool isTime) const noexcept;

    const Divisions divisions;
    const RateRange rateRange;
};
} // namespace Modulation::ADSR

namespace Portamento
{
/** The portamento time: 0 to 10000 ms by a cube law; never synced. */
class Range
{
public:
    Range() = default;

    virtual float getMinimum() const noexcept { return 0.0f; }
    virtual float getMaximum() const noexcept { return 10000.0f; }
    virtual ~Range() = default;

    /** v^3 x (max - min) + min milliseconds. */
    float convertFrom0to1 (float normalisedValue) const noexcept;

    /** cbrtf ((ms - min) / (max - min)), not clamped. */
    float convertTo0to1 (float milliseconds) const noexcept;
};
} // namespace Portamento
} // namespace TimeRanges
