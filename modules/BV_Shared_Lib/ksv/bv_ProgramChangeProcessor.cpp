/*
 * Carries program numbers from the audio callback to the message thread through one atomic int,
 * where -1 means nothing is waiting. The shared tick is joined on construction and left on
 * destruction, and each tick swaps the number out and looks up its slot.
 */
#include "bv_ProgramChangeProcessor.h"

#include "bv_KsvIDs.h"

namespace brenvo::ksv
{
ProgramChangeProcessor::ProgramChangeProcessor (std::shared_ptr<juce::ValueTree> propsTree)
    : onSlotSelected ([] (const juce::String&) {}), props (std::move (propsTree))
{
    sharedTick->add (*this);
}

ProgramChangeProcessor::~ProgramChangeProcessor()
{
    sharedTick->remove (*this);
}

bool ProgramChangeProcessor::tick()
{
    // Read before handling, because the handler resets the number to -1.
    const auto noted = pendingProgram.load (std::memory_order_acquire) >= 0;
    handlePendingProgramChange();
    return noted;
}

void ProgramChangeProcessor::processMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        // A program byte with its top bit set is no program: masking it
        // would select another slot.
        if (metadata.numBytes < 2 || (metadata.data[0] & 0xF0) != 0xC0 || metadata.data[1] > 0x7F)
            continue;

        pendingProgram.store (metadata.data[1], std::memory_order_release);
    }
}

void ProgramChangeProcessor::handlePendingProgramChange()
{
    const auto program = pendingProgram.exchange (-1, std::memory_order_acq_rel);

    if (program < 0 || props == nullptr)
        return;

    // A program past the last slot gives an invalid tree, which the next test drops.
    const auto slot = props->getChildWithName (IDs::progChangeSlots).getChild (program);

    if (! slot.isValid() || slot[IDs::path].toString().isEmpty())
        return;

    if (onSlotSelected)
        onSlotSelected (slot[IDs::path].toString());
}
} // namespace brenvo::ksv
