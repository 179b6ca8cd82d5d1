/*
 * Binds the general preset picker to the section preset format, once for the filter, once for the
 * oscillators and once per effect. Each concrete picker only chooses a SectionPresetFile, a set of
 * texts and a menu look; loading and saving then go through the shared base class to that file
 * object. A null pad pointer marks a picker whose presets carry no pad assignments.
 */
#include "editor/modulation/SectionPresetComponents.h"

namespace
{
// The texts are filled in by position, and as all are strings the compiler cannot notice two that
// are swapped. The folder must stay the same as the one named in SectionPresetFile.
SectionPresetPicker::Texts sectionTexts (const juce::String& folder, const juce::String& section)
{
    // "Load Filter Preset", "Save Filter Preset", "Filter Preset Save Button"...
    return { folder,
             "Load " + section + " Preset",
             "Save " + section + " Preset",
             section + " Preset",
             section + " Preset Save Button",
             section + " Preset Prev Button",
             section + " Preset Next Button",
             "button_save_off_svg",
             "arrow_left_16x16_svg",
             "arrow_right_16x16_svg" };
}

// For "Time" this gives "Time Presets" and "Save Time Preset", while the load text is the same for
// every effect.
SectionPresetPicker::Texts effectTexts (const juce::String& effectName)
{
    return { effectName + " Presets",
             "Load FX Preset",
             "Save " + effectName + " Preset",
             effectName + " Preset",
             effectName + " Preset Save",
             effectName + " Preset Prev",
             effectName + " Preset Next",
             "button_save_fx_off_svg",
             "arrow_left_wh_16x16_svg",
             "arrow_right_wh_16x16_svg" };
}
} // namespace

// The state and the pads are held by reference and pointer, not owned, so both must outlive the
// picker.
SectionFilePresetComponent::SectionFilePresetComponent (SectionPresetFile file, Texts pickerTexts,
                                                        juce::AudioProcessorValueTreeState& valueTreeState,
                                                        plugin::YEV_XYPadMappings* pads, brenvo::ksv::PatchManager& manager,
                                                        std::unique_ptr<PresetMenuLF> look, bool effectLook)
    : SectionPresetPicker (std::move (pickerTexts), manager, std::move (look), effectLook),
      presetFile (std::move (file)),
      state (valueTreeState),
      padMappings (pads)
{
    // The menu is built only now, when the members this class adds are in place.
    rebuildMenu ({});
}

void SectionFilePresetComponent::loadPreset (const juce::ValueTree& preset)
{
    presetFile.apply (preset, state, padMappings);
}

// The preset takes its stored name from the target file, so no name is passed along.
bool SectionFilePresetComponent::writePreset (const juce::File& target)
{
    return presetFile.write (target, state, padMappings);
}

FilterPresetComponent::FilterPresetComponent (juce::AudioProcessorValueTreeState& valueTreeState,
                                              plugin::YEV_XYPadMappings& pads, brenvo::ksv::PatchManager& manager)
    : SectionFilePresetComponent (SectionPresetFile::filter(), sectionTexts ("Filter Presets", "Filter"), valueTreeState,
                                  &pads, manager, std::make_unique<PresetMenuLF>(), false)
{
}

OscPresetComponent::OscPresetComponent (juce::AudioProcessorValueTreeState& valueTreeState,
                                        plugin::YEV_XYPadMappings& pads, brenvo::ksv::PatchManager& manager)
    : SectionFilePresetComponent (SectionPresetFile::oscillator(), sectionTexts ("Osc Presets", "Osc"), valueTreeState,
                                  &pads, manager, std::make_unique<PresetMenuLF>(), false)
{
}

// The name is moved only into effectName, which is initialised after the base class; both base
// arguments have read it by then.
EffectPresetComponent::EffectPresetComponent (juce::AudioProcessorValueTreeState& valueTreeState, juce::String name,
                                              brenvo::ksv::PatchManager& manager)
    : SectionFilePresetComponent (SectionPresetFile::effect (name), effectTexts (name), valueTreeState, nullptr, manager,
                                  std::make_unique<EffectPresetMenuLF>(), true),
      effectName (std::move (name))
{
}
