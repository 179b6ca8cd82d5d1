#pragma once

#include <atomic>

#include "parameters/ParameterBase.h"
#include "parameters/RampedValue.h"
#include "utilities/bv_ProcessorParameter.h"

/** A continuous parameter: host side plus per-voice streams.

    A change of the host value starts a 50 ms straight-line ramp of the base
    value; while the parameter is modulated each voice adds the slewed
    offsets of its active mappings to that base, and the sum is clamped to
    the range. The parameter keeps itself queued while it ramps or is
    modulated, and for numBlocks chunks after that, so that every chunk slot
    of its streams ends up holding the final value. */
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

    /** Inspection: the base ramp and the remaining extra passes. */
    const RampedValue& getBaseRamp() const noexcept { return baseRamp; }
    int getRefreshCount() const noexcept { return refreshCount.load (std::memory_order_acquire); }

protected:
    void valueChanged (float newValue) override;
    void onModulationStarted() override;
    void onModulationStopped() override;

private:
    RampedValue baseRamp;
    std::atomic<int> refreshCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterFloat)
};
