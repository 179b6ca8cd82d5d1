#pragma once

#include "parameters/ParameterTable.h"

/** The shorthand in which the table's sections write their rows, and the
    sections themselves (one source file per part of the instrument). Only
    the table's own sources include this. */
namespace ParameterTable::Sections
{
//==============================================================================
// Ranges

/** start..end, continuous. */
Range linear (float start, float end);

/** start..end in steps of interval from start. */
Range stepped (float start, float end, float interval);

/** start..end in steps of interval, skewed so that centre sits in the middle
    of the host range. */
Range skewed (float start, float end, float interval, float centre);

/** start..end through a law, continuous. */
Range remapped (float start, float end, Law law);

//==============================================================================
// Texts that read a switch

Text envelopeTime (const juce::String& syncID);
Text lfoLength (const juce::String& modeID, const juce::String& syncID);
Text noiseLfoRate (const juce::String& syncID);
Text delayTime (const juce::String& syncID);

//==============================================================================
// Rows; the name is the ID.

Row floatRow (const juce::String& id, Range range, float defaultValue, Text text = {});
Row intRow (const juce::String& id, int minimum, int maximum, int defaultValue, Text text = {});

/** 0 .. n - 1 for the n texts of the list. */
Row choiceRow (const juce::String& id, const ChoiceLists::ChoiceList& choices, int defaultValue);

/** Its ID is the name without blanks followed by "Group". */
Group group (const juce::String& name, std::vector<Row> rows);

/** The gain of a level in decibels, as the defaults are written
    (10^(dB x 0.05) in single precision, 0 at or below -100 dB). */
float gainOf (float decibels);

//==============================================================================
// The sections, each appending its groups in host order.

void addGlobalGroup (std::vector<Group>& groups);            // 1
void addOscillatorAndMixerGroups (std::vector<Group>& groups); // 2-6
void addFilterGroups (std::vector<Group>& groups);           // 7-9
void addEnvelopeAndLfoGroups (std::vector<Group>& groups);   // 10-16
void addArpPadAndEffectGroups (std::vector<Group>& groups);  // 17-21
} // namespace ParameterTable::Sections
