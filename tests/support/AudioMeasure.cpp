#include "AudioMeasure.h"

#include <cmath>

#include <juce_dsp/juce_dsp.h>

namespace yev::test
{
float peak (const float* samples, int n)
{
    float result = 0.0f;
    for (int i = 0; i < n; ++i)
        result = std::max (result, std::abs (samples[i]));
    return result;
}

float rms (const float* samples, int n)
{
    if (n <= 0)
        return 0.0f;

    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) samples[i] * samples[i];
    return (float) std::sqrt (sum / n);
}

double frequencyByZeroCrossings (const float* samples, int n, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = 1; i < n; ++i)
    {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            const double fraction = samples[i - 1] / (double) (samples[i - 1] - samples[i]);
            const double position = (i - 1) + fraction;

            if (first < 0.0)
                first = position;
            else
                ++crossings;

            last = position;
        }
    }

    if (crossings == 0)
        return 0.0;

    return sampleRate * crossings / (last - first);
}

namespace
{
/** Magnitudes of a Hann-windowed FFT over the largest power of two of
    samples that fits in n; bins 0 .. size / 2 are meaningful. */
std::vector<float> windowedMagnitudes (const float* samples, int n, int& size)
{
    int order = 0;
    while ((2 << order) <= n && order < 20)
        ++order;

    size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2, 0.0f);

    for (int i = 0; i < size; ++i)
    {
        const float window = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (size - 1));
        data[(size_t) i] = samples[i] * window;
    }

    fft.performFrequencyOnlyForwardTransform (data.data());
    return data;
}
} // namespace

double frequencyByFFT (const float* samples, int n, double sampleRate)
{
    int size = 0;
    const auto data = windowedMagnitudes (samples, n, size);

    int best = 1;
    for (int i = 2; i < size / 2 - 1; ++i)
        if (data[(size_t) i] > data[(size_t) best])
            best = i;

    const double a = data[(size_t) best - 1], b = data[(size_t) best], c = data[(size_t) best + 1];
    const double denominator = a - 2.0 * b + c;
    const double offset = std::abs (denominator) > 1.0e-12 ? 0.5 * (a - c) / denominator : 0.0;

    return (best + offset) * sampleRate / size;
}

double spectralCentroid (const float* samples, int n, double sampleRate)
{
    int size = 0;
    const auto data = windowedMagnitudes (samples, n, size);
    double weighted = 0.0, total = 0.0;

    for (int i = 1; i <= size / 2; ++i)
    {
        const auto power = (double) data[(size_t) i] * (double) data[(size_t) i];
        weighted += power * i;
        total += power;
    }

    return total > 0.0 ? weighted / total * sampleRate / size : 0.0;
}

double toneAmplitude (const float* samples, int n, double hz, double sampleRate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    const auto w = juce::MathConstants<double>::twoPi * hz / sampleRate;

    for (int i = 0; i < n; ++i)
    {
        const auto window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (n - 1));
        re += samples[i] * window * std::cos (w * i);
        im -= samples[i] * window * std::sin (w * i);
        windowSum += window;
    }

    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

bool allFinite (const float* samples, int n)
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            return false;
    return true;
}

bool isSilent (const float* samples, int n, float threshold)
{
    return peak (samples, n) <= threshold;
}
} // namespace yev::test
