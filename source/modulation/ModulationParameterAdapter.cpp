/*
 * Holds a parameter's depths for all 17 slots and keeps one modulated flag in step with them.
 * Edits, removals, clears and loads write the mappings first and then call updateModulatedState,
 * which runs a hook only if the flag flips. Undoable edits take the same path, through an action
 * that calls setModAmount both ways. Attaching a slot zeroes its depth, so slots go in before a
 * patch is loaded.
 */
#include "modulation/ModulationParameterAdapter.h"

#include <cmath>

#include "modulation/ModulationIDs.h"
#include "modulation/ModulationSlot.h"

namespace Modulation
{
namespace
{
// An amount dragged this close to the centre means "no modulation".
constexpr float deadZone = 0.0009f;
} // namespace

ParameterAdapter::ParameterAdapter()
{
    for (int i = 0; i < numSlots; ++i)
        mappings[(size_t) i].setDefaultSlotId (i);
}

void ParameterAdapter::attachSlot (Slot& slot)
{
    const auto slotId = slot.getId();

    if (isValidSlotId (slotId))
        mappings[(size_t) slotId].setSlot (slot);
}

float ParameterAdapter::getModAmount (int slotId) const noexcept
{
    return isValidSlotId (slotId) ? mappings[(size_t) slotId].getAmount() : 0.0f;
}

void ParameterAdapter::setModAmount (int slotId, float amount)
{
    if (! isValidSlotId (slotId))
        return;

    // The NaN test comes first because jlimit's comparisons are false for a NaN and would pass it
    // through; 1.7 becomes 1.
    const auto clamped = std::isnan (amount) ? 0.0f : juce::jlimit (-1.0f, 1.0f, amount);
    mappings[(size_t) slotId].setAmount (clamped);
    updateModulatedState();
}

void ParameterAdapter::removeModulation (int slotId)
{
    if (! isValidSlotId (slotId))
        return;

    mappings[(size_t) slotId].setAmount (0.0f);
    updateModulatedState();
}

void ParameterAdapter::setModAmountWithUndo (int slotId, float amount)
{
    if (! isValidSlotId (slotId))
        return;

    if (amount > -deadZone && amount < deadZone)
        amount = 0.0f;

    auto action = std::make_unique<SetModAmountAction> (*this, slotId, amount, getModAmount (slotId));

    // The undo manager takes ownership of the released action; without one, the unique_ptr deletes
    // it after the direct call.
    if (undoManager != nullptr)
        undoManager->perform (action.release());
    else
        action->perform();
}

void ParameterAdapter::clearMatrixModulation()
{
    for (int i = 0; i < firstPadSlot; ++i)
        mappings[(size_t) i].setAmount (0.0f);

    setModBypassed (false);
    updateModulatedState();
}

bool ParameterAdapter::hasMatrixModulation() const noexcept
{
    for (int i = 0; i < firstPadSlot; ++i)
        if (mappings[(size_t) i].isActive())
            return true;

    return false;
}

void ParameterAdapter::updateModulatedState()
{
    bool any = false;

    for (const auto& mapping : mappings)
        any = any || mapping.isActive();

    // Expecting the opposite state makes the exchange succeed only on a change: the first active
    // mapping swaps false for true, while a second finds true already there and returns.
    auto expected = ! any;

    if (! modulated.compare_exchange_strong (expected, any, std::memory_order_acq_rel))
        return;

    if (any)
        onModulationStarted();
    else
        onModulationStopped();
}

juce::ValueTree ParameterAdapter::createModulationTree() const
{
    juce::ValueTree tree (ModulationIDs::modulation);

    if (isModBypassed())
        tree.setProperty (ModulationIDs::modBypass, true, nullptr);

    for (const auto& mapping : mappings)
        if (mapping.isActive())
            tree.appendChild (mapping.toValueTree(), nullptr);

    if (tree.getNumProperties() == 0 && tree.getNumChildren() == 0)
        return {};

    return tree;
}

void ParameterAdapter::loadModulationTree (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return;

    // Saved trees list only active mappings, so the rest must be zeroed first. The flag waits
    // until the end, so swapping one modulated patch for another runs no hooks.
    for (auto& mapping : mappings)
        mapping.setAmount (0.0f);

    setModBypassed ((bool) tree.getProperty (ModulationIDs::modBypass, false));

    for (const auto& child : tree)
    {
        // A slot id outside the matrix names no mapping; a non-finite amount
        // would reach every voice's stream. Such entries are skipped.
        // The id is read as a whole number (truncated), checked before the
        // cast so that a NaN or a huge stored number cannot reach it.
        const auto storedId = (double) child.getProperty (ModulationIDs::sourceId, 0);

        // 16.9 gives slot 16 and -0.5 gives slot 0, while 17 is refused.
        if (storedId > -1.0 && storedId < (double) numSlots)
            mappings[(size_t) (int) storedId].fromValueTree (child);
    }

    updateModulatedState();
}

//==============================================================================
ParameterAdapter::SetModAmountAction::SetModAmountAction (ParameterAdapter& owner, int slot, float newValue, float oldValue)
    : adapter (&owner), slotId (slot), newAmount (newValue), oldAmount (oldValue)
{
}

// The action keeps a plain pointer, so the adapter must outlive the undo history that holds it.
bool ParameterAdapter::SetModAmountAction::perform()
{
    adapter->setModAmount (slotId, newAmount);
    return true;
}

bool ParameterAdapter::SetModAmountAction::undo()
{
    adapter->setModAmount (slotId, oldAmount);
    return true;
}
} // namespace Modulation
