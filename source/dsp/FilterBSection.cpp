/*
 * Works out coefficients for runs of up to 32 samples and filters voices with them, one or two
 * sections per voice. computeCoefficients must run first for the same samples; the result can then
 * serve both sections of a voice. All filtering ends in processLanes, which loads states and mode
 * weights into per-lane arrays, calls the kernel and stores the states back. The section keeps its
 * last unmodulated coefficients, so a steady control costs no new tangent.
 */
#include "dsp/FilterBSection.h"

#include "dsp/LaneKernels.h"

#include <algorithm>

#include <juce_core/juce_core.h>

void FilterBSection::prepare (float newSampleRate) noexcept
{
    s1 = 0.0;
    s2 = 0.0;
    previousInput = 0.0f;
    sampleRate = (int) newSampleRate;
    // A clamped control is never negative, so -1 matches nothing and forces the next unmodulated
    // run to recompute.
    cachedF = -1.0f; // the coefficients depend on the rate
}

void FilterBSection::computeCoefficients (Coefficients& c, int start, int n) noexcept
{
    jassert (n <= maxRun);
    n = std::min (n, maxRun);

    // Squared here and again in cutoffHz: a frequency of 0.5 gives 0.25 and a cutoff of 0.0625 ·
    // 21960 + 40 = 1412.5 Hz.
    const auto base = frequency * frequency;

    // A source with a zero amount takes the cheaper constant path below. This branch leaves the
    // cached values alone, so they still fit when modulation stops.
    if (modSource != nullptr && fmAmount != 0.0f)
    {
        std::array<float, maxRun> f {};

        // The source is indexed by position in the voice buffer, the coefficients by position in
        // the run, hence start + j on one side and j on the other.
        for (int j = 0; j < n; ++j)
            f[(size_t) j] = std::clamp (base + fmAmount * modSource[start + j], 0.0f, 1.0f);

        plugin::dsp::lanes::filterBCoefficients (f.data(), resonance, sampleRate, c.g.data(), c.k.data(), c.h.data(), n);
        return;
    }

    // Without modulation the control is constant over a chunk: the tangent
    // is then taken once per control value instead of once per sample.
    const auto f = std::clamp (base + (modSource != nullptr ? fmAmount * modSource[start] : 0.0f), 0.0f, 1.0f);

    if (f != cachedF || resonance != cachedResonance)
    {
        cachedF = f;
        cachedResonance = resonance;
        g = std::tan (juce::MathConstants<double>::pi * cutoffHz ((double) f) / (2.0 * (double) sampleRate));
        // Resonance acts as a cube and reaches further at high cutoffs: at 1, Q is about 6.9 for f
        // = 0 and 22 for f = 1. At 0 it is 0.45 whatever f is, which keeps 1 / Q finite.
        const auto Q = resonance * resonance * resonance * (0.7f * f + 0.3f) * 21.549999237060547f + 0.44999998807907104f;
        const auto R = 1.0 / (double) Q;
        k = R + g;
        // Multiplied out, this is 1 / (1 + R·g + g²), with k standing for R + g.
        h = 1.0 / (k * g + 1.0);
    }

    std::fill_n (c.g.begin(), n, g);
    std::fill_n (c.k.begin(), n, k);
    std::fill_n (c.h.begin(), n, h);
}

void FilterBSection::process (float* channel, int start, int n, const Coefficients& c) noexcept
{
    const Lane lane { this, nullptr, channel, &c };
    processLanes (&lane, 1, start, n);
}

void FilterBSection::processInSeries (FilterBSection& first, FilterBSection& second,
                                      float* channel, int start, int n, const Coefficients& c) noexcept
{
    const Lane lane { &first, &second, channel, &c };
    processLanes (&lane, 1, start, n);
}

