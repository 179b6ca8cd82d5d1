#pragma once

/*  brenvo::ksv::ProgramChangeProcessor: turns MIDI program changes into patch
    selections.

    The audio thread only notes the number of the last program change in an
    atomic; it never reads the browser's slot tree, which the message thread
    may be changing. The shared tick on the message thread picks the number
    up, reads
    the slot ("ProgChangeSlots", child n for program n) and, when the slot
    holds a patch, hands its path to onSlotSelected. Several program changes
    between two looks collapse into the last one.
*/

#include <atomic>
#include <functional>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "utilities/bv_SharedTick.h"

namespace brenvo::ksv
{
class ProgramChangeProcessor : private SharedTick::Client
{
public:
    explicit ProgramChangeProcessor (std::shared_ptr<juce::ValueTree> propsTree);
    ~ProgramChangeProcessor() override;

    /** Audio thread: notes the last program change of the block. The buffer
        is not changed. */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    /** Message thread: acts on a noted program change now (the shared tick
        does this by itself). */
    void handlePendingProgramChange();

    /** Message thread: called with the path of the selected slot's patch. */
    std::function<void (const juce::String&)> onSlotSelected;

    /** The longest time between two looks. */
    static constexpr int pollIntervalMs = SharedTick::restIntervalMs;

private:
    bool tick() override;

    std::shared_ptr<juce::ValueTree> props;
    std::atomic<int> pendingProgram { -1 };
    juce::SharedResourcePointer<SharedTick> sharedTick;
};
} // namespace brenvo::ksv
