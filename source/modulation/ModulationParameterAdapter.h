#pragma once

#include <array>
#include <atomic>

#include <juce_data_structures/juce_data_structures.h>

#include "modulation/ModulationMapping.h"

namespace Modulation
{
/** A parameter's place in the modulation matrix.

    Every parameter carries one adapter (it is the first base of the
    parameter's control-rate side): 17 mappings, one per slot id 0-16, the
    modulation bypass, and whether any mapping is active. Amount edits from
    the editor go through setModAmountWithUndo, so they join the parameter
    set's undo transactions; patch and host-state loads go through the
    "MODULATION" element.

    Amounts and the bypass are written on the message thread and read by the
    audio thread, which computes the parameter; all of them are atomic. The
    modulated state changes only by compare-and-exchange, so each of the
    start and stop hooks runs exactly once per change of state.

    Slots 13-16 are the axes of the two XY pads: their amounts belong to the
    pad mapping model, so the matrix operations (clear, has) leave them out. */
class ParameterAdapter
{
public:
    static constexpr int numSlots = 17;
    static constexpr int firstPadSlot = 13;

    ParameterAdapter();

    Mapping& getMapping (int slotId) noexcept { return mappings[(size_t) slotId]; }
    const Mapping& getMapping (int slotId) const noexcept { return mappings[(size_t) slotId]; }

    /** Gives the mapping of the slot's id the slot; its amount becomes 0. */
    void attachSlot (Slot& slot);

    void setUndoManager (juce::UndoManager* manager) noexcept { undoManager = manager; }
    juce::UndoManager* getUndoManager() const noexcept { return undoManager; }

    float getModAmount (int slotId) const noexcept;

    /** Sets the amount clamped to -1..1 (a NaN counts as 0). */
    void setModAmount (int slotId, float amount);
    void removeModulation (int slotId);

    /** The editing path: an amount within 0.0009 of the centre removes the
        modulation; the change is one undoable action in the undo manager's
        current transaction (applied directly when there is no manager). */
    void setModAmountWithUndo (int slotId, float amount);

    /** Clears the matrix slots 0-12 and the bypass; the pad slots keep theirs. */
    void clearMatrixModulation();

    /** True when a matrix slot (not 13-16) is active. */
    bool hasMatrixModulation() const noexcept;

    bool isModulated() const noexcept { return modulated.load (std::memory_order_acquire); }
    bool isModBypassed() const noexcept { return modBypassed.load (std::memory_order_acquire); }
    void setModBypassed (bool shouldBeBypassed) noexcept { modBypassed.store (shouldBeBypassed, std::memory_order_release); }

    /** Re-reads whether any mapping is active and runs the start or stop hook
        when that changed. */
    void updateModulatedState();

    /** The "MODULATION" element, or an invalid tree when there is nothing to
        store (no active mapping, no bypass). */
    juce::ValueTree createModulationTree() const;

    /** Replaces every amount and the bypass with those of a "MODULATION"
        element. An invalid tree changes nothing; a "MAPPING" whose slot id is
        outside 0-16 or whose amount is not a finite number is skipped. */
    void loadModulationTree (const juce::ValueTree& tree);

    /** One amount edit, owned by the undo manager. */
    class SetModAmountAction : public juce::UndoableAction
    {
    public:
        SetModAmountAction (ParameterAdapter& adapter, int slotId, float newAmount, float oldAmount);

        bool perform() override;
        bool undo() override;

    private:
        ParameterAdapter* adapter;
        int slotId;
        float newAmount;
        float oldAmount;
    };

protected:
    // Never deleted through this base.
    ~ParameterAdapter() = default;

    virtual void onModulationStarted() {}
    virtual void onModulationStopped() {}

private:
    static bool isValidSlotId (int slotId) noexcept { return slotId >= 0 && slotId < numSlots; }

    std::array<Mapping, numSlots> mappings;
    juce::UndoManager* undoManager = nullptr;
    std::atomic<bool> modulated { false };
    std::atomic<bool> modBypassed { false };

    JUCE_DECLARE_NON_COPYABLE (ParameterAdapter)
};
} // namespace Modulation
