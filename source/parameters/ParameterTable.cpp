/*
 * Builds the parameter table once and serves it as groups, as a flat list of rows and by ID. The
 * small builders at the top make ranges, texts and rows, which the section functions assemble into
 * groups. getGroups runs those sections in a fixed order, getRows flattens the result, and findRow
 * searches the flat list, so a call to any of them builds what it needs first.
 */
#include "parameters/ParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTableSections.h"

namespace ParameterTable
{
Row Row::withName (const juce::String& newName) const
{
    auto copy = *this;
    copy.name = newName;
    return copy;
}

namespace Sections
{
Range linear (float start, float end) { return { start, end, 0.0f, 0.0f, Law::none }; }

Range stepped (float start, float end, float interval) { return { start, end, interval, 0.0f, Law::none }; }

Range skewed (float start, float end, float interval, float centre) { return { start, end, interval, centre, Law::none }; }

Range remapped (float start, float end, Law law) { return { start, end, 0.0f, 0.0f, law }; }

namespace
{
// Shared by the sync-aware texts. Families without a mode switch pass an empty modeID, and the
// layout doesn't read it for them.
Text switchedText (TextKind kind, const juce::String& modeID, const juce::String& syncID)
{
    Text text { kind };
    text.modeID = modeID;
    text.syncID = syncID;
    return text;
}
} // namespace

Text envelopeTime (const juce::String& syncID) { return switchedText (TextKind::envelopeTime, {}, syncID); }
Text lfoLength (const juce::String& modeID, const juce::String& syncID) { return switchedText (TextKind::lfoLength, modeID, syncID); }
Text noiseLfoRate (const juce::String& syncID) { return switchedText (TextKind::noiseLfoRate, {}, syncID); }
Text delayTime (const juce::String& syncID) { return switchedText (TextKind::delayTime, {}, syncID); }

// The ID doubles as the shown name; a row that needs another one gets it through withName.
Row floatRow (const juce::String& id, Range range, float defaultValue, Text text)
{
    Row row;
    row.id = id;
    row.name = id;
    row.kind = Kind::floating;
    row.range = range;
    row.defaultValue = defaultValue;
    row.text = std::move (text);
    return row;
}

// Limits and default are stored as floats because all kinds share one Row type. The interval of 1
// keeps the range in whole steps.
Row intRow (const juce::String& id, int minimum, int maximum, int defaultValue, Text text)
{
    Row row;
    row.id = id;
    row.name = id;
    row.kind = Kind::integer;
    row.range = stepped ((float) minimum, (float) maximum, 1.0f);
    row.defaultValue = (float) defaultValue;
    row.text = std::move (text);
    return row;
}

// Values are indices into the list, so three texts give a range of 0 to 2. The row keeps the
// address of the list, not a copy, so the list must live as long as the table. The kind is set
// after intRow because intRow marks the row as an integer.
Row choiceRow (const juce::String& id, const ChoiceLists::ChoiceList& choices, int defaultValue)
{
    auto row = intRow (id, 0, choices.texts.size() - 1, defaultValue, TextKind::choice);
    row.kind = Kind::choice;
    row.choices = &choices;
    return row;
}

// "XY Pad" becomes the ID "XYPadGroup" and keeps its blank in the name.
Group group (const juce::String& name, std::vector<Row> rows)
{
    return { name.removeCharacters (" ") + "Group", name, std::move (rows) };
}

// Lets a level default be written in decibels while the row stores a linear gain: -6 dB gives
// about 0.501.
float gainOf (float decibels) { return juce::Decibels::decibelsToGain (decibels); }

void addGlobalGroup (std::vector<Group>& groups)
{
    namespace ids = ParameterIDs;
    using namespace ChoiceLists;

    groups.push_back (group ("Global", {
        floatRow  (ids::masterVolume,   linear (0.0f, 1.0f),         gainOf (-6.0f), TextKind::decibel),
        intRow    (ids::transpose,      -2, 2, 0),
        floatRow  (ids::panSpread,      linear (0.0f, 0.9f),         0.0f,           TextKind::percent),
        choiceRow (ids::panMode,        panModeChoices(), 0),
        intRow    (ids::voices,         1, 16, 8),
        choiceRow (ids::voiceMode,      voiceModeChoices(), 2),
        intRow    (ids::hold,           0, 1, 0),
        // A normalised position that the portamento range maps to milliseconds.
        floatRow  (ids::portamentoTime, linear (0.0f, 1.0f),         0.1f,           TextKind::portamento),
        intRow    (ids::unison,         0, 1, 0),
        floatRow  (ids::detune,         linear (0.0f, 1.0f),         0.0f,           TextKind::percent),
        // A float in whole steps, not an integer parameter.
        floatRow  (ids::pitchBendRange, stepped (2.0f, 48.0f, 1.0f), 2.0f,           TextKind::semitones),
    }));
}
} // namespace Sections

// The order of these calls fixes the host index of the rows, so moving a section renumbers the
// parameters behind it. The static's initialisation runs once even if several threads arrive
// together.
const std::vector<Group>& getGroups()
{
    static const auto groups = []
    {
        std::vector<Group> table;
        Sections::addGlobalGroup (table);
        Sections::addOscillatorAndMixerGroups (table);
        Sections::addFilterGroups (table);
        Sections::addEnvelopeAndLfoGroups (table);
        Sections::addArpPadAndEffectGroups (table);
        return table;
    }();

    return groups;
}

// Holds copies of the group rows, so a row here has a different address from the same row in
// getGroups.
const std::vector<Row>& getRows()
{
    static const auto rows = []
    {
        std::vector<Row> flat;

        for (const auto& g : getGroups())
            flat.insert (flat.end(), g.rows.begin(), g.rows.end());

        return flat;
    }();

    return rows;
}

// A linear search with an exact, case-sensitive comparison. The returned pointer stays valid until
// static destruction, because the flat list is never changed once built.
const Row* findRow (const juce::String& parameterID)
{
    for (const auto& row : getRows())
        if (row.id == parameterID)
            return &row;

    return nullptr;
}
} // namespace ParameterTable
