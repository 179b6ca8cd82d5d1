#include "parameters/ParameterFloat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#include "modulation/ModulationSlot.h"
#include "utilities/bv_ApproxEqual.h"

namespace
{
/** Whether the ramp stands at its target with nothing pending, so that
    advancing it would change nothing. */
bool isSettled (const RampedValue& ramp) noexcept
{
    return ! ramp.dirty.load (std::memory_order_acquire) && ramp.current == ramp.lastTarget;
}
} // namespace

ParameterFloat::ParameterFloat (const juce::ParameterID& parameterID,
                                const juce::String& parameterName,
                                juce::NormalisableRange<float> normalisableRange,
                                float defaultParameterValue,
                                const juce::AudioParameterFloatAttributes& attributes)
    : brenvo::ProcessorParameterFloat (parameterID, parameterName, std::move (normalisableRange), defaultParameterValue, attributes),
      ParameterBase (*this, *this, brenvo::ProcessorParameterFloat::range),
      baseRamp (defaultParameterValue, baseRampSeconds, 48000.0f)
{
}

ParameterFloat::~ParameterFloat() = default;

void ParameterFloat::valueChanged (float newValue)
{
    // The value the base heads for already (taken, or pending with the
    // parameter queued) would change nothing: a patch's value set leaves
    // every parameter it does not change alone, unqueued, so that the
    // block that takes the patch neither jumps nor updates it.
    const auto heading = baseRamp.target.load (std::memory_order_acquire);

    if (std::memcmp (&heading, &newValue, sizeof (float)) == 0 && restingUpdatesSkipped.load (std::memory_order_acquire))
        return;

    baseRamp.setTarget (newValue);

    if (owner.load (std::memory_order_acquire) != nullptr)
        markChanged();
}

void ParameterFloat::markChanged()
{
    ParameterBase::markChanged();
    refreshCount.store ((int) numBlocks.load (std::memory_order_acquire), std::memory_order_release);
}

void ParameterFloat::jumpToValue() noexcept
{
    // A base standing at its value with no modulation to land leaves its
    // streams as a jump would write them: it is not queued at all.
    if (isSettled (baseRamp) && ! isModulated())
        return;

    jumpPending = true;
    markChanged();
}

void ParameterFloat::updateAllVoicesNext() noexcept
{
    settled = false;
    markChanged();
}

void ParameterFloat::onModulationStarted()
{
    markChanged();
}

void ParameterFloat::onModulationStopped()
{
    markChanged();
}

void ParameterFloat::prepare (float newSampleRate, size_t newBlockSize)
{
    ParameterBase::prepare (newSampleRate, newBlockSize);

    baseRamp.resetToTarget (newSampleRate, baseRampSeconds);

    for (int slotId = 0; slotId < numSlots; ++slotId)
        getMapping (slotId).setSampleRate (newSampleRate);

    refreshCount.store ((int) numBlocks.load (std::memory_order_acquire), std::memory_order_release);
    settled = false;
    lastUpdateLeftOut = false;
    jumpPending = false;
}

void ParameterFloat::attachModulationSlot (Modulation::Slot& slot)
{
    attachSlot (slot);

    const auto slotId = slot.getId();

    if (slotId >= 0 && slotId < numSlots)
        attachedSlots[(size_t) slotId] = &slot;
}

float ParameterFloat::clampToRange (float unclamped) const noexcept
{
    // The copy of the host range kept beside the other fields of the update
    // (the same numbers): the host side stays out of the update pass.
    const auto& clampRange = ParameterBase::range;
    return unclamped < clampRange.start ? clampRange.start : juce::jmin (clampRange.end, unclamped);
}

bool ParameterFloat::inputsRestSinceSettled (bool modulatedNow, bool bypassedNow) const noexcept
{
    if (! settled || ! modulatedNow || bypassedNow || activeVoiceCount != settledVoiceCount
        || ! restingUpdatesSkipped.load (std::memory_order_acquire) || ! isSettled (baseRamp))
        return false;

    for (int slotId = 0; slotId < numSlots; ++slotId)
    {
        const auto amount = getMapping (slotId).getAmount();

        if (std::memcmp (&amount, &settledAmounts[(size_t) slotId], sizeof (float)) != 0)
            return false;
    }

    for (int slotId = 0; slotId < numSlots; ++slotId)
    {
        if ((settledWorkingSlots & (1u << slotId)) == 0)
            continue;

        const auto* slot = attachedSlots[(size_t) slotId];

        if (slot == nullptr || ! slot->isResting())
            return false;
    }

    return true;
}

