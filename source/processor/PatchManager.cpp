/*
 * Connects patch loading and saving to the parameters, modulators, pad mappings and arpeggiator.
 * Saving collects a tree from each part that is set. Loading goes the other way, and parameter,
 * modulator and pad data are checked before they reach the engine. Parts that are not set are
 * skipped, except that parameter data then falls back to the base class.
 */
#include "PatchManager.h"

#include <algorithm>
#include <cmath>

#include "PluginProcessor.h"
#include "StateIDs.h"
#include "utilities/bv_SafeNumbers.h"
#include "ksv/bv_KsvIDs.h"
#include "modulation/ModulatorIDs.h"
#include "modulation/Modulators.h"
#include "modulation/YEV_XYPadMappings.h"
#include "parameters/Parameters.h"

namespace
{
namespace IDs = brenvo::ksv::IDs;

const juce::Identifier paramElement { "PARAM" };
const juce::Identifier valueKey { "value" };
} // namespace

PatchManager::~PatchManager() = default;

// Only the pointers are stored and nothing here deletes them, so each object must outlive its use
// here or be replaced by null first.
void PatchManager::setEngine (plugin::Parameters* parameterSet, plugin::Modulators* modulatorSet,
                              plugin::YEV_XYPadMappings* padMappings, Arpeggiator* arp) noexcept
{
    parameters = parameterSet;
    modulators = modulatorSet;
    xyPadMappings = padMappings;
    arpeggiator = arp;
}

juce::ValueTree PatchManager::getParameterData()
{
    if (parameters == nullptr)
        return brenvo::ksv::PatchManager::getParameterData();

    return parameters->createPatchState();
}

void PatchManager::applyParameterData (const juce::ValueTree& parameterData)
{
    if (parameters == nullptr)
    {
        brenvo::ksv::PatchManager::applyParameterData (parameterData);
    }
    else
    {
        // Every application of parameter data is followed by patchApplied,
        // whose hand-over lets the audio thread take the patch.
        parameters->holdUpdatesForPatch();
        // Only PARAM entries with a finite value get this far. The hold has to come before this
        // line, because values start to change here.
        parameters->applyPatchState (checkedParameterData (parameterData));
    }

    // Runs on both paths, after the data is in place.
    if (onParameterDataApplied != nullptr)
        onParameterDataApplied();
}

void PatchManager::appendProcessorState (juce::ValueTree& patch, const juce::ValueTree&)
{
    if (modulators != nullptr)
        patch.appendChild (modulators->toValueTree(), nullptr);

    // A ValueTree node can have only one parent, so the patch gets copies of the pad and
    // arpeggiator trees. Later edits to the live trees then leave the patch unchanged.
    if (xyPadMappings != nullptr)
        patch.appendChild (xyPadMappings->getTree().createCopy(), nullptr);

    if (arpeggiator != nullptr)
        patch.appendChild (arpeggiator->getStateTree().createCopy(), nullptr);
}

void PatchManager::applyProcessorState (const juce::ValueTree& patch)
{
    // A modulator tree that fails the check is skipped whole, which leaves the current modulators
    // as they are.
    if (const auto modulatorTree = patch.getChildWithName (IDs::modulators);
        modulators != nullptr && isCompleteModulatorTree (modulatorTree))
        modulators->fromValueTree (modulatorTree);

    // Unlike the modulators, the pads are loaded even when the patch has no such child: they then
    // receive two empty lists.
    if (xyPadMappings != nullptr)
        xyPadMappings->loadFromValueTree (checkedPadMappings (patch.getChildWithName (IDs::xyPadMappings)));

    if (arpeggiator != nullptr)
        arpeggiator->loadStateTree (patch.getChildWithName (IDs::arpState));
}

