/*
 * Measures level, pitch, spectrum, loudness and continuity of blocks of float samples, keeping
 * nothing between calls. Sums run in double precision so that long renders do not lose small
 * contributions. Pitch detection goes in two stages: an FFT peak gives a coarse estimate, then
 * single-bin DFTs refine it. Loudness passes each channel through two filters in series and reads
 * its windows from cumulative energies.
 */
#include "AudioMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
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
    // -1 means no crossing found yet; real positions are never negative.
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = 1; i < n; ++i)
    {
        // The uneven comparison counts a sample of exactly zero once, as the end of a rise and not
        // as the start of another.
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            // Where the straight line between the two samples meets zero: from -0.25 to 0.75 the
            // fraction is 0.25.
            const double fraction = samples[i - 1] / (double) (samples[i - 1] - samples[i]);
            const double position = (i - 1) + fraction;

            // The first crossing only opens the span, so crossings counts whole periods: 10
            // periods over 1000 samples at 48 kHz give 480 Hz.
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
    double hann (int i, int n)
    {
        return 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (n - 1));
    }

    /** The four-term Blackman-Harris window: sidelobes below -92 dB, so
        neither harmonics nor the tone's own mirror image pull its peak. */
    double blackmanHarris (int i, int n)
    {
        const auto x = juce::MathConstants<double>::twoPi * i / (n - 1);
        return 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2.0 * x) - 0.01168 * std::cos (3.0 * x);
    }

    /** The single-bin DFT at hz of samples already windowed, by one rotating
        phasor (renormalised now and then) instead of a sine and a cosine
        per sample. */
    std::complex<double> phasorOf (const std::vector<double>& windowed, double hz, double sampleRate)
    {
        const auto w = juce::MathConstants<double>::twoPi * hz / sampleRate;
        // The negative sine gives the forward transform's sign, and starting the phasor at 1 ties
        // the phase to the first sample.
        const std::complex<double> step (std::cos (w), -std::sin (w));
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);

        for (size_t i = 0; i < windowed.size(); ++i)
        {
            sum += windowed[i] * phasor;
            phasor *= step;

            // Every 1024 samples the length is brought back to 1, since rounding in the repeated
            // multiplication would otherwise make it drift.
            if ((i & 1023) == 1023)
                phasor /= std::abs (phasor);
        }

        return sum;
    }

    template <typename Window>
    std::vector<double> windowed (const float* samples, int n, Window window)
    {
        std::vector<double> result ((size_t) std::max (n, 0));
        for (int i = 0; i < n; ++i)
            result[(size_t) i] = samples[i] * window (i, n);
        return result;
    }

    /** Magnitudes of a Hann-windowed FFT over the largest power of two of
        samples that fits in n; bins 0 .. size / 2 are meaningful. */
    std::vector<float> hannMagnitudes (const float* samples, int n, int& size)
    {
        int order = 0;
        // Ends at the largest order whose size fits, capped at 20: for n = 1000 it stops at 9, a
        // size of 512.
        while ((2 << order) <= n && order < 20)
            ++order;

        size = 1 << order;
        juce::dsp::FFT fft (order);
        // The transform works in place and needs room for twice as many floats as there are input
        // samples.
        std::vector<float> data ((size_t) size * 2, 0.0f);

        for (int i = 0; i < size; ++i)
            data[(size_t) i] = samples[i] * (float) hann (i, size);

        fft.performFrequencyOnlyForwardTransform (data.data());
        return data;
    }

    /** The strongest bin of a Hann-windowed FFT over the largest power of two
        that fits, with parabolic interpolation: within a bin of n samples. */
    double coarseFrequency (const float* samples, int n, double sampleRate)
    {
        int size = 0;
        const auto data = hannMagnitudes (samples, n, size);

        // Starting at bin 1 leaves DC out, and stopping short of the end keeps both neighbours
        // read below within the spectrum.
        int best = 1;
        for (int i = 2; i < size / 2 - 1; ++i)
            if (data[(size_t) i] > data[(size_t) best])
                best = i;

        const double a = data[(size_t) best - 1], b = data[(size_t) best], c = data[(size_t) best + 1];
        const double denominator = a - 2.0 * b + c;
        // The vertex of the parabola through the three magnitudes: 1, 4 and 3 give a denominator
        // of -4 and an offset of 0.25. A flat top has no usable vertex and keeps the bin's centre.
        const double offset = std::abs (denominator) > 1.0e-12 ? 0.5 * (a - c) / denominator : 0.0;

        return (best + juce::jlimit (-0.5, 0.5, offset)) * sampleRate / size;
    }
} // namespace