void ParameterFloat::updateBlock (int sampleIndex, int numSamples)
{
    const auto blocks = numBlocks.load (std::memory_order_relaxed);
    const auto block = (size_t) (sampleIndex / samplesPerValue);

    if (block >= blocks)
        return;

    const auto modulatedNow = isModulated();
    const auto bypassedNow = isModBypassed();

    // A jump moves the ramps on past their ends: they land on their targets.
    const auto jump = std::exchange (jumpPending, false);
    const auto rampSamples = jump ? std::numeric_limits<int>::max() : numSamples;

    // Nothing that this update reads has moved since a full update found
    // everything at rest: it would write what the streams hold already.
    lastUpdateLeftOut = ! jump && inputsRestSinceSettled (modulatedNow, bypassedNow);

    if (lastUpdateLeftOut)
    {
        markChanged();
        return;
    }

    const auto base = baseRamp.advance (rampSamples);
    const auto voices = (size_t) activeVoiceCount;

    // A value with no modulation to add that lands in the first chunk (as
    // every value a patch sets does) is the one value of every chunk slot
    // of every voice: one run of floats takes it, and the passes after it
    // would change nothing. (A bypassed modulation stays queued.)
    if ((bypassedNow || ! modulatedNow) && baseRamp.stepsLeft == 0 && block == 0
        && restingUpdatesSkipped.load (std::memory_order_acquire))
    {
        fillStreams (clampToRange (base), voices);
        settled = false;

        if (modulatedNow)
            markChanged();
        else
            refreshCount.store ((int) blocks, std::memory_order_release);

        return;
    }

    std::array<float, numVoices> before {};

    for (size_t v = 0; v < voices; ++v)
        before[v] = stream (v)[block];

    auto slewsSettled = true;
    std::array<float, (size_t) numSlots> amounts {};
    std::uint32_t workingSlots = 0;

    if (bypassedNow || ! modulatedNow)
    {
        for (size_t v = 0; v < voices; ++v)
            stream (v)[block] = base;
    }
    else
    {
        const auto depth = ParameterBase::range.end - ParameterBase::range.start;
        std::array<float, numVoices> sums {};
        std::fill (sums.begin(), sums.begin() + (std::ptrdiff_t) voices, base);

        // The mappings that work, found once for all voices: each amount is
        // read once, and a mapping works as Mapping::isActive says.
        for (int slotId = 0; slotId < numSlots; ++slotId)
        {
            auto& mapping = getMapping (slotId);
            const auto amount = mapping.getAmount();
            amounts[(size_t) slotId] = amount;

            if (! mapping.isAttached() || brenvo::approximatelyEqual (amount, 0.0f))
                continue;

            workingSlots |= 1u << slotId;

            std::array<float, numVoices> values;
            mapping.getSourceValues (sampleIndex, values.data(), (int) voices);

            // Each voice adds its mappings' offsets in slot order.
            for (size_t v = 0; v < voices; ++v)
            {
                const auto offset = amount * values[v] * depth;
                mapping.setTargetValue ((int) v, offset);
                sums[v] += mapping.getNextValue ((int) v, rampSamples);
                slewsSettled = slewsSettled && isSettled (mapping.getSlew ((int) v));
            }
        }

        for (size_t v = 0; v < voices; ++v)
            stream (v)[block] = sums[v];
    }

    for (size_t v = 0; v < voices; ++v)
        stream (v)[block] = clampToRange (stream (v)[block]);

    // A settled value soon stops being queued, and host blocks shorter than
    // one chunk only ever update the first slot: the later slots take the
    // value now, or a full sub-block would keep reading what they held
    // before (zeros after prepare).
    const auto landed = (bypassedNow || ! modulatedNow) && baseRamp.stepsLeft == 0;

    if (landed)
        for (size_t v = 0; v < voices; ++v)
            std::fill (stream (v) + block + 1, stream (v) + blocks, stream (v)[block]);

    // The passes that follow a landed value only bring it into the chunk
    // slots before this one; when they hold it already (always after an
    // update of the first chunk), those passes would change nothing and are
    // left out like a resting update.
    auto earlierSlotsHoldIt = landed && restingUpdatesSkipped.load (std::memory_order_acquire);

    for (size_t v = 0; earlierSlotsHoldIt && v < voices; ++v)
        for (size_t k = 0; earlierSlotsHoldIt && k < block; ++k)
            earlierSlotsHoldIt = std::memcmp (&stream (v)[k], &stream (v)[block], sizeof (float)) == 0;

    const auto versionBefore = streamVersion;
    noteStreamChanges (before.data(), block);
    const auto streamsMoved = streamVersion != versionBefore;

    settled = modulatedNow && ! bypassedNow && slewsSettled && ! streamsMoved && isSettled (baseRamp);

    if (settled)
    {
        settledVoiceCount = activeVoiceCount;
        settledAmounts = amounts;
        settledWorkingSlots = workingSlots;
    }

    if (modulatedNow || baseRamp.stepsLeft > 0)
    {
        markChanged();
    }
    else if (refreshCount.load (std::memory_order_acquire) > 0 && ! earlierSlotsHoldIt)
    {
        pushToQueue();
        refreshCount.fetch_sub (1, std::memory_order_acq_rel);
    }
    else
    {
        refreshCount.store ((int) blocks, std::memory_order_release);
    }
}
