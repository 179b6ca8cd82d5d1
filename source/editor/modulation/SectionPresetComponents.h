#pragma once

#include "editor/modulation/SectionPresetFile.h"
#include "editor/modulation/SectionPresetPicker.h"

namespace plugin
{
class YEV_XYPadMappings;
}

/*  The pickers of the filter section, the oscillator section and the three
    effects. Each writes and applies its SectionPresetFile: the filter and
    oscillator presets carry their pad's assignments, the effect presets
    only parameters. Message thread only.
*/

/** A picker whose files are section presets. */
class SectionFilePresetComponent : public SectionPresetPicker
{
public:
    void loadPreset (const juce::ValueTree& preset) override;

    const SectionPresetFile& getPresetFile() const noexcept { return presetFile; }

protected:
    SectionFilePresetComponent (SectionPresetFile file, Texts texts, juce::AudioProcessorValueTreeState& state,
                                plugin::YEV_XYPadMappings* padMappings, brenvo::ksv::PatchManager& patchManager,
                                std::unique_ptr<PresetMenuLF> menuLookAndFeel, bool effectColours);

    bool writePreset (const juce::File& target) override;

private:
    const SectionPresetFile presetFile;
    juce::AudioProcessorValueTreeState& state;
    plugin::YEV_XYPadMappings* const padMappings;
};

/** "Filter Presets": the filter control, Filter A, Filter B and the filter pad. */
class FilterPresetComponent : public SectionFilePresetComponent
{
public:
    FilterPresetComponent (juce::AudioProcessorValueTreeState& state, plugin::YEV_XYPadMappings& padMappings,
                           brenvo::ksv::PatchManager& patchManager);
};

/** "Osc Presets": Osc A and B, the modulation and noise oscillators and the oscillator pad. */
class OscPresetComponent : public SectionFilePresetComponent
{
public:
    OscPresetComponent (juce::AudioProcessorValueTreeState& state, plugin::YEV_XYPadMappings& padMappings,
                        brenvo::ksv::PatchManager& patchManager);
};

/** "<effect> Presets" for "Colour", "Time" or "Space"; drawn in the effects'
    colours. Another name gives presets without parameters. */
class EffectPresetComponent : public SectionFilePresetComponent
{
public:
    EffectPresetComponent (juce::AudioProcessorValueTreeState& state, juce::String effectName,
                           brenvo::ksv::PatchManager& patchManager);

    const juce::String& getEffectName() const noexcept { return effectName; }

    /** The effects' menu look: drawn as the other pickers' menus. */
    class EffectPresetMenuLF : public PresetMenuLF
    {
    };

private:
    const juce::String effectName;
};
