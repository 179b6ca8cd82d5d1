#pragma once

/*  SectionPresetFile: what a section preset of the filter, the oscillators or
    one effect (Colour, Time, Space) stores, and the writer that puts the
    section's current settings into such a file, and the reader that applies
    one.

    A section preset is one tree written as XML in JUCE's default text format:

        <FILTER_PRESET presetName="Warm Pad">      (or OSC_PRESET, EFFECT_PRESET)
          <parameter_data>
            <PARAM id="Gain" value="1.0"/>          one per ID of the section's lists
            ...
          </parameter_data>
          <FilterMappings> MAPPING ... </FilterMappings>   (OscMappings; none for effects)
        </FILTER_PRESET>

    Values are stored in each parameter's own units (a frequency in hertz, a
    choice as its index), snapped to a legal value; the four XY pad positions
    are stored as their normalised value. The mapping child is a copy of the
    live pad tree of plugin::YEV_XYPadMappings, so a preset carries its pad's
    assignments with it.

    A preset file is outside input: it may come from anywhere and say
    anything. The reader applies only parameters of the five sections (so a
    file can set no master, voice, envelope or arpeggiator parameter), only
    values that are finite numbers, and only those pad assignments that name
    a parameter, use the pad's own two slots and hold a finite amount.

    Written for the editor's section preset pickers; the factory preset
    generator writes the factory presets with it at build time, so it
    includes no GUI header. Message thread only: it reads the live parameter
    values and the pad tree.
*/

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace plugin
{
class YEV_XYPadMappings;
}

/** Keys of a section preset file. "parameter_data", "PARAM", "id" and "value"
    are those of a patch's parameter part. */
namespace SectionPresetIDs
{
inline const juce::Identifier filterPreset { "FILTER_PRESET" };
inline const juce::Identifier oscPreset { "OSC_PRESET" };
inline const juce::Identifier effectPreset { "EFFECT_PRESET" };
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier parameterData { "parameter_data" };
inline const juce::Identifier param { "PARAM" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
} // namespace SectionPresetIDs

class SectionPresetFile
{
public:
    /** How a list's values are stored: in the parameter's own units, or as
        the normalised value (the pad positions). */
    enum class ValueForm
    {
        range,
        normalised
    };

    /** Which live pad tree a preset carries. */
    enum class PadTree
    {
        none,
        oscillator,
        filter
    };

    struct IDList
    {
        juce::StringArray ids;
        ValueForm form;
    };

    /** Filter control, Filter A, Filter B, then the filter pad: 29 IDs. */
    static SectionPresetFile filter();

    /** Osc A, Osc B, the modulation and noise oscillators, then the
        oscillator pad: 29 IDs. */
    static SectionPresetFile oscillator();

    /** "Colour", "Time" or "Space" (exact text); any other name gives a
        preset with an empty parameter list. */
    static SectionPresetFile effect (const juce::String& effectName);

    const juce::Identifier& getRootType() const noexcept { return rootType; }
    const std::vector<IDList>& getLists() const noexcept { return lists; }
    PadTree getPadTree() const noexcept { return padTree; }

    /** Every ID of the lists, in file order. */
    juce::StringArray getParameterIDs() const;

    /** The preset folder's name under the shared product folder: "Filter
        Presets", "Osc Presets" or the effect name + " Presets". */
    const juce::String& getFolderName() const noexcept { return folderName; }

    /** The section's preset folder in the shared product folder (Brenvo/YEV);
        its "Factory" and "User" subfolders hold the files. */
    juce::File getPresetFolder() const;

    /** The stored name of a file: its name up to the last dot; a name without
        a dot, or whose only dot is its first character, is taken whole. */
    static juce::String presetNameFor (const juce::File& file);

    /** The value a parameter is stored with in this form: the normalised
        value limited to 0..1, or that value converted through the
        parameter's range and snapped to a legal value. */
    static double storedValue (const juce::RangedAudioParameter& parameter, ValueForm form);

    /** The preset tree of the section's current settings. An ID that names no
        parameter is left out (the lists and the layout are one table, so this
        does not happen in the product). */
    juce::ValueTree createTree (const juce::String& name, juce::AudioProcessorValueTreeState& state,
                                plugin::YEV_XYPadMappings& padMappings) const;

    /** As above; without pad mappings (null) no pad child is written. */
    juce::ValueTree createTree (const juce::String& name, juce::AudioProcessorValueTreeState& state,
                                plugin::YEV_XYPadMappings* padMappings) const;

    /** Writes the section's current settings to the file, named after it.
        The text goes to a hidden file beside the target, is read back and
        only then renamed over the target, so true means the whole file is in
        place. On false (the folder is missing or not writable, the disk is
        full...) an existing file is left exactly as it was. */
    bool write (const juce::File& file, juce::AudioProcessorValueTreeState& state,
                plugin::YEV_XYPadMappings& padMappings) const;

    /** As above; without pad mappings (null) no pad child is written. */
    bool write (const juce::File& file, juce::AudioProcessorValueTreeState& state,
                plugin::YEV_XYPadMappings* padMappings) const;

    /** True for an ID of the filter, oscillator, Colour, Time or Space lists:
        the parameters any section preset may set, whatever its folder. */
    static bool isSectionParameter (const juce::String& parameterID);

    /** Applies a parsed preset, whatever its root type: each "PARAM" of its
        "parameter_data" that names a section parameter and holds a finite
        number (an absent value reads as 0) is snapped into the parameter's
        range and set without a gesture. A filter or oscillator preset then
        begins a new transaction and replaces its pad's assignments (none when
        the file has no such child), undoably; an effect preset touches no
        pad and begins no transaction. */
    void apply (const juce::ValueTree& preset, juce::AudioProcessorValueTreeState& state,
                plugin::YEV_XYPadMappings* padMappings) const;

    /** The assignments of a preset's pad child that may be applied: "MAPPING"
        children naming an existing parameter, on one of the pad's two slots,
        with a finite "ModAmount"; the first one per "ParameterID". */
    juce::ValueTree checkedPadMappings (const juce::ValueTree& padChild,
                                        juce::AudioProcessorValueTreeState& state) const;

private:
    juce::ValueTree& livePadTree (plugin::YEV_XYPadMappings& padMappings) const;
    const juce::Identifier& padTreeType() const;
    int firstPadSlot() const noexcept;

    SectionPresetFile (juce::Identifier rootType, juce::String folderName, std::vector<IDList> lists, PadTree padTree);

    juce::Identifier rootType;
    juce::String folderName;
    std::vector<IDList> lists;
    PadTree padTree;
};