double frequencyByFFT (const float* samples, int n, double sampleRate)
{
    if (n < 8)
        return 0.0;

    // The peak of the Blackman-Harris-windowed spectrum of all n samples,
    // found by golden-section search within a bin either side of the FFT's
    // estimate (inside the main lobe, where the spectrum has one maximum).
    const auto weighted = windowed (samples, n, blackmanHarris);
    const auto power = [&] (double hz) { return std::norm (phasorOf (weighted, hz, sampleRate)); };
    const auto bin = sampleRate / n;
    const auto coarse = coarseFrequency (samples, n, sampleRate);
    const auto ratio = 0.6180339887498949;

    auto low = coarse - bin, high = coarse + bin;
    // The two probes divide the interval by the golden ratio, so after each cut one of them falls
    // on a probe of the smaller interval.
    auto a = high - ratio * (high - low), b = low + ratio * (high - low);
    auto powerA = power (a), powerB = power (b);

    while (high - low > 1.0e-6 * bin)
    {
        // The maximum lies above a, so the part below it is dropped; the old b serves as the new a
        // and only one power is computed. Each round keeps about 62% of the interval, and some
        // thirty rounds reach the limit.
        if (powerA < powerB)
        {
            low = a;
            a = b;
            powerA = powerB;
            b = low + ratio * (high - low);
            powerB = power (b);
        }
        else
        {
            high = b;
            b = a;
            powerB = powerA;
            a = high - ratio * (high - low);
            powerA = power (a);
        }
    }

    return 0.5 * (low + high);
}

double centsBetween (double hz, double reference)
{
    return 1200.0 * std::log2 (hz / reference);
}

std::complex<double> tonePhasor (const float* samples, int n, double hz, double sampleRate)
{
    return phasorOf (windowed (samples, n, hann), hz, sampleRate);
}

double spectralCentroid (const float* samples, int n, double sampleRate)
{
    int size = 0;
    const auto data = hannMagnitudes (samples, n, size);
    double weighted = 0.0, total = 0.0;

    for (int i = 1; i <= size / 2; ++i)
    {
        const auto power = (double) data[(size_t) i] * (double) data[(size_t) i];
        weighted += power * i;
        total += power;
    }

    // Equal power in bins 10 and 30 gives a mean of bin 20; silence has no centroid and reads 0.
    return total > 0.0 ? weighted / total * sampleRate / size : 0.0;
}

double toneAmplitude (const float* samples, int n, double hz, double sampleRate)
{
    double windowSum = 0.0;
    for (int i = 0; i < n; ++i)
        windowSum += hann (i, n);

    // A real tone splits its amplitude between positive and negative frequency, so the bin holds
    // half of it times the window's sum; doubling and dividing by that sum undoes both.
    return 2.0 * std::abs (tonePhasor (samples, n, hz, sampleRate)) / windowSum;
}

namespace
{
// A second-order filter in transposed direct form II, with coefficients already divided by a0. z1
// and z2 carry its memory, so each channel needs an instance of its own.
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
    // The tangent prewarps the corner frequency, so the bilinear transform puts it in the right
    // place at any sample rate.
    const auto k = std::tan (juce::MathConstants<double>::pi * 1681.974450955533 / sampleRate);
    const auto q = 0.7071752369554196;
    // The shelf's gain as an amplitude factor, about 1.585; low frequencies pass at 1.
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
    // The numerator's coefficients add up to zero, which removes DC entirely; they are
    // deliberately not divided by a0.
    return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}
} // namespace

std::vector<float> kWeighted (const float* samples, int n, double sampleRate)
{
    // New filters on every call, so each channel starts from silence.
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
    // At 48 kHz the window is 19200 samples and the hop 4800. A shorter buffer shrinks the window
    // to its own length, and a hop of at least 1 keeps the loop below advancing.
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
            // Entry i + 1 gathers the energy of samples 0 to i over all channels, so any window's
            // energy is the difference of two entries and entry 0 stays zero.
            energy[(size_t) i + 1] += sum;
        }
    }

    double loudest = 0.0;

    // Only windows that fit entirely are read: 24000 samples at 48 kHz give two, starting at 0 and
    // 4800.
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
        const auto window = blackmanHarris (i, size + 1); // periodic: the FFT's own period
        data[(size_t) i] = (float) (samples[i] * window);
        windowSum += window;
    }

    fft.performFrequencyOnlyForwardTransform (data.data());
    // Keeps bins 0 to size / 2 - 1; the Nyquist bin is dropped.
    data.resize ((size_t) size / 2);

    for (auto& magnitude : data)
        magnitude = (float) (magnitude * 2.0 / windowSum);

    return data;
}

double largestStepOverLocalSlope (const float* samples, int n, int from, int to, int window)
{
    const auto step = [samples] (int i) { return std::abs ((double) samples[i] - (double) samples[i - 1]); };
    // A one-sample spike makes two adjacent steps, up and back, so near neighbours must not count
    // as local slope.
    constexpr int ownNeighbours = 2;
    double result = 0.0;

    for (int i = std::max (1, from); i < std::min (n, to); ++i)
    {
        const auto here = step (i);

        // Skipping still samples also avoids 0 / 0 in flat stretches.
        if (here == 0.0)
            continue;

        double local = 0.0;

        for (int j = std::max (1, i - window); j <= std::min (n - 1, i + window); ++j)
            if (std::abs (j - i) > ownNeighbours)
                local = std::max (local, step (j));

        // A step of 0.5 among steps of 0.01 reads 50; a lone jump in an otherwise constant stretch
        // reads infinity.
        result = std::max (result, local > 0.0 ? here / local : std::numeric_limits<double>::infinity());
    }

    return result;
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
    // The limit is inclusive, and an empty block counts as silent because its peak is 0.
    return peak (samples, n) <= threshold;
}
} // namespace yev::test
