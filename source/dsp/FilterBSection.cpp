#include "dsp/FilterBSection.h"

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

float FilterBSection::processSample (int i, float x) noexcept
{
    const auto modulation = modSource != nullptr ? fmAmount * modSource[i] : 0.0f;
    const auto f = std::clamp (frequency * frequency + modulation, 0.0f, 1.0f);

    // Without modulation the control is constant over a chunk: the tangent
    // is then taken once per chunk instead of once per sample.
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

    double hp = 0.0, bp = 0.0, lp = 0.0;

    const auto step = [&] (double u)
    {
        hp = (u - k * s1 - s2) * h;
        bp = hp * g + s1;
        s1 = 2.0 * g * hp + s1;
        lp = bp * g + s2;
        s2 = 2.0 * g * bp + s2;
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
