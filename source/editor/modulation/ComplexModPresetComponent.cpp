/*
 * Fits the general preset picker to the shapes of one line generator. The overrides tell the base
 * class which trees count as presets, where to save, and how to load and write them. The shown
 * name is read from the line's own tree, on construction and at each lineChanged.
 */
#include "editor/modulation/ComplexModPresetComponent.h"

#include "platform/bv_Platform.h"

namespace
{
const juce::String defaultText { "Load Shape Preset" };

SectionPresetPicker::Texts shapeTexts()
{
    return { "LFO Shape Presets",
             defaultText,
             "Save Preset",
             "LFO Preset",
             "Complex Mod Preset Save Button",
             "Complex Mod Preset Prev Button",
             "Complex Mod Preset Next Button",
             "button_save_off_svg",
             "arrow_left_16x16_svg",
             "arrow_right_16x16_svg" };
}
} // namespace

ComplexModPresetComponent::ComplexModPresetComponent (LineGenerator& lineGenerator, brenvo::ksv::PatchManager& manager)
    : SectionPresetPicker (shapeTexts(), manager, std::make_unique<PresetMenuLF>(), false),
      line (lineGenerator)
{
    line.addListener (this);
    rebuildMenu ({});
    showLineName();
}

ComplexModPresetComponent::~ComplexModPresetComponent()
{
    // The line is held by reference and must outlive this component; without the removal it would
    // go on calling a destroyed listener.
    line.removeListener (this);
}

juce::Identifier ComplexModPresetComponent::getNameKey() const
{
    return LineGeneratorIDs::name;
}

bool ComplexModPresetComponent::accepts (const juce::ValueTree& preset) const
{
    return LineGenerator::isValidLineTree (preset);
}

void ComplexModPresetComponent::loadPreset (const juce::ValueTree& preset)
{
    line.copyFrom (preset);
}

void ComplexModPresetComponent::lineChanged()
{
    showLineName();
}

void ComplexModPresetComponent::showLineName()
{
    const auto& tree = line.getValueTree();
    // Only a missing name property brings the default text; a name that is present but empty is
    // shown as empty.
    comboBox.setText (tree.hasProperty (LineGeneratorIDs::name) ? tree[LineGeneratorIDs::name].toString() : defaultText,
                      juce::sendNotificationAsync);
}

juce::File ComplexModPresetComponent::getTargetFor (const juce::File& chosen) const
{
    // The ending is added to the full file name, so "wave.v2" becomes "wave.v2.xml" and keeps its
    // own dot.
    const auto target = chosen.hasFileExtension ("xml")
                            ? chosen
                            : brenvo::platform::childNamed (chosen.getParentDirectory(), chosen.getFileName() + ".xml");

    // A name that is blank before its extension gives an empty File instead of a target.
    if (target.getFileNameWithoutExtension().trim().isEmpty())
        return {};

    return target;
}

bool ComplexModPresetComponent::writePreset (const juce::File& target)
{
    return line.saveToFile (target);
}
