/*
 * Turns a section's live parameter values and pad assignments into a preset tree, and applies such
 * a tree back to them. The factory functions fix what a section covers: its ID lists, its folder
 * and its pad tree. Writing builds the tree from the live state and hands it to the patch writer.
 * Applying sets the accepted parameters first, then replaces the live pad tree with a filtered
 * copy of the preset's. Both directions choose the pad tree through the same three private
 * helpers, so they agree on its type and slots.
 */
#include "editor/modulation/SectionPresetFile.h"

#include "ksv/bv_MDL_Manager.h"
#include "modulation/YEV_XYPadMappings.h"
#include "parameters/ParameterIDLists.h"
#include "platform/bv_Platform.h"
#include "processor/StateIDs.h"
#include "utilities/bv_SafeNumbers.h"

SectionPresetFile::SectionPresetFile (juce::Identifier type, juce::String folder, std::vector<IDList> idLists, PadTree pad)
    : rootType (std::move (type)),
      folderName (std::move (folder)),
      lists (std::move (idLists)),
      padTree (pad)
{
}

// List order is the order of the PARAM entries in the file. Only the pad list uses the normalised
// form.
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

// "Pad v1.2.xml" gives "Pad v1.2", while ".xml" stays ".xml".
juce::String SectionPresetFile::presetNameFor (const juce::File& file)
{
    // JUCE's rule is ours: up to the last dot, unless that dot starts the name.
    return file.getFileNameWithoutExtension();
}

double SectionPresetFile::storedValue (const juce::RangedAudioParameter& parameter, ValueForm form)
{
    // Limited first, so that the conversion below never gets an input outside 0..1.
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getValue());

    if (form == ValueForm::normalised)
        return normalised;

    const auto& range = parameter.getNormalisableRange();
    // For a choice with the range 0 to 4 in steps of 1, a normalised 0.5 becomes 2, the index that
    // is stored.
    return range.snapToLegalValue (range.convertFrom0to1 (normalised));
}

juce::ValueTree SectionPresetFile::createTree (const juce::String& name, juce::AudioProcessorValueTreeState& state,
                                               plugin::YEV_XYPadMappings& padMappings) const
{
    // Passing the address selects the pointer overload, which does the work and also takes null
    // for effects.
    return createTree (name, state, &padMappings);
}

juce::ValueTree SectionPresetFile::createTree (const juce::String& name, juce::AudioProcessorValueTreeState& state,
                                               plugin::YEV_XYPadMappings* padMappings) const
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

    // A copy is needed because a ValueTree node can have only one parent, and because later edits
    // of the live assignments must not change the preset.
    if (padTree != PadTree::none && padMappings != nullptr && livePadTree (*padMappings).isValid())
        preset.appendChild (livePadTree (*padMappings).createCopy(), nullptr);

    return preset;
}

bool SectionPresetFile::write (const juce::File& file, juce::AudioProcessorValueTreeState& state,
                               plugin::YEV_XYPadMappings& padMappings) const
{
    return write (file, state, &padMappings);
}

bool SectionPresetFile::write (const juce::File& file, juce::AudioProcessorValueTreeState& state,
                               plugin::YEV_XYPadMappings* padMappings) const
{
    // The patch library's writer: hidden temporary beside the target, read
    // back and compared, then one rename over the target.
    return brenvo::ksv::MDL_Manager::writePatchFile (createTree (presetNameFor (file), state, padMappings), file);
}

//==============================================================================
bool SectionPresetFile::isSectionParameter (const juce::String& parameterID)
{
    // Built once, at the first call, and kept for the life of the program.
    static const auto allowed = []
    {
        juce::StringArray ids;

        // An effect added to the product must be listed here too, or apply() skips its parameters.
        for (const auto& section : { filter(), oscillator(), effect ("Colour"), effect ("Time"), effect ("Space") })
            ids.addArray (section.getParameterIDs());

        return ids;
    }();

    return allowed.contains (parameterID);
}

