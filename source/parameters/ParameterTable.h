#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "parameters/ChoiceLists.h"

/** The 184 host parameters of the instrument as data.

    One row per parameter, grouped in the 21 host groups, in host order: the
    index of a row in the flattened table is the parameter's host index, its
    place in the change queue and its place in a saved patch. The layout
    (ParameterLayout.h) turns each row into a parameter object; nothing else
    in the instrument repeats a range, a default or a text function, so a
    change here is a change everywhere.

    A row holds plain values only. The text functions that read another
    parameter (sync-aware times and rates) need the parameter state that will
    own the parameters, which does not exist yet when the table is built, so
    a row names its text family and the switches it reads, and the layout
    makes the functions.

    Built once, on first use, and never changed afterwards; any thread may
    read it then. Building it runs the range laws and time ranges for the
    computed defaults, so its first use belongs on the message thread. */
namespace ParameterTable
{
enum class Kind
{
    floating, ///< a ParameterFloat
    integer,  ///< a ParameterInt showing its number
    choice    ///< a ParameterInt from 0 to n - 1 showing one of n texts
};

/** The non-linear laws a float range can be remapped with (RangeLaws.h). */
enum class Law
{
    none,
    expHalfStep,  ///< expHalfStepFrom0To1 / expTo0To1
    centredLog,   ///< centredLogFrom0To1 / centredLogTo0To1
    splitDecibel, ///< splitDecibelFrom0To1 / splitDecibelTo0To1
    bandGain,     ///< bandGainFrom0To1 / bandGainTo0To1
    exponential   ///< expFrom0To1 / expTo0To1
};

/** A host range in the parameter's own units. Linear when law is none and
    skewCentre is 0; skewed so that skewCentre sits in the middle of the host
    range when it is set; remapped by a law (with interval 0) otherwise.
    Integer and choice ranges are start..end with interval 1. */
struct Range
{
    float start = 0.0f;
    float end = 1.0f;
    float interval = 0.0f; ///< 0: continuous
    float skewCentre = 0.0f;
    Law law = Law::none;
};

/** The families of value texts (ValueStringHelpers.h, ChoiceLists.h,
    SyncAwareValueStrings.h). none keeps the parameter class's own number
    text. */
enum class TextKind
{
    none,
    choice,
    decibel,
    percent,
    curve,
    waveshape,
    evolve,
    mix,
    portamento,
    filterFrequency,
    filterMode,
    bandFrequency,
    crossover,
    hertz,
    cents,
    semitones,
    quality,
    envelopeTime, ///< reads syncID
    lfoLength,    ///< reads modeID and syncID
    noiseLfoRate, ///< reads syncID
    delayTime     ///< reads syncID
};

/** A text family and, for the sync-aware ones, the IDs of the switches its
    functions read at every call. */
struct Text
{
    Text (TextKind textKind = TextKind::none) : kind (textKind) {}

    TextKind kind;
    juce::String modeID;
    juce::String syncID;
};

struct Row
{
    juce::String id;
    juce::String name; ///< what a host shows; the ID for all but one parameter
    Kind kind = Kind::floating;
    Range range;
    float defaultValue = 0.0f; ///< in the range's units, never a 0..1 proportion
    Text text;
    const ChoiceLists::ChoiceList* choices = nullptr; ///< choice rows only

    /** A copy shown under another name; the ID stays. */
    Row withName (const juce::String& newName) const;
};

struct Group
{
    juce::String id;   ///< the name without blanks, then "Group"
    juce::String name;
    std::vector<Row> rows;
};

/** The 21 groups in host order. */
const std::vector<Group>& getGroups();

/** The rows of all groups in host order (index = host index). */
const std::vector<Row>& getRows();

/** The row of a parameter ID, or nullptr when no parameter has it. */
const Row* findRow (const juce::String& parameterID);
} // namespace ParameterTable
