/*
 * Turns edits of a value tree into modulation amounts on the parameters. Adding an element or
 * changing its amount leads to applyMapping, and removing one leads to clearMapping; both look up
 * the parameter by the element's ID and write only to the slot it names. Loading has no path of
 * its own: it edits the lists and relies on the same callbacks.
 */
#include "modulation/YEV_XYPadMappings.h"

#include <cmath>

#include "parameters/Parameters.h"
#include "processor/StateIDs.h"

namespace plugin
{
namespace
{

bool isPadSlot (int slotId) noexcept
{
    return slotId >= YEV_XYPadMappings::firstPadSlot && slotId <= YEV_XYPadMappings::lastPadSlot;
}
} // namespace

YEV_XYPadMappings::YEV_XYPadMappings (Parameters& parameterSet, const juce::ValueTree& instanceSettings)
    : undoManager (&parameterSet.getUndoManager()),
      parameters (&parameterSet),
      tree (StateIDs::xyPadMappings)
{
    juce::ignoreUnused (instanceSettings);

    // Built without an undo manager, so no undo step can take the two lists away.
    tree.addChild (juce::ValueTree (StateIDs::oscMappings), 0, nullptr);
    tree.addChild (juce::ValueTree (StateIDs::filterMappings), 1, nullptr);
    // A ValueTree is a handle to shared data, so edits made through these two members are edits of
    // the tree listened to below. Loading copies into the lists and does not swap them, which
    // keeps the handles current.
    oscMappings = tree.getChild (0);
    filterMappings = tree.getChild (1);

    tree.addListener (this);
}

YEV_XYPadMappings::~YEV_XYPadMappings()
{
    tree.removeListener (this);
}

void YEV_XYPadMappings::loadFromValueTree (const juce::ValueTree& source)
{
    // An absent child reads as an invalid tree, whose copy empties the list;
    // every element removed or added on the way passes through the listener.
    oscMappings.copyPropertiesAndChildrenFrom (source.getChildWithName (StateIDs::oscMappings), undoManager);
    filterMappings.copyPropertiesAndChildrenFrom (source.getChildWithName (StateIDs::filterMappings), undoManager);
}

void YEV_XYPadMappings::applyMapping (const juce::ValueTree& mapping)
{
    auto* parameter = parameters->getParameter (mapping[StateIDs::padParameterID].toString());
    const auto slotId = (int) mapping[StateIDs::padModSlotID];
    // A missing property converts to 0: without a slot the element fails isPadSlot, without an
    // amount it sets 0.
    const auto amount = (float) (double) mapping[StateIDs::padModAmount];

    // The finite test has to come before jlimit, whose comparisons would let a NaN through.
    if (parameter == nullptr || ! isPadSlot (slotId) || ! std::isfinite (amount))
        return;

    parameter->getMapping (slotId).setAmount (juce::jlimit (-1.0f, 1.0f, amount));
    parameter->updateModulatedState();
}

void YEV_XYPadMappings::clearMapping (const juce::ValueTree& mapping)
{
    auto* parameter = parameters->getParameter (mapping[StateIDs::padParameterID].toString());
    const auto slotId = (int) mapping[StateIDs::padModSlotID];

    // The amount is not checked here, since clearing never uses it.
    if (parameter == nullptr || ! isPadSlot (slotId))
        return;

    parameter->getMapping (slotId).setAmount (0.0f);
    parameter->updateModulatedState();
}

void YEV_XYPadMappings::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    // A new target or slot alone changes nothing; the manager sets those
    // before the element is added.
    if (property == StateIDs::padModAmount)
        applyMapping (changedTree);
}

void YEV_XYPadMappings::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    applyMapping (child);
}

void YEV_XYPadMappings::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    // The removed element still carries its properties, so its parameter and slot can be read.
    clearMapping (child);
}
} // namespace plugin