void SectionPresetFile::apply (const juce::ValueTree& preset, juce::AudioProcessorValueTreeState& state,
                               plugin::YEV_XYPadMappings* padMappings) const
{
    // When the child is missing, getChildWithName returns an invalid tree and the loop runs zero
    // times; the pad part below still runs.
    for (const auto& param : preset.getChildWithName (SectionPresetIDs::parameterData))
    {
        const auto id = param[SectionPresetIDs::id].toString();

        // Checked before the lookup in state, which would also find parameters that belong to no
        // section.
        if (! isSectionParameter (id))
            continue;

        auto* parameter = state.getParameter (id);

        if (parameter == nullptr)
            continue;

        // An absent value reads as 0; text that is no number, NaN and the
        // infinities are skipped rather than guessed at.
        const auto& stored = param[SectionPresetIDs::value];

        if (! stored.isVoid() && ! brenvo::isFiniteNumber (stored))
            continue;

        const auto& range = parameter->getNormalisableRange();
        const auto plain = stored.isVoid()     ? 0.0f
                         : stored.isString() ? (float) brenvo::parseNumberText (stored.toString().trim())
                                             : (float) (double) stored;
        // With a range of 20 to 20000, a stored 50000 is limited to 20000 and becomes 1.0, and an
        // absent value, read as 0, is raised to 20 and becomes 0.0.
        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (juce::jlimit (range.start, range.end, plain)));

        parameter->setValue (normalised);
        // setValue alone changes the parameter without telling anyone; this call informs its
        // listeners, the host's among them.
        parameter->sendValueChangedMessageToListeners (normalised);
    }

    if (padTree == PadTree::none || padMappings == nullptr)
        return;

    // A reference to the tree held by the pad mappings, so the copy below changes the live
    // assignments themselves.
    auto& live = livePadTree (*padMappings);

    if (! live.isValid())
        return;

    // Starts a separate undo step, so undoing the preset's assignments does not also take back the
    // user's previous edit. Without an undo manager the replacement still happens but cannot be
    // undone.
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();

    // The contents are replaced and the node itself stays, so whoever holds or listens to the live
    // tree remains attached. A preset without a pad child yields an empty tree here, which clears
    // the old assignments.
    live.copyPropertiesAndChildrenFrom (checkedPadMappings (preset.getChildWithName (padTreeType()), state),
                                        state.undoManager);
}

juce::ValueTree SectionPresetFile::checkedPadMappings (const juce::ValueTree& padChild,
                                                       juce::AudioProcessorValueTreeState& state) const
{
    // Starts from a new tree of the expected type, so only what passes the checks below gets in,
    // and the preset itself is left unchanged.
    juce::ValueTree checked (padTreeType());

    if (! padChild.isValid())
        return checked;

    // The pad child's own properties are carried over as they are; the checks apply to its
    // children.
    for (int i = 0; i < padChild.getNumProperties(); ++i)
    {
        const auto name = padChild.getPropertyName (i);
        checked.setProperty (name, padChild[name], nullptr);
    }

    juce::StringArray seen;

    for (const auto& mapping : padChild)
    {
        const auto id = mapping[StateIDs::padParameterID].toString();
        // The fallback -1 matches neither of the pad's slots, so such a mapping is dropped.
        const auto slot = brenvo::readIndex (mapping[StateIDs::padModSlotID], plugin::YEV_XYPadMappings::lastPadSlot + 1, -1);
        const bool ownSlot = slot == firstPadSlot() || slot == firstPadSlot() + 1;

        if (! mapping.hasType (StateIDs::padMapping) || ! ownSlot || state.getParameter (id) == nullptr
            || ! brenvo::isFiniteNumber (mapping[StateIDs::padModAmount]) || seen.contains (id))
            continue;

        // An ID counts as seen only once its mapping has passed every check. In a filter preset, a
        // mapping of some ID on slot 13 is skipped, a later one on slot 15 is kept, and a third on
        // slot 16 is dropped as a duplicate.
        seen.add (id);
        checked.appendChild (mapping.createCopy(), nullptr);
    }

    return checked;
}

// PadTree::none would land in the filter branch, which is why createTree and apply test for it
// before calling.
juce::ValueTree& SectionPresetFile::livePadTree (plugin::YEV_XYPadMappings& padMappings) const
{
    return padTree == PadTree::oscillator ? padMappings.getOscMappings() : padMappings.getFilterMappings();
}

// This type both finds the pad child in a preset and names the checked tree, so it must match the
// type that createTree copies from the live tree.
const juce::Identifier& SectionPresetFile::padTreeType() const
{
    return padTree == PadTree::oscillator ? StateIDs::oscMappings : StateIDs::filterMappings;
}

// Returns the X slot; the pad's Y slot is the next number, and checkedPadMappings relies on that.
int SectionPresetFile::firstPadSlot() const noexcept
{
    // Osc Pad X and Y are slots 13 and 14, Filter Pad X and Y 15 and 16.
    return plugin::YEV_XYPadMappings::firstPadSlot + (padTree == PadTree::oscillator ? 0 : 2);
}
