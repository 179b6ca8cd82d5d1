#pragma once

#include <array>
#include <atomic>

#include <juce_data_structures/juce_data_structures.h>

#include "parameters/RampedValue.h"
#include "parameters/Value.h"

namespace Modulation
{
class Slot;

/** Per-voice smoothing of one mapping's offset: a 3 ms straight-line ramp
    for each of the 16 voices. Only the audio thread sets targets and
    advances; the sample rate changes in prepare, while no block runs. */
struct PolySlew
{
    static constexpr int numVoices = 16;
    static constexpr float rampSeconds = 0.003f;

    PolySlew() noexcept;

    void setSampleRate (float sampleRate) noexcept;

    std::array<RampedValue, numVoices> voices;
};

//==============================================================================
/** The link between one parameter and one modulation slot: a depth from -1
    to 1 (stored patches may hold more), the per-voice slew of the offset it
    produces, and the listeners that show the depth in the editor.

    The depth is written on the message thread and read atomically by the
    audio thread. Listeners are called synchronously, on the thread that
    changed the depth, newest first. */
class Mapping
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void modAmountChanged (int slotId, float amount) { juce::ignoreUnused (slotId, amount); }
    };

    Mapping();
    ~Mapping();

    /** Attaches the slot whose outputs this mapping reads; the depth goes to 0. */
    void setSlot (Slot& newSlot);
    bool isAttached() const noexcept { return slot.load (std::memory_order_acquire) != nullptr; }

    /** The attached slot's id; while unattached, the slot id the owning
        adapter gave this mapping's position. */
    int getSlotId() const noexcept;

    /** The owning adapter tells each mapping which slot id its position is. */
    void setDefaultSlotId (int slotId) noexcept { defaultSlotId = slotId; }

    float getAmount() const noexcept { return amount.get(); }

    /** Stores the depth as given (no clamp), counts this mapping among its
        slot's readers while the depth works, and tells the listeners. The
        owning adapter's modulated state is not touched. */
    void setAmount (float newAmount);
    void reset() { setAmount (0.0f); }

    /** Any non-zero normal depth counts. */
    bool isActive() const noexcept;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The value tree form of the depth, to listen to; depths are set
        through setAmount, which keeps the slot's count of readers. */
    Value<float>& getAmountValue() noexcept { return amount; }

    /** Audio thread: the output of the attached slot's source for that voice at
        sample sampleIndex of the sub-block; 0 while unattached. */
    float getSourceValue (int voice, int sampleIndex) const noexcept;

    /** getSourceValue of the voices 0 .. count - 1 into values, at once. */
    void getSourceValues (int sampleIndex, float* values, int count) const noexcept;

    /** A "MAPPING" element with "source_id" and "source_amount". */
    juce::ValueTree toValueTree() const;

    /** Takes "source_amount" (0 when absent). A value that is not a finite
        number is ignored: the depth would spread it into every voice. */
    void fromValueTree (const juce::ValueTree& tree);

    // Per-voice slew, run by the parameter on the audio thread.
    void setSampleRate (float sampleRate) noexcept { slew.setSampleRate (sampleRate); }
    void setTargetValue (int voice, float value) noexcept { slew.voices[(size_t) voice].setTargetFromAudioThread (value); }
    float getNextValue (int voice, int numSamples) noexcept { return slew.voices[(size_t) voice].advanceFromAudioThread (numSamples); }

    /** The slew of one voice, for inspection. */
    const RampedValue& getSlew (int voice) const noexcept { return slew.voices[(size_t) voice]; }

private:
    void updateReaderCount() noexcept;

    std::atomic<Slot*> slot { nullptr };

    /** The slot that counts this mapping among its readers (thread of the
        depth changes). A mapping that goes leaves its count in place: its
        slot then renders values nobody reads, which only costs time. */
    Slot* countedBy = nullptr;
    int defaultSlotId = -1;
    Value<float> amount { 0.0f };
    PolySlew slew;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mapping)
};
} // namespace Modulation
