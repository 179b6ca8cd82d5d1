/*
 * Turns the controls of five bands into state-variable filter coefficients and runs the bands over
 * short chunks of channel 0. The setters keep g, R2, h, the mode and the filter type current, so
 * the audio path only copies them. processLanes gathers the coefficients and states of a group's
 * voices into interleaved arrays, passes them to one kernel call, then stores the states back and
 * writes out the lanes that are on. Prepare comes before audio, since it sets the rate behind the
 * coefficients and clears the states.
 */
#include "dsp/FilterA.h"

#include <algorithm>
#include <cmath>

#include "dsp/LaneKernels.h"
#include "utilities/bv_ApproxEqual.h"

FilterABand::FilterABand()
{
    updateCoefficients();
}

// The controls survive a prepare: only the two states are cleared, and the coefficients are worked
// out again from the kept cutoff and resonance.
void FilterABand::prepare (float newSampleRate, int newBlockSize)
{
    sampleRate = (float) (int) newSampleRate;
    blockSize = newBlockSize;
    filterRate = (double) sampleRate;
    s1 = s2 = 0.0f;
    updateCoefficients();
}

void FilterABand::updateCoefficients() noexcept
{
    // The order matters, as h is built from the g and R2 set just before it. At 1000 Hz, 44.1 kHz
    // and a resonance of 0.7071, g is about 0.0714, R2 about 1.414 and h about 0.904.
    g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / filterRate);
    R2 = (float) (1.0 / resonance);
    h = (float) (1.0 / (1.0 + R2 * g + g * g));
}

float FilterABand::cutoffHzFromNormalised (float normalised) noexcept
{
    // The factor in the exponent is ln 1000, so 0 gives 20 Hz and 0.5 gives 632 Hz (632.46
    // rounded); the cap holds anything above the top at 20 kHz.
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

    jassert (juce::isPositiveAndBelow (hz, (float) (filterRate * 0.5)));

    // The coefficients always belong to the current cutoff, resonance and
    // rate, so a control that stays put needs no new tangent.
    if (hz == cutoffHz)
        return;

    cutoffHz = hz;
    updateCoefficients();
}

void FilterABand::setQ (float newQ)
{
    // Stored ahead of the early return because q and resonance start out different (0.1 and about
    // 0.7071): a first call with exactly that resonance needs no new coefficients but must still
    // update q, which processLanes reads.
    q = juce::jlimit (minQ, maxQ, newQ);

    if (q == resonance)
        return;

    resonance = q;
    updateCoefficients();
}

