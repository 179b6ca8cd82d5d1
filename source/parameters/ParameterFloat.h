#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "parameters/ParameterBase.h"
#include "parameters/RampedValue.h"
#include "utilities/bv_ProcessorParameter.h"

/** A continuous parameter: host side plus per-voice streams.

    A change of the host value starts a 50 ms straight-line ramp of the base
    value; while the parameter is modulated each voice adds the slewed
    offsets of its active mappings to that base, and the sum is clamped to
    the range. The parameter keeps itself queued while it ramps or is
    modulated, and for up to numBlocks chunks after that, so that every chunk
    slot of its streams ends up holding the final value.

    A modulated parameter whose inputs stand still does nothing in its
    queued updates: once an update has found the base and every voice's
    slews at their targets and the streams unchanged, the following updates
    are left out for as long as the base has no new target, the amounts,
    the bypass and the voice count stay as they were, and every slot it is
    mapped to left its pass out (its outputs stood still). A full update
    would then write what the streams already hold and move no slew.

    Likewise the extra passes after a value has landed are left out when
    every chunk slot holds it already, as after an update of the first chunk
    (a patch change lands every parameter there), and a value set to the
    one the base already heads for queues nothing (a patch sets every
    parameter, most of them to what they hold). */
class ParameterFloat : public brenvo::ProcessorParameterFloat,
                       public ParameterBase
{
public:
    static constexpr float baseRampSeconds = 0.05f;

    ParameterFloat (const juce::ParameterID& parameterID,
                    const juce::String& parameterName,
                    juce::NormalisableRange<float> normalisableRange,
                    float defaultParameterValue,
                    const juce::AudioParameterFloatAttributes& attributes = {});

    // Both sides answer these alike; the host side's versions are taken.
    using brenvo::ProcessorParameterFloat::getParameterID;
    using brenvo::ProcessorParameterFloat::isLocked;

    ~ParameterFloat() override;

    void prepare (float newSampleRate, size_t newBlockSize) override;
    void updateBlock (int sampleIndex, int numSamples) override;
    void markChanged() override;

    /** The next update lands the base ramp and every voice's mapping slews
        on their targets instead of ramping to them. A parameter whose base
        stands at its value and that no mapping modulates is left as it is. */
    void jumpToValue() noexcept override;

    /** Inspection: the base ramp and the remaining extra passes. */
    const RampedValue& getBaseRamp() const noexcept { return baseRamp; }
    int getRefreshCount() const noexcept { return refreshCount.load (std::memory_order_acquire); }

    /** While the parameter set is built: gives the mapping of the slot's id
        the slot (as attachSlot does) and keeps the slot, so that an update
        can ask whether the slot's outputs stood still in this chunk. */
    void attachModulationSlot (Modulation::Slot& slot);

    /** On by default. Off, every queued update runs in full, a value
        that has landed keeps its parameter queued for numBlocks more passes
        even when every chunk slot holds it already, and a value set to the
        one the base heads for queues the parameter all the same: the
        reference that tests compare the left-out updates with. */
    void setRestingUpdatesSkipped (bool shouldSkip) noexcept { restingUpdatesSkipped.store (shouldSkip, std::memory_order_release); }

    /** Whether the last queued update was left out (inspection, audio thread). */
    bool wasLastUpdateLeftOut() const noexcept { return lastUpdateLeftOut; }

protected:
    void valueChanged (float newValue) override;
    void onModulationStarted() override;
    void onModulationStopped() override;

private:
    bool inputsRestSinceSettled (bool modulatedNow, bool bypassedNow) const noexcept;
    float clampToRange (float unclamped) const noexcept;

    // First the fields that every update works with (they follow the base
    // part's own, see ParameterBase::prefetchForUpdate).
    RampedValue baseRamp;
    std::atomic<int> refreshCount { 0 };
    std::atomic<bool> restingUpdatesSkipped { true };
    bool lastUpdateLeftOut = false;
    bool jumpPending = false;

    bool releasedVoicesNeedUpdate() const noexcept override { return isModulated() && ! isModBypassed(); }
    void updateAllVoicesNext() noexcept override;

    // Audio thread (and prepare): what the last full update found settled.
    bool settled = false;
    int settledVoiceCount = 0;
    std::uint32_t settledWorkingSlots = 0; // bit per slot id
    std::array<float, (size_t) numSlots> settledAmounts {};

    // Written while the set is built, before any audio runs.
    std::array<const Modulation::Slot*, (size_t) numSlots> attachedSlots {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterFloat)
};
