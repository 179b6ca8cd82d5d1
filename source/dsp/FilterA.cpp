#include "dsp/FilterA.h"

#include <cmath>

#include "dsp/GainStage.h"
#include "utilities/bv_ApproxEqual.h"

FilterABand::FilterABand()
{
    filter.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
}

void FilterABand::prepare (float newSampleRate, int newBlockSize)
{
    sampleRate = (float) (int) newSampleRate;
    blockSize = newBlockSize;
    filter.prepare ({ (double) sampleRate, (juce::uint32) juce::jmax (1, blockSize), 1 });
}

float FilterABand::cutoffHzFromNormalised (float normalised) noexcept
{
    const auto hz = std::min (20000.0, 20.0 * std::exp ((double) normalised * 6.907755278982138));
    return (float) std::round (hz);
}

void FilterABand::setCutoff (float normalised)
{
    auto hz = cutoffHzFromNormalised (normalised);

    // Below 40 kHz the top of the range lies above Nyquist, where the
    // prewarped coefficient turns negative and the filter runs away.
    if (sampleRate > 0.0f)
        hz = juce::jmin (hz, 0.49f * sampleRate);

    filter.setCutoffFrequency (hz);
}

void FilterABand::setQ (float newQ)
{
    q = juce::jlimit (minQ, maxQ, newQ);
    filter.setResonance (q);
}

void FilterABand::setGain (float newGain)
{
    if (! modeSet || newGain != gain)
    {
        gain = newGain;
        updateMode();
    }
}

void FilterABand::setHighpass (bool shouldBeHighpass)
{
    if (! modeSet || shouldBeHighpass != highpass)
    {
        highpass = shouldBeHighpass;
        updateMode();
    }
}

void FilterABand::setLowpass (bool shouldBeLowpass)
{
    if (! modeSet || shouldBeLowpass != lowpass)
    {
        lowpass = shouldBeLowpass;
        updateMode();
    }
}

void FilterABand::updateMode()
{
    using Type = juce::dsp::StateVariableTPTFilterType;
    modeSet = true;

    if (highpass)
    {
        mode = highpassMode;
        filter.setType (Type::highpass);
    }
    else if (lowpass)
    {
        mode = lowpassMode;
        filter.setType (Type::lowpass);
    }
    else if (gain > 1.0f)
    {
        mode = boost;
        filter.setType (Type::bandpass);
    }
    else if (brenvo::approximatelyEqual (gain, 1.0f))
    {
        mode = flat; // the filter keeps its type, so a later boost or cut starts from the same state
    }
    else
    {
        mode = cut;
        filter.setType (Type::bandpass);
    }
}

double FilterABand::saturateBand (float x) noexcept
{
    return GainStage::saturate ((double) x);
}

void FilterABand::process (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    auto* samples = buffer.getWritePointer (0, start);

    for (int i = 0; i < n; ++i)
        samples[i] = processSample (samples[i]);

    filter.snapToZero();
}

void FilterABand::follow (const float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        filter.processSample (0, samples[i]);

    filter.snapToZero();
}

//==============================================================================
void FilterA::prepare (float newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;

    for (auto& band : bands)
        band.prepare (newSampleRate, blockSize);
}

void FilterA::process (juce::AudioBuffer<float>& buffer, int start, int n, bool isOn) noexcept
{
    if (isOn)
    {
        for (auto& band : bands)
            band.process (buffer, start, n);
    }
    else
    {
        const auto* samples = buffer.getReadPointer (0, start);

        for (auto& band : bands)
            band.follow (samples, n);
    }
}
