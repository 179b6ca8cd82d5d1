#include "editor/modulation/SectionPresetFile.h"

#include "ksv/bv_MDL_Manager.h"
#include "modulation/YEV_XYPadMappings.h"
#include "parameters/ParameterIDLists.h"
#include "platform/bv_Platform.h"

SectionPresetFile::SectionPresetFile (juce::Identifier type, juce::String folder, std::vector<IDList> idLists, PadTree pad)
    : rootType (std::move (type)),
      folderName (std::move (folder)),
      lists (std::move (idLists)),
      padTree (pad)
{
}

SectionPresetFile SectionPresetFile::filter()
{
    using namespace ParameterIDLists;

    return { SectionPresetIDs::filterPreset,
             "Filter Presets",
             { { getFilterControlIDs(), ValueForm::range },
               { getFilterAIDs(), ValueForm::range },
               { getFilterBIDs(), ValueForm::range },
               { getFilterPadIDs(), ValueForm::normalised } },
             PadTree::filter };
}

SectionPresetFile SectionPresetFile::oscillator()
{
    using namespace ParameterIDLists;

    return { SectionPresetIDs::oscPreset,
             "Osc Presets",
             { { getOscAIDs(), ValueForm::range },
               { getOscBIDs(), ValueForm::range },
               { getModOscIDs(), ValueForm::range },
               { getNoiseOscIDs(), ValueForm::range },
               { getOscPadIDs(), ValueForm::normalised } },
             PadTree::oscillator };
}

SectionPresetFile SectionPresetFile::effect (const juce::String& effectName)
{
    return { SectionPresetIDs::effectPreset,
             effectName + " Presets",
             { { ParameterIDLists::getEffectIDs (effectName), ValueForm::range } },
             PadTree::none };
}

juce::StringArray SectionPresetFile::getParameterIDs() const
{
    juce::StringArray ids;

    for (const auto& list : lists)
        ids.addArray (list.ids);

    return ids;
}

juce::File SectionPresetFile::getPresetFolder() const
{
    return brenvo::platform::sharedProductFolder().getChildFile (folderName);
}

juce::String SectionPresetFile::presetNameFor (const juce::File& file)
{
    // JUCE's rule is ours: up to the last dot, unless that dot starts the name.
    return file.getFileNameWithoutExtension();
}

double SectionPresetFile::storedValue (const juce::RangedAudioParameter& parameter, ValueForm form)
{
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getValue());

    if (form == ValueForm::normalised)
        return normalised;

    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (normalised));
}

juce::ValueTree SectionPresetFile::createTree (const juce::String& name, juce::AudioProcessorValueTreeState& state,
                                               plugin::YEV_XYPadMappings& padMappings) const
{
    juce::ValueTree preset (rootType);
    preset.setProperty (SectionPresetIDs::presetName, name, nullptr);

    juce::ValueTree parameterData (SectionPresetIDs::parameterData);

    for (const auto& list : lists)
    {
        for (const auto& id : list.ids)
        {
            const auto* parameter = state.getParameter (id);

            if (parameter == nullptr)
                continue;

            juce::ValueTree param (SectionPresetIDs::param);
            param.setProperty (SectionPresetIDs::id, id, nullptr);
            param.setProperty (SectionPresetIDs::value, storedValue (*parameter, list.form), nullptr);
            parameterData.appendChild (param, nullptr);
        }
    }

    preset.appendChild (parameterData, nullptr);

    const auto live = padTree == PadTree::oscillator ? padMappings.getOscMappings()
                    : padTree == PadTree::filter     ? padMappings.getFilterMappings()
                                                     : juce::ValueTree();

    if (live.isValid())
        preset.appendChild (live.createCopy(), nullptr);

    return preset;
}

bool SectionPresetFile::write (const juce::File& file, juce::AudioProcessorValueTreeState& state,
                               plugin::YEV_XYPadMappings& padMappings) const
{
    // The patch library's writer: hidden temporary beside the target, read
    // back and compared, then one rename over the target.
    return brenvo::ksv::MDL_Manager::writePatchFile (createTree (presetNameFor (file), state, padMappings), file);
}
