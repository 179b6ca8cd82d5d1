#include "parameters/ParameterFloat.h"

#include <algorithm>
#include <array>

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
    baseRamp.setTarget (newValue);

    if (owner.load (std::memory_order_acquire) != nullptr)
        markChanged();
}

void ParameterFloat::markChanged()
{
    ParameterBase::markChanged();
    refreshCount.store ((int) numBlocks.load (std::memory_order_acquire), std::memory_order_release);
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
}

void ParameterFloat::updateBlock (int sampleIndex, int numSamples)
{
    const auto blocks = numBlocks.load (std::memory_order_relaxed);
    const auto block = (size_t) (sampleIndex / samplesPerValue);

    if (block >= blocks)
        return;

    const auto base = baseRamp.advance (numSamples);
    const auto voices = (size_t) activeVoiceCount;

    std::array<float, numVoices> before {};

    for (size_t v = 0; v < voices; ++v)
        before[v] = voiceStreams[v][block];

    if (isModBypassed() || ! isModulated())
    {
        for (size_t v = 0; v < voices; ++v)
            voiceStreams[v][block] = base;
    }
    else
    {
        const auto depth = ParameterBase::range.end - ParameterBase::range.start;

        // The mappings that work, found once for all voices.
        std::array<Modulation::Mapping*, (size_t) numSlots> working {};
        size_t numWorking = 0;

        for (int slotId = 0; slotId < numSlots; ++slotId)
            if (auto& mapping = getMapping (slotId); mapping.isAttached() && mapping.isActive())
                working[numWorking++] = &mapping;

        for (size_t v = 0; v < voices; ++v)
        {
            auto sum = base;

            for (size_t m = 0; m < numWorking; ++m)
            {
                auto& mapping = *working[m];
                const auto offset = mapping.getAmount() * mapping.getSourceValue ((int) v, sampleIndex) * depth;
                mapping.setTargetValue ((int) v, offset);
                sum += mapping.getNextValue ((int) v, numSamples);
            }

            voiceStreams[v][block] = sum;
        }
    }

    const auto& hostRange = brenvo::ProcessorParameterFloat::range;

    for (size_t v = 0; v < voices; ++v)
    {
        auto& streamValue = voiceStreams[v][block];
        streamValue = streamValue < hostRange.start ? hostRange.start : juce::jmin (hostRange.end, streamValue);
    }

    // A settled value soon stops being queued, and host blocks shorter than
    // one chunk only ever update the first slot: the later slots take the
    // value now, or a full sub-block would keep reading what they held
    // before (zeros after prepare).
    if ((isModBypassed() || ! isModulated()) && baseRamp.stepsLeft == 0)
        for (size_t v = 0; v < voices; ++v)
            std::fill (voiceStreams[v].get() + block + 1, voiceStreams[v].get() + blocks, voiceStreams[v][block]);

    noteStreamChanges (before.data(), block);

    if (isModulated() || baseRamp.stepsLeft > 0)
    {
        markChanged();
    }
    else if (refreshCount.load (std::memory_order_acquire) > 0)
    {
        pushToQueue();
        refreshCount.fetch_sub (1, std::memory_order_acq_rel);
    }
    else
    {
        refreshCount.store ((int) blocks, std::memory_order_release);
    }
}