void PatchManager::loadPatch (const juce::String& filePath)
{
    // Reports true when the load starts and false when the scope ends, so the closing call also
    // comes if the load leaves by an exception.
    struct LibraryLoad
    {
        explicit LibraryLoad (const std::function<void (bool)>& f) : tell (f)
        {
            if (tell != nullptr)
                tell (true);
        }

        ~LibraryLoad()
        {
            if (tell != nullptr)
                tell (false);
        }

        const std::function<void (bool)>& tell;
    };

    const LibraryLoad libraryLoad (onLibraryLoad);
    brenvo::ksv::PatchManager::loadPatch (filePath);
}

juce::File PatchManager::getDefaultPatchFile() const
{
    // An empty File means that no data folder is known; loadDefaultPatch then selects nothing.
    const auto folder = getCommonDataFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("Patches").getChildFile ("Reviri Rorode.xml");
}

void PatchManager::loadDefaultPatch()
{
    // Without the factory patch installed the library has no entry for it,
    // and the instrument keeps its parameter defaults.
    const auto file = getDefaultPatchFile();

    if (file != juce::File())
        selectPatch (file.getFullPathName());
}

//==============================================================================
juce::ValueTree PatchManager::checkedParameterData (const juce::ValueTree& parameterData) const
{
    if (! parameterData.isValid())
        return {};

    // An entry naming no parameter of this instrument is passed over where
    // the parameters look each one up.
    const auto isUsable = [] (const juce::ValueTree& child)
    { return child.hasType (paramElement) && brenvo::isFiniteNumber (child[valueKey]); };

    // A patch of this instrument passes whole: it is read as it is, without
    // a copy of every entry on every load.
    if (std::all_of (parameterData.begin(), parameterData.end(), isUsable))
        return parameterData;

    // The new root takes over only the type, not the root's own properties. With three entries of
    // which one has a value that is not finite, the result holds the other two in their old order.
    juce::ValueTree checked (parameterData.getType());

    for (const auto& child : parameterData)
        if (isUsable (child))
            checked.appendChild (child.createCopy(), nullptr);

    return checked;
}

bool PatchManager::isCompleteModulatorTree (const juce::ValueTree& modulatorTree)
{
    // The count must match exactly and each child must be a slot. An invalid tree already fails
    // the type test.
    if (! modulatorTree.hasType (IDs::modulators) || modulatorTree.getNumChildren() != plugin::Modulators::numSlots)
        return false;

    for (const auto& child : modulatorTree)
        if (! child.hasType (ModulatorIDs::slot))
            return false;

    return true;
}

juce::ValueTree PatchManager::checkedPadMappings (const juce::ValueTree& padTree) const
{
    juce::ValueTree checked (IDs::xyPadMappings);

    // Both lists are created in every case, so the result has the same shape even for an invalid
    // padTree.
    for (const auto* listType : { &StateIDs::oscMappings, &StateIDs::filterMappings })
    {
        juce::ValueTree list (*listType);

        for (const auto& mapping : padTree.getChildWithName (*listType))
        {
            const auto slot = mapping[StateIDs::padModSlotID];
            // The slot is compared as a double, so a number too large for an int is still seen as
            // out of range.
            const auto slotNumber = brenvo::isFiniteNumber (slot) ? (double) slot : -1.0;
            const bool padSlot = slotNumber >= plugin::YEV_XYPadMappings::firstPadSlot
                                 && slotNumber <= plugin::YEV_XYPadMappings::lastPadSlot;
            // Without a parameter set there is nothing to look the ID up in, so any ID passes.
            const bool knownParameter
                = parameters == nullptr
                  || parameters->getParameter (mapping[StateIDs::padParameterID].toString()) != nullptr;

            // A mapping that fails one test is dropped alone; the rest of its list is kept in
            // order.
            if (mapping.hasType (StateIDs::padMapping) && padSlot && knownParameter
                && brenvo::isFiniteNumber (mapping[StateIDs::padModAmount]))
                list.appendChild (mapping.createCopy(), nullptr);
        }

        checked.appendChild (list, nullptr);
    }

    return checked;
}
