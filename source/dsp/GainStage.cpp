#include "dsp/GainStage.h"

#include <cmath>

void LowpassCascade::prepare (float sampleRate) noexcept
{
    constexpr float halfPi = 1.5707964f;
    f = 2.0f * std::sin (17500.0f * halfPi / (4.0f * sampleRate));
}

void LowpassCascade::reset() noexcept
{
    sections = {};
}

//==============================================================================
GainStage::GainStage()
{
    oversampled.clear();
    input.clear();
}

void GainStage::prepare (float sampleRate)
{
    up.prepare (sampleRate);
    down.prepare (sampleRate);
    up.reset();
    down.reset();
}

void GainStage::process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int n) noexcept
{
    jassert (n <= maxChunkSize);
    n = juce::jmin (n, maxChunkSize);

    auto* in = input.getWritePointer (0);

    if (buffer.hasBeenCleared())
        juce::FloatVectorOperations::clear (in, n);
    else
        juce::FloatVectorOperations::copy (in, buffer.getReadPointer (0, start), n);

    juce::FloatVectorOperations::multiply (in, gain, n);

    // Zero-stuffing spreads the energy over four samples, hence the factor 4.
    const auto numOversampled = n * oversamplingFactor;
    auto* os = oversampled.getWritePointer (0);
    juce::FloatVectorOperations::clear (os, numOversampled);

    for (int j = 0; j < n; ++j)
        os[oversamplingFactor * j] = (float) oversamplingFactor * in[j];

    constexpr double e = 2.718281828459045;

    for (int k = 0; k < numOversampled; ++k)
    {
        const auto interpolated = up.processSample (os[k]);
        os[k] = (float) saturate (e * (double) interpolated);
    }

    for (int k = 0; k < numOversampled; ++k)
        os[k] = down.processSample (os[k]);

    for (int j = 0; j < n; ++j)
        in[j] = os[oversamplingFactor * j];

    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
        buffer.copyFrom (ch, start, input, 0, 0, n);
}
