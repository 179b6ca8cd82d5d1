/*
 * Links one slot's output to one parameter through a depth, with a slew per voice for the offset.
 * Attaching, editing and loading all run through setAmount, which stores the depth, moves the
 * slot's reader count and then calls the listeners. The audio thread picks up the slot pointer and
 * the depth atomically, and reads 0 from an unattached mapping.
 */
#include "modulation/ModulationMapping.h"

#include <algorithm>
#include <cmath>

#include "modulation/ModulationIDs.h"
#include "modulation/ModulationSlot.h"
#include "utilities/bv_ApproxEqual.h"
#include "utilities/bv_SafeNumbers.h"

namespace Modulation
{
namespace
{
// Holds until setSampleRate brings the real rate; at 44100 Hz a 3 ms ramp spans about 132 samples.
constexpr float initialSlewSampleRate = 44100.0f;
}

PolySlew::PolySlew() noexcept
{
    for (auto& voice : voices)
    {
        voice.rampSeconds = rampSeconds;
        voice.setSampleRate (initialSlewSampleRate);
        voice.current = 0.0f;
        voice.lastTarget = 0.0f;
        voice.target.store (0.0f);
        voice.dirty.store (true);
    }
}

void PolySlew::setSampleRate (float sampleRate) noexcept
{
    for (auto& voice : voices)
        voice.setSampleRate (sampleRate);
}

//==============================================================================
Mapping::Mapping() = default;

Mapping::~Mapping()
{
    listeners.clear();
}

void Mapping::setSlot (Slot& newSlot)
{
    slot.store (&newSlot, std::memory_order_release);
    // The slot goes in first, so the listeners hear the new slot's id. A depth of 0 is inactive,
    // which also takes this mapping out of the count of the slot it had before.
    setAmount (0.0f);
}

int Mapping::getSlotId() const noexcept
{
    const auto* attached = slot.load (std::memory_order_acquire);
    return attached != nullptr ? attached->getId() : defaultSlotId;
}

void Mapping::setAmount (float newAmount)
{
    amount.set (newAmount);
    updateReaderCount();
    const auto slotId = getSlotId();
    listeners.call ([slotId, newAmount] (Listener& l) { l.modAmountChanged (slotId, newAmount); });
}

void Mapping::updateReaderCount() noexcept
{
    // A parameter may see the new depth before the slot's pass sees the
    // count: a slot that left its values out in that pass still answers
    // with the value the pass would have given (Slot::getSourceValue).
    auto* attached = slot.load (std::memory_order_acquire);
    auto* counting = attached != nullptr && isActive() ? attached : nullptr;

    // Moving the depth from 0.5 to 0.7 ends here; 0 to 0.5 adds one reader and 0.5 to 0 removes
    // it, so a slot counts this mapping at most once.
    if (counting == countedBy)
        return;

    if (countedBy != nullptr)
        countedBy->readerRemoved();

    if (counting != nullptr)
        counting->readerAdded();

    countedBy = counting;
}

bool Mapping::isActive() const noexcept
{
    return ! brenvo::approximatelyEqual (amount.get(), 0.0f);
}

float Mapping::getSourceValue (int voice, int sampleIndex) const noexcept
{
    const auto* attached = slot.load (std::memory_order_acquire);
    return attached != nullptr ? attached->getSourceValue (voice, sampleIndex) : 0.0f;
}

void Mapping::getSourceValues (int sampleIndex, float* values, int count) const noexcept
{
    if (const auto* attached = slot.load (std::memory_order_acquire))
        attached->getSourceValues (sampleIndex, values, count);
    else
        std::fill (values, values + juce::jmax (0, count), 0.0f);
}

juce::ValueTree Mapping::toValueTree() const
{
    juce::ValueTree tree (ModulationIDs::mapping);
    tree.setProperty (ModulationIDs::sourceId, getSlotId(), nullptr);
    tree.setProperty (ModulationIDs::sourceAmount, (double) getAmount(), nullptr);
    return tree;
}

// The tree's source_id is not read here: the adapter has already chosen the mapping by it.
void Mapping::fromValueTree (const juce::ValueTree& tree)
{
    // An amount is -1..1; one that is no finite number keeps the current one.
    setAmount ((float) brenvo::readFiniteInRange (tree.getProperty (ModulationIDs::sourceAmount, 0.0), -1.0, 1.0,
                                                  (double) getAmount()));
}
} // namespace Modulation
