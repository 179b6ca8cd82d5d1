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
    cachedF = -1.0f; // the coefficients depend on the rate
}

void FilterBSection::computeCoefficients (Coefficients& c, int start, int n) noexcept
{
    jassert (n <= maxRun);
    n = std::min (n, maxRun);

    const auto base = frequency * frequency;

    if (modSource != nullptr && fmAmount != 0.0f)
    {
        std::array<float, maxRun> f {};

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
        const auto Q = resonance * resonance * resonance * (0.7f * f + 0.3f) * 21.549999237060547f + 0.44999998807907104f;
        const auto R = 1.0 / (double) Q;
        k = R + g;
        h = 1.0 / (k * g + 1.0);
    }

    std::fill_n (c.g.begin(), n, g);
    std::fill_n (c.k.begin(), n, k);
    std::fill_n (c.h.begin(), n, h);
}

float FilterBSection::tick (float x, double gj, double kj, double hj) noexcept
{
    double hp = 0.0, bp = 0.0, lp = 0.0;

    const auto step = [&] (double u)
    {
        hp = (u - kj * s1 - s2) * hj;
        bp = hp * gj + s1;
        s1 = 2.0 * gj * hp + s1;
        lp = bp * gj + s2;
        s2 = 2.0 * gj * bp + s2;
    };

    step (((double) x + (double) previousInput) * 0.5);
    step ((double) x);
    previousInput = x;

    const auto e = mode;
    const auto lpf = (float) lp, hpf = (float) hp, bpf = (float) bp;

    if (e <= 0.5f)
        return (1.0f - 2.0f * e) * lpf + 2.0f * e * hpf;

    if (e <= 0.75f)
    {
        const auto v = e - 0.5f;
        return (1.0f - 4.0f * v) * hpf + 4.0f * v * bpf;
    }

    const auto w = e - 0.75f;
    return (1.0f - 4.0f * w) * bpf + 4.0f * w * lpf;
}

void FilterBSection::process (float* channel, int start, int n, const Coefficients& c) noexcept
{
    jassert (n <= maxRun);
    n = std::min (n, maxRun);

    for (int j = 0; j < n; ++j)
    {
        const auto i = (size_t) j;
        channel[start + j] = tick (channel[start + j], c.g[i], c.k[i], c.h[i]);
    }
}

void FilterBSection::processInSeries (FilterBSection& first, FilterBSection& second,
                                      float* channel, int start, int n, const Coefficients& c) noexcept
{
    jassert (n <= maxRun);
    n = std::min (n, maxRun);

    for (int j = 0; j < n; ++j)
    {
        const auto i = (size_t) j;
        const auto y = first.tick (channel[start + j], c.g[i], c.k[i], c.h[i]);
        channel[start + j] = second.tick (y, c.g[i], c.k[i], c.h[i]);
    }
}

void FilterBSection::process (float* channel, int start, int n) noexcept
{
    Coefficients c;

    for (int run = start; run < start + n; run += maxRun)
    {
        const auto length = std::min (maxRun, start + n - run);
        computeCoefficients (c, run, length);
        process (channel, run, length, c);
    }
}
