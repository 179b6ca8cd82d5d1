/*
 * Turns the designs into preset files and refuses any that the engine could not take as written. A
 * section preset is applied to a new engine, first its settings and then its pad assignments, and
 * the engine's state is then saved through the section's own file format. A shape is checked point
 * by point, drawn into a line generator and saved from there. Functions that can fail return an
 * empty string on success and a message otherwise, and the first error ends that design before its
 * file is written.
 */
#include "FactoryPresetWriter.h"

#include <cmath>

#include "editor/modulation/SectionPresetFile.h"
#include "modulation/LineGenerator.h"
#include "processor/PluginProcessor.h"

namespace factory
{
namespace
{
// The pad assignment element of plugin::YEV_XYPadMappings.
const juce::Identifier mappingElement { "MAPPING" };
// These names go into the engine's own pad mapping tree, so they have to match what it reads.
const juce::Identifier parameterIdKey { "ParameterID" };
const juce::Identifier modSlotIdKey { "ModSlotID" };
const juce::Identifier modAmountKey { "ModAmount" };

juce::String quoted (const char* text) { return "\"" + juce::String (text) + "\""; }

// Sets one parameter, given in its own units. The step test allows a deviation of a ten-thousandth
// of the range, enough for float rounding: on a range of 0 … 6 that is 0.0006, so 2.5 is refused
// when the steps are whole numbers.
juce::String applySetting (const Setting& setting, const juce::StringArray& sectionIDs,
                           juce::AudioProcessorValueTreeState& state)
{
    auto* parameter = state.getParameter (setting.parameterID);

    // An ID the engine knows is still refused if it belongs to another section.
    if (parameter == nullptr || ! sectionIDs.contains (setting.parameterID))
        return quoted (setting.parameterID) + " is no parameter of this section";

    const auto& range = parameter->getNormalisableRange();
    const auto value = setting.value;

    // NaN compares false with both limits and would slip through them, hence the separate test for
    // finite values.
    if (! std::isfinite (value) || value < range.start || value > range.end)
        return quoted (setting.parameterID) + " = " + juce::String (value) + " is outside "
             + juce::String (range.start) + " … " + juce::String (range.end);

    // A stepped parameter (a choice, a semitone, a grain count) takes only
    // its steps: 2.5 for a waveform is a typo, not a rounding.
    if (std::abs (range.snapToLegalValue (value) - value) > 1.0e-4f * (range.end - range.start))
        return quoted (setting.parameterID) + " = " + juce::String (value) + " lies between its steps";

    // The host call expects a normalised 0 … 1 value, so the parameter's own range does the
    // conversion.
    parameter->setValueNotifyingHost (range.convertTo0to1 (value));
    return {};
}

// Checks one pad assignment and adds it to the engine's live mappings, from which the preset is
// written later.
juce::String addPadAssignment (const PadAssignment& assignment, const SectionPresetFile& file,
                               juce::AudioProcessorValueTreeState& state, plugin::YEV_XYPadMappings& pads)
{
    const auto padTree = file.getPadTree();

    if (padTree == SectionPresetFile::PadTree::none)
        return "this section has no pad";

    // The last list holds the pad's own parameters, which may not be targets of the pad itself. It
    // is read only after the test for a section without a pad.
    const auto padIDs = file.getLists().back().ids;
    // Has to agree with the slot constants in the designs: X is the first slot and Y the next.
    const auto firstSlot = padTree == SectionPresetFile::PadTree::oscillator ? 13 : 15;

    if (state.getParameter (assignment.parameterID) == nullptr || ! file.getParameterIDs().contains (assignment.parameterID)
        || padIDs.contains (assignment.parameterID))
        return "pad target " + quoted (assignment.parameterID) + " is no parameter of this section";

    if (assignment.slot != firstSlot && assignment.slot != firstSlot + 1)
        return "pad target " + quoted (assignment.parameterID) + " names slot " + juce::String (assignment.slot)
             + ", not this section's pad";

    // The finite test is needed here too, as a NaN amount is not greater than 1.
    if (! std::isfinite (assignment.amount) || std::abs (assignment.amount) > 1.0f)
        return "pad amount of " + quoted (assignment.parameterID) + " is outside -1 … 1";

    juce::ValueTree mapping (mappingElement);
    mapping.setProperty (parameterIdKey, juce::String (assignment.parameterID), nullptr);
    mapping.setProperty (modSlotIdKey, assignment.slot, nullptr);
    mapping.setProperty (modAmountKey, (double) assignment.amount, nullptr);

    // A ValueTree is a handle to shared data, so appending to this local copy changes the engine's
    // mappings.
    auto live = padTree == SectionPresetFile::PadTree::oscillator ? pads.getOscMappings() : pads.getFilterMappings();
    live.appendChild (mapping, nullptr);
    return {};
}
} // namespace

SectionPresetFile presetFileFor (Section section)
{
    // There is no default case, so a compiler can warn when a new Section lacks its line here.
    switch (section)
    {
        case Section::filter:     return SectionPresetFile::filter();
        case Section::oscillator: return SectionPresetFile::oscillator();
        case Section::colour:     return SectionPresetFile::effect ("Colour");
        case Section::time:       return SectionPresetFile::effect ("Time");
        case Section::space:      return SectionPresetFile::effect ("Space");
    }

    return SectionPresetFile::effect ({});
}

juce::File factoryFolder (const juce::File& dataFolder, const juce::String& presetFolderName)
{
    return dataFolder.getChildFile (presetFolderName).getChildFile ("Factory");
}

juce::String shapeFolderName()
{
    // Takes just the last part of the engine's folder path, so the name follows the engine while
    // the location comes from the caller.
    return LineGenerator::getShapePresetFolder().getFileName();
}

juce::String writeSectionPreset (const SectionPresetDesign& design, const juce::File& dataFolder)
{
    const auto file = presetFileFor (design.section);
    const auto sectionIDs = file.getParameterIDs();

    // A fresh engine per preset: every design starts from the defaults.
    auto processor = std::make_unique<PluginProcessor> (false);
    auto& state = processor->getParameters().getValueTreeState();

    // Stops at the first error, before any file is written for this design.
    for (const auto& setting : design.settings)
        if (const auto error = applySetting (setting, sectionIDs, state); error.isNotEmpty())
            return juce::String (design.name) + ": " + error;

    for (const auto& assignment : design.pad)
        if (const auto error = addPadAssignment (assignment, file, state, processor->getXYPadMappings()); error.isNotEmpty())
            return juce::String (design.name) + ": " + error;

    const auto target = factoryFolder (dataFolder, file.getFolderName()).getChildFile (juce::String (design.name) + ".xml");

    // Saves from the same state and pad mappings that the loops above have just filled.
    if (! file.write (target, state, processor->getXYPadMappings()))
        return juce::String (design.name) + ": could not write " + target.getFullPathName();

    return {};
}

// Checks the whole shape before drawing any of it, so a bad point never leaves a partial file.
juce::String writeShape (const ShapeDesign& design, const juce::File& dataFolder)
{
    const auto name = juce::String (design.name);

    if (design.points.size() < 2)
        return name + ": a shape needs two points at least";

    for (size_t i = 0; i < design.points.size(); ++i)
    {
        const auto& p = design.points[i];
        const auto inside = [] (float v, float lo, float hi) { return std::isfinite (v) && v >= lo && v <= hi; };

        if (! inside (p.x, 0.0f, 1.0f) || ! inside (p.y, 0.0f, 1.0f) || ! inside (p.power, -20.0f, 20.0f))
            return name + ": point " + juce::String ((int) i) + " lies outside the drawing area";

        // Points at one x keep no order when the line sorts them, so a step
        // is drawn as two points a hair apart.
        if (i > 0 && p.x <= design.points[i - 1].x)
            return name + ": point " + juce::String ((int) i) + " is not to the right of the one before";
    }

    LineGenerator line;
    // Starts from a tree without points, so the line holds the design's points alone.
    line.copyFrom (juce::ValueTree (LineGeneratorIDs::lineGenerator));

    for (const auto& p : design.points)
        line.addPoint (p.x, p.y, p.power);

    const auto target = factoryFolder (dataFolder, shapeFolderName()).getChildFile (name + ".xml");

    if (! line.saveToFile (target))
        return name + ": could not write " + target.getFullPathName();

    return {};
}
} // namespace factory
