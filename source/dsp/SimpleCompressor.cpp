/*
 * Turns the loudest channel's magnitude into one gain per sample and multiplies a block by it, or,
 * for Press, a driven copy that is then mixed back into the band. The gain computer carries its
 * smoothed reduction from one call to the next, so blocks must arrive in time order. The prepare
 * that takes a sample rate calls the one that takes a spec, and processParallel feeds its copy
 * through process in runs that fit the side chain sized there.
 */
#include "dsp/SimpleCompressor.h"

#include <cmath>

// The share of the remaining distance covered per sample: after the given time about 63 % of a
// step is done. At 48 kHz, 0.01 s gives about 0.0021. The sample rate must be set first.
float SimpleCompressor::GainComputer::timeToAlpha (float seconds) const noexcept
{
    return 1.0f - std::exp (-1.0f / ((float) sampleRate * seconds));
}

void SimpleCompressor::GainComputer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    alphaAttack = timeToAlpha (attackTime);
    alphaRelease = timeToAlpha (releaseTime);
}

void SimpleCompressor::GainComputer::setReleaseTime (float seconds) noexcept
{
    releaseTime = seconds;
    alphaRelease = timeToAlpha (releaseTime);
}

void SimpleCompressor::GainComputer::computeGainInDecibels (const float* detector, float* destination, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        // A silent sample is minus infinity decibels, which never compresses.
        const auto level = 20.0f * std::log10 (std::abs (detector[i]));
        const auto over = level - threshold;

        float reduction = 0.0f;

        // While knee and kneeHalf are 0, the first test takes every level up to the threshold and
        // the last branch the rest, so the division by knee is not reached.
        if (over <= -kneeHalf)
            reduction = 0.0f;
        else if (over <= kneeHalf)
            reduction = 0.5f * slope * (over + kneeHalf) * (over + kneeHalf) / knee;
        else
            reduction = slope * over;

        // Reductions are zero or negative decibels, so a negative difference means more
        // compression is wanted and takes the attack rate.
        const auto diff = reduction - state;
        state += diff * (diff < 0.0f ? alphaAttack : alphaRelease);
        destination[i] = state;
    }

    // The 100-second release creeps towards 0 for minutes; keep it out of
    // denormal numbers, and let a non-finite input not poison it for good.
    if (std::abs (state) < 1.0e-20f || ! std::isfinite (state))
        state = 0.0f;
}

void SimpleCompressor::GainComputer::computeLinearGain (const float* detector, float* destination, int n) noexcept
{
    computeGainInDecibels (detector, destination, n);

    // Converts in place. A reduction of -12 dB with 12 dB of make-up gives a gain of 1.
    for (int i = 0; i < n; ++i)
        destination[i] = std::pow (10.0f, (destination[i] + makeUpGain) * 0.05f);
}

//==============================================================================
void SimpleCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    gainComputer.prepare (spec.sampleRate);

    if (sidechainBuffer.getNumChannels() != 2 || sidechainBuffer.getNumSamples() != (int) spec.maximumBlockSize)
        sidechainBuffer.setSize (2, (int) spec.maximumBlockSize);
}

void SimpleCompressor::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    // Samples beyond the prepared block size would pass through unchanged, so callers keep within
    // it.
    const auto n = juce::jmin ((int) block.getNumSamples(), sidechainBuffer.getNumSamples());

    if (numChannels == 0 || n <= 0)
        return;

    auto* detector = sidechainBuffer.getWritePointer (0);
    auto* gain = sidechainBuffer.getWritePointer (1);

    juce::FloatVectorOperations::abs (detector, block.getChannelPointer (0), n);

    for (size_t c = 1; c < numChannels; ++c)
    {
        // The gain channel serves as scratch space here; its gains are written only once the
        // detector is complete.
        juce::FloatVectorOperations::abs (gain, block.getChannelPointer (c), n);
        juce::FloatVectorOperations::max (detector, detector, gain, n);
    }

    gainComputer.computeLinearGain (detector, gain, n);

    for (size_t c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::multiply (block.getChannelPointer (c), gain, n);
}

//==============================================================================
void SimpleCompressor::setPressAmount (float x) noexcept
{
    // At x = 1, a steady band peak of -12 dB is driven to -6 dB, 12 dB over the threshold of -18
    // dB. Once settled, the 12 dB reduction and 12 dB make-up cancel, and the copy stays at -6 dB.
    amount = x;
    pressThreshold = -18.0f * x;
    gainComputer.setThreshold (pressThreshold);

    const auto driveDecibels = 6.0f * x;
    driveGain = driveDecibels > -100.0f ? std::pow (10.0f, driveDecibels * 0.05f) : 0.0f;

    pressMakeUp = 12.0f * x;
    gainComputer.setMakeUpGain (pressMakeUp);
}

void SimpleCompressor::prepare (float sampleRate)
{
    pressSampleRate = sampleRate;
    prepare (juce::dsp::ProcessSpec { (double) sampleRate, (juce::uint32) pressBlock, 2 });

    if (bandCopy.getNumChannels() != 2 || bandCopy.getNumSamples() != pressBlock)
        bandCopy.setSize (2, pressBlock);

    gainComputer.setReleaseTime (pressRelease);
    // The reciprocal of so large a ratio vanishes beside 1, so the slope becomes -1 and the whole
    // excess over the threshold is taken off.
    gainComputer.setRatio (pressRatio);
}

void SimpleCompressor::processParallel (juce::AudioBuffer<float>& band, int numChannels, int start, int length) noexcept
{
    // Before prepare the copy has no channels, so the call returns without touching the band.
    numChannels = juce::jmin (numChannels, band.getNumChannels(), bandCopy.getNumChannels());

    if (numChannels <= 0)
        return;

    // Modulated amounts may overshoot 0..1 by a rounding step; never let
    // that turn a square root into NaN.
    const auto wet = std::sqrt (juce::jlimit (0.0, 1.0, (double) amount));
    // The squares of the two gains add up to 1: an amount of 0.25 gives 0.5 wet and about 0.87
    // dry.
    const auto dry = std::sqrt (juce::jlimit (0.0, 1.0, 1.0 - (double) amount));

    // Only the processed range of the copy is ever read, so only that range
    // is copied, in runs that fit the side chain.
    for (int done = 0; done < length;)
    {
        // A length of 70 is handled as runs of 32, 32 and 6.
        const auto n = juce::jmin (length - done, pressBlock);
        const auto from = start + done;

        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::multiply (bandCopy.getWritePointer (c), band.getReadPointer (c, from), driveGain, n);

        juce::dsp::AudioBlock<float> block (bandCopy.getArrayOfWritePointers(), (size_t) numChannels, (size_t) n);
        process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int c = 0; c < numChannels; ++c)
        {
            // The band still holds its dry samples here, since drive and compression touched only
            // the copy.
            auto* out = band.getWritePointer (c, from);
            const auto* compressed = bandCopy.getReadPointer (c);

            for (int i = 0; i < n; ++i)
                out[i] = (float) (wet * compressed[i] + dry * out[i]);
        }

        done += n;
    }
}
