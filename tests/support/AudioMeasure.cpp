#include "AudioMeasure.h"

#include <cmath>
#include <limits>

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

double frequencyByFFT (const float* samples, int n, double sampleRate)
{
    int order = 0;
    while ((2 << order) <= n && order < 20)
        ++order;

    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2, 0.0f);

    for (int i = 0; i < size; ++i)
    {
        const float window = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) (size - 1));
        data[(size_t) i] = samples[i] * window;
    }

    fft.performFrequencyOnlyForwardTransform (data.data());

    int best = 1;
    for (int i = 2; i < size / 2 - 1; ++i)
        if (data[(size_t) i] > data[(size_t) best])
            best = i;

    const double a = data[(size_t) best - 1], b = data[(size_t) best], c = data[(size_t) best + 1];
    const double denominator = a - 2.0 * b + c;
    const double offset = std::abs (denominator) > 1.0e-12 ? 0.5 * (a - c) / denominator : 0.0;

    return (best + offset) * sampleRate / size;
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

namespace
{
struct Biquad
{
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;

    double process (double x) noexcept
    {
        const auto y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K-weighting, by their analogue prototypes, so that
// the filters are the standard's at any rate (at 48 kHz they match its
// published coefficients).
Biquad headShelf (double sampleRate)
{
    const auto k = std::tan (juce::MathConstants<double>::pi * 1681.974450955533 / sampleRate);
    const auto q = 0.7071752369554196;
    const auto vh = std::pow (10.0, 3.999843853973347 / 20.0);
    const auto vb = std::pow (vh, 0.4996667741545416);
    const auto a0 = 1.0 + k / q + k * k;
    return { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
             2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}

Biquad lowCut (double sampleRate)
{
    const auto k = std::tan (juce::MathConstants<double>::pi * 38.13547087602444 / sampleRate);
    const auto q = 0.5003270373238773;
    const auto a0 = 1.0 + k / q + k * k;
    return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}
} // namespace

std::vector<float> kWeighted (const float* samples, int n, double sampleRate)
{
    auto shelf = headShelf (sampleRate);
    auto highPass = lowCut (sampleRate);
    std::vector<float> out ((size_t) std::max (0, n));

    for (int i = 0; i < n; ++i)
        out[(size_t) i] = (float) highPass.process (shelf.process (samples[i]));

    return out;
}

double loudestMomentaryLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto n = buffer.getNumSamples();
    const auto window = std::min (n, (int) std::lround (0.4 * sampleRate));
    const auto hop = std::max (1, (int) std::lround (0.1 * sampleRate));

    if (window <= 0)
        return -std::numeric_limits<double>::infinity();

    // Running sums of the squared, weighted samples of every channel.
    std::vector<double> energy ((size_t) n + 1, 0.0);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto weighted = kWeighted (buffer.getReadPointer (c), n, sampleRate);
        double sum = 0.0;

        for (int i = 0; i < n; ++i)
        {
            sum += (double) weighted[(size_t) i] * weighted[(size_t) i];
            energy[(size_t) i + 1] += sum;
        }
    }

    double loudest = 0.0;

    for (int start = 0; start + window <= n; start += hop)
        loudest = std::max (loudest, (energy[(size_t) (start + window)] - energy[(size_t) start]) / window);

    return loudest > 0.0 ? -0.691 + 10.0 * std::log10 (loudest) : -std::numeric_limits<double>::infinity();
}

std::vector<float> magnitudeSpectrum (const float* samples, int n)
{
    int order = 1;
    while ((2 << order) <= n && order < 20)
        ++order;

    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    double windowSum = 0.0;

    for (int i = 0; i < size; ++i)
    {
        const auto x = juce::MathConstants<double>::twoPi * i / size;
        const auto window = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
        data[(size_t) i] = (float) (samples[i] * window);
        windowSum += window;
    }

    fft.performFrequencyOnlyForwardTransform (data.data());
    data.resize ((size_t) size / 2);

    for (auto& magnitude : data)
        magnitude = (float) (magnitude * 2.0 / windowSum);

    return data;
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
