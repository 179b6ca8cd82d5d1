#pragma once

#include <atomic>

#include "parameters/ParameterBase.h"
#include "utilities/bv_ProcessorParameter.h"

/** A switch, choice or whole-number parameter: host side plus per-voice
    streams. Integer parameters are never modulated and never ramp: one
    update writes the value to every chunk of all 16 voices. */
class ParameterInt : public brenvo::ProcessorParameterInt,
                     public ParameterBase
{
public:
    ParameterInt (const juce::ParameterID& parameterID,
                  const juce::String& parameterName,
                  int minimum,
                  int maximum,
                  int defaultParameterValue,
                  const juce::AudioParameterIntAttributes& attributes = {});

    // Both sides answer these alike; the host side's versions are taken.
    using brenvo::ProcessorParameterInt::getParameterID;
    using brenvo::ProcessorParameterInt::isLocked;

    ~ParameterInt() override;

    void updateBlock (int sampleIndex, int numSamples) override;

    int getCurrentInt() const noexcept { return intValue.load (std::memory_order_acquire); }

protected:
    void valueChanged (int newValue) override;

private:
    std::atomic<int> intValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterInt)
};