void FilterABand::setGain (float newGain)
{
    // modeSet is false until the first mode update, so the first call works out the mode even when
    // its value equals the default.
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

FilterABand::Mode FilterABand::modeFor (float gain, bool isHighpass, bool isLowpass) noexcept
{
    if (isHighpass)
        return highpassMode;

    if (isLowpass)
        return lowpassMode;

    if (gain > 1.0f)
        return boost;

    // Gains above 1 have already returned as a boost, so the tolerance only takes in values just
    // below 1; 0.5 goes on to be a cut.
    if (brenvo::approximatelyEqual (gain, 1.0f))
        return flat;

    return cut;
}

FilterABand::Response FilterABand::responseFor (int mode, float q, float gain) noexcept
{
    const auto damping = 1.0f / juce::jlimit (minQ, maxQ, q);

    switch (mode)
    {
        // At the cutoff s² + 1 cancels and the band term adds gain − 1: with q 0.5 and gain 2,
        // damping and band are both 2, so H = 1 + 2s / 2s = 2. A cut uses the same row with a
        // negative band.
        case boost:
        case cut:          return { 1.0f, damping, (gain - 1.0f) * damping, 0.0f };
        case lowpassMode:  return { 0.0f, damping, 0.0f, 1.0f };
        // Subtracting the band and low terms from 1 leaves s² / (s² + damping·s + 1), the
        // high-pass.
        case highpassMode: return { 1.0f, damping, -damping, -1.0f };
        default:           return { 1.0f, damping, 0.0f, 0.0f };
    }
}

void FilterABand::updateMode()
{
    modeSet = true;
    mode = modeFor (gain, highpass, lowpass);

    // A flat band keeps its filter type, so a later boost or cut starts
    // from the same state.
    if (mode == highpassMode)
        filterType = highpassType;
    else if (mode == lowpassMode)
        filterType = lowpassType;
    else if (mode != flat)
        filterType = bandpassType;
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
    const Lane lane { this, &buffer, isOn };
    processLanes (&lane, 1, start, n);
}

void FilterA::processLanes (const Lane* lanes, int numLanes, int start, int n) noexcept
{
    namespace kernel = plugin::dsp::lanes;
    constexpr int maxLanes = 8;
    constexpr int maxChunk = 32;
    jassert (n <= maxChunk && numLanes >= 1 && numLanes <= maxLanes);
    // Samples beyond the chunk limit are not processed, so a caller has to split longer blocks.
    n = juce::jmin (n, maxChunk);
    numLanes = juce::jlimit (1, maxLanes, numLanes);

    // Interleaved per lane; an idle lane runs on zeros and its results are
    // dropped. Only the group's own part of each array is used.
    float io[maxChunk * maxLanes];
    float bandData[kernel::filterABandSize * numBands * maxLanes];
    float on[maxLanes] = {};
    std::fill_n (io, n * numLanes, 0.0f);
    std::fill_n (bandData, kernel::filterABandSize * numBands * numLanes, 0.0f);

    // One field of one band lies side by side for all lanes, then comes the next field, then the
    // next band. The gather and the write-back must both use this index.
    const auto at = [numLanes] (int band, int field, int lane)
    {
        return (band * kernel::filterABandSize + field) * numLanes + lane;
    };

    for (int l = 0; l < numLanes; ++l)
    {
        auto* filter = lanes[l].filter;

        if (filter == nullptr)
            continue;

        on[l] = lanes[l].isOn ? 1.0f : 0.0f;

        // A buffer flagged as cleared is silent: its lane keeps the zeros filled in above, and the
        // filters still run on them.
        if (! lanes[l].buffer->hasBeenCleared())
        {
            const auto* in = lanes[l].buffer->getReadPointer (0, start);

            for (int j = 0; j < n; ++j)
                io[j * numLanes + l] = in[j];
        }

        for (int b = 0; b < numBands; ++b)
        {
            const auto& band = filter->bands[(size_t) b];
            bandData[at (b, kernel::filterAG, l)] = band.g;
            bandData[at (b, kernel::filterAH, l)] = band.h;
            bandData[at (b, kernel::filterAR2, l)] = band.R2;
            bandData[at (b, kernel::filterAType, l)] = (float) band.filterType;
            bandData[at (b, kernel::filterAMode, l)] = (float) band.mode;
            // q stays between minQ and maxQ, so this cannot divide by zero.
            bandData[at (b, kernel::filterAInverseQ, l)] = 1.0f / band.q;
            bandData[at (b, kernel::filterAGain, l)] = band.gain;
            bandData[at (b, kernel::filterAS1, l)] = band.s1;
            bandData[at (b, kernel::filterAS2, l)] = band.s2;
        }
    }

    kernel::runFilterA (io, bandData, on, numLanes, n);

    for (int l = 0; l < numLanes; ++l)
    {
        auto* filter = lanes[l].filter;

        if (filter == nullptr)
            continue;

        for (int b = 0; b < numBands; ++b)
        {
            auto& band = filter->bands[(size_t) b];
            band.s1 = bandData[at (b, kernel::filterAS1, l)];
            band.s2 = bandData[at (b, kernel::filterAS2, l)];
        }

        // An off lane asks for no write pointer, so its samples stay as they are and so does the
        // buffer's cleared flag, which getWritePointer would drop.
        if (lanes[l].isOn)
        {
            auto* out = lanes[l].buffer->getWritePointer (0, start);

            for (int j = 0; j < n; ++j)
                out[j] = io[j * numLanes + l];
        }
    }
}
