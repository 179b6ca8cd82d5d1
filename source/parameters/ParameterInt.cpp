#include "parameters/ParameterInt.h"

ParameterInt::ParameterInt (const juce::ParameterID& parameterID,
                            const juce::String& parameterName,
                            int minimum,
                            int maximum,
                            int defaultParameterValue,
                            const juce::AudioParameterIntAttributes& attributes)
    : brenvo::ProcessorParameterInt (parameterID, parameterName, minimum, maximum, defaultParameterValue, attributes),
      ParameterBase (*this, *this, brenvo::ProcessorParameterInt::range),
      intValue (defaultParameterValue)
{
}

ParameterInt::~ParameterInt() = default;

void ParameterInt::valueChanged (int newValue)
{
    // A patch sets every parameter: one that keeps its value has its streams
    // filled with it already (or an update queued since prepare), so the
    // block that takes the patch need not fill them again.
    const auto before = intValue.exchange (newValue, std::memory_order_acq_rel);

    if (before != newValue && owner.load (std::memory_order_acquire) != nullptr)
        markChanged();
}

void ParameterInt::updateBlock (int, int)
{
    fillStreams ((float) intValue.load (std::memory_order_acquire), (size_t) numVoices);
}