void FilterBSection::processLanes (const Lane* lanes, int numLanes, int start, int n) noexcept
{
    namespace kernel = plugin::dsp::lanes;
    constexpr int maxLanes = 8;
    jassert (n <= maxRun && numLanes >= 1 && numLanes <= maxLanes);
    n = std::clamp (n, 0, maxRun);
    numLanes = std::clamp (numLanes, 1, maxLanes);

    // Interleaved per lane; an idle lane runs on zeros (its coefficients
    // too, which keep it at zero) and its results are dropped. A group of
    // one is its own interleaving: the lone voice's channel and
    // coefficients are used where they are.
    float ioLanes[maxRun * maxLanes];
    double gLanes[maxRun * maxLanes], kLanes[maxRun * maxLanes], hLanes[maxRun * maxLanes];
    // The kernel then works straight on the channel, which is why the gather and the copy back are
    // both skipped for a lone voice. A single idle lane does not count as alone and uses the local
    // arrays.
    const bool alone = numLanes == 1 && lanes[0].channel != nullptr;
    float* io = alone ? lanes[0].channel + start : ioLanes;
    const double* g = alone ? lanes[0].coefficients->g.data() : gLanes;
    const double* k = alone ? lanes[0].coefficients->k.data() : kLanes;
    const double* h = alone ? lanes[0].coefficients->h.data() : hLanes;
    // Zeroed in full, because idle lanes and the missing second section of a two-pole voice are
    // never filled in below.
    double state[2 * kernel::filterBStateSize * maxLanes] = {};
    float mix[2 * kernel::filterBMixSize * maxLanes] = {};
    float fourPoles[maxLanes] = {};
    bool anyFourPoles = false;

    // Values of one field sit next to each other across the lanes, and the second section's fields
    // follow all of the first's.
    const auto stateAt = [numLanes] (int section, int field, int lane)
    {
        return (size_t) ((section * kernel::filterBStateSize + field) * numLanes + lane);
    };

    const auto mixAt = [numLanes] (int section, int field, int lane)
    {
        return (size_t) ((section * kernel::filterBMixSize + field) * numLanes + lane);
    };

    for (int l = 0; l < numLanes; ++l)
    {
        const auto& lane = lanes[l];

        if (lane.channel == nullptr)
        {
            // The sample and coefficient arrays start uninitialised, so an idle lane has to be
            // written with zeros explicitly.
            for (int j = 0; j < n; ++j)
            {
                const auto at = (size_t) (j * numLanes + l);
                ioLanes[at] = 0.0f;
                gLanes[at] = kLanes[at] = hLanes[at] = 0.0;
            }

            continue;
        }

        if (! alone)
        {
            for (int j = 0; j < n; ++j)
            {
                const auto at = (size_t) (j * numLanes + l);
                ioLanes[at] = lane.channel[start + j];
                gLanes[at] = lane.coefficients->g[(size_t) j];
                kLanes[at] = lane.coefficients->k[(size_t) j];
                hLanes[at] = lane.coefficients->h[(size_t) j];
            }
        }

        fourPoles[l] = lane.second != nullptr ? 1.0f : 0.0f;
        anyFourPoles = anyFourPoles || lane.second != nullptr;

        for (int s = 0; s < 2; ++s)
        {
            const auto* section = s == 0 ? lane.first : lane.second;

            if (section == nullptr)
                continue;

            state[stateAt (s, 0, l)] = section->s1;
            state[stateAt (s, 1, l)] = section->s2;
            // The previous input is part of the state: the first midpoint of this run needs the
            // last sample of the run before.
            state[stateAt (s, 2, l)] = (double) section->previousInput;

            // The mode mixes two of the outputs: low- to high-pass up to
            // 0.5, high- to band-pass up to 0.75, band- back to low-pass.
            const auto e = section->mode;
            // The two weights add up to 1 in each branch, and pair tells the kernel which two
            // outputs they apply to. A mode of 0.6 gives v = 0.1, so 0.6 of the high-pass and 0.4
            // of the band-pass. The branches join without a jump: at 0.5 the high-pass has full
            // weight from either side. The last branch keeps the initial pair of 2.
            float firstWeight = 0.0f, secondWeight = 0.0f, pair = 2.0f;

            if (e <= 0.5f)
            {
                firstWeight = 1.0f - 2.0f * e;
                secondWeight = 2.0f * e;
                pair = 0.0f;
            }
            else if (e <= 0.75f)
            {
                const auto v = e - 0.5f;
                firstWeight = 1.0f - 4.0f * v;
                secondWeight = 4.0f * v;
                pair = 1.0f;
            }
            else
            {
                const auto w = e - 0.75f;
                firstWeight = 1.0f - 4.0f * w;
                secondWeight = 4.0f * w;
            }

            mix[mixAt (s, kernel::filterBFirstWeight, l)] = firstWeight;
            mix[mixAt (s, kernel::filterBSecondWeight, l)] = secondWeight;
            mix[mixAt (s, kernel::filterBPair, l)] = pair;
        }
    }

    kernel::runFilterB (io, state, g, k, h, mix, fourPoles, anyFourPoles, numLanes, n);

    for (int l = 0; l < numLanes; ++l)
    {
        const auto& lane = lanes[l];

        if (lane.channel == nullptr)
            continue;

        for (int s = 0; s < 2; ++s)
        {
            auto* section = s == 0 ? lane.first : lane.second;

            if (section == nullptr)
                continue;

            // The next run of this voice continues from these values, in whatever group it then
            // runs.
            section->s1 = state[stateAt (s, 0, l)];
            section->s2 = state[stateAt (s, 1, l)];
            section->previousInput = (float) state[stateAt (s, 2, l)];
        }

        if (! alone)
            for (int j = 0; j < n; ++j)
                lane.channel[start + j] = ioLanes[j * numLanes + l];
    }
}

void FilterBSection::process (float* channel, int start, int n) noexcept
{
    Coefficients c;

    // Each run's coefficients are used before the next run overwrites them; 70 samples go as 32,
    // 32 and 6. The run position stays a voice-buffer index, as both the channel and the
    // modulation source are read with it.
    for (int run = start; run < start + n; run += maxRun)
    {
        const auto length = std::min (maxRun, start + n - run);
        computeCoefficients (c, run, length);
        process (channel, run, length, c);
    }
}
