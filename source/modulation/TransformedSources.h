#pragma once

#include <atomic>

#include <juce_data_structures/juce_data_structures.h>

#include "modulation/ModulationSource.h"
#include "modulation/ModulationTransform.h"
#include "utilities/bv_AtomicWrapper.h"

namespace Modulation
{
/** A source whose value is set from outside (a note or a controller) and
    passed through the slot's response curve. The value is set and rendered
    on the audio thread. */
class TransformedSource : public Source
{
public:
    explicit TransformedSource (Transform& slotTransform) : transform (&slotTransform) {}

    void prepare (float newSampleRate, int blockSize) override
    {
        // The value is constant across the block, so the rate is of no use.
        juce::ignoreUnused (newSampleRate);
        output.resize ((size_t) juce::jmax (0, blockSize), 0.0f);
        releaseHold();
    }

    /** The value only changes between sub-blocks (a note or controller
        event), so the whole output takes it at once. */
    void process (int, int) override { holdOutput (value.load (std::memory_order_relaxed)); }
    bool isSettled() const noexcept override { return true; }

    /** input is 0..1; the output becomes its curve value. */
    virtual void setValue (float input) noexcept
    {
        value.store (transform->lookup (input), std::memory_order_relaxed);
    }

    float getValue() const noexcept { return value.load (std::memory_order_relaxed); }

protected:
    Transform* transform;
    std::atomic<float> value { 0.0f };
};

class ModWheel final : public TransformedSource
{
public:
    using TransformedSource::TransformedSource;
    int getType() const override { return modWheelKind; }
};

class Velocity final : public TransformedSource
{
public:
    using TransformedSource::TransformedSource;
    void setInput (float input) override { setValue (input); }
    int getType() const override { return velocityKind; }
};

class ReleaseVelocity final : public TransformedSource
{
public:
    using TransformedSource::TransformedSource;
    int getType() const override { return releaseVelocityKind; }
};

class Timbre final : public TransformedSource
{
public:
    using TransformedSource::TransformedSource;
    int getType() const override { return timbreKind; }
};

/** Key tracking: the distance of the note from the slot's centre note,
    -1..1 after the curve. */
class Keytrack final : public TransformedSource
{
public:
    /** centre follows the tree's "centre"; a tree without it means centre 0. */
    Keytrack (Transform& slotTransform, juce::ValueTree& slotKeytrackTree);

    /** The note number, 0-127. */
    void setValue (float noteNumber) noexcept override;

    int getType() const override { return keytrackKind; }

    float getCentre() const noexcept { return centre.get(); }

private:
    juce::ValueTree* keytrackTree;
    juce::CachedValue<brenvo::AtomicWrapper<float>> centre;
};
} // namespace Modulation
