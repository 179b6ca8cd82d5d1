/*
 * Turns descriptions of a single-cycle waveform into finished samples by way of its harmonics. A
 * Harmonics set is built by adding sines, by transforming an oversampled function or by
 * integrating straight segments, and two sets can be blended. synthesiseFrame then tapers the set,
 * runs one inverse transform, removes the mean and scales the result to the peak. renderTable
 * repeats this for each morph position and joins the frames. The only state kept between calls is
 * a per-thread cache of transforms.
 */
#include "FrameSynthesis.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AssetLayout.h"

namespace assets
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int taperStart = 768;

/** JUCE's fallback transform serialises calls on one object, so every worker
    thread keeps its own. */
const juce::dsp::FFT& transformOfOrder (int order)
{
    // Slots are indexed by order, so size may reach 2^15 = 32768, which is 2048 samples at 16
    // times oversampling.
    thread_local std::vector<std::unique_ptr<juce::dsp::FFT>> transforms (16);
    auto& slot = transforms[(size_t) order];

    if (slot == nullptr)
        slot = std::make_unique<juce::dsp::FFT> (order);

    return *slot;
}

int orderOf (int size)
{
    // Rounds up: 2048 gives 11, but 3000 would give 12, a transform larger than the caller's
    // buffer. Sizes must therefore be powers of two.
    int order = 0;

    while ((1 << order) < size)
        ++order;

    return order;
}
} // namespace

Harmonics makeHarmonics()
{
    return Harmonics ((size_t) highestHarmonic + 1);
}

void addSine (Harmonics& harmonics, int harmonic, double amplitude, double phase)
{
    if (harmonic < 1 || harmonic > highestHarmonic)
        return;

    // amplitude sin(u + phase) = 2 Re(c e^(iu)) with c = amplitude e^(i phase) / 2i.
    harmonics[(size_t) harmonic] += std::polar (amplitude * 0.5, phase - twoPi * 0.25);
}

Harmonics blend (const Harmonics& a, const Harmonics& b, double amount)
{
    // Both inputs need the full length from makeHarmonics, since the loop runs over the result's
    // size.
    auto result = makeHarmonics();

    for (size_t n = 0; n < result.size(); ++n)
        result[n] = (1.0 - amount) * a[n] + amount * b[n];

    return result;
}

Harmonics harmonicsOfFunction (const std::function<double (double)>& cycle, int oversampling)
{
    // Oversampling keeps folded harmonics out of the bins that are kept. At 4 times, size is 8192,
    // so only harmonics from 8192 - 1023 = 7169 upwards can alias onto 1 to 1023.
    const int size = frameLength * oversampling;
    const auto& transform = transformOfOrder (orderOf (size));

    std::vector<float> data ((size_t) size * 2, 0.0f);

    for (int i = 0; i < size; ++i)
        data[(size_t) i] = (float) cycle ((double) i / (double) size);

    transform.performRealOnlyForwardTransform (data.data(), true);

    auto harmonics = makeHarmonics();

    for (int n = 1; n <= highestHarmonic; ++n)
        harmonics[(size_t) n] = std::complex<double> (data[(size_t) (2 * n)], data[(size_t) (2 * n + 1)]) / (double) size;

    return harmonics;
}

Harmonics harmonicsOfBreakpoints (const std::vector<Breakpoint>& points)
{
    auto harmonics = makeHarmonics();
    const std::complex<double> i (0.0, 1.0);

    // Written as p + 1 so that an empty list doesn't wrap around; fewer than two points give
    // silence.
    for (size_t p = 0; p + 1 < points.size(); ++p)
    {
        const auto start = points[p];
        const auto end = points[p + 1];
        const double duration = end.time - start.time;

        if (duration <= 0.0)
            continue; // a jump: it encloses no area

        const double slope = (end.value - start.value) / duration;

        // The integral of (v0 + slope (t - t0)) e^(-i w t) over the segment, from
        // its antiderivative e^(-i w t) [v(t) / (-i w) + slope / w^2]. The powers
        // e^(-2 pi i n t) are stepped from one harmonic to the next.
        const auto startStep = std::polar (1.0, -twoPi * start.time);
        const auto endStep = std::polar (1.0, -twoPi * end.time);
        auto startTurn = startStep;
        auto endTurn = endStep;

        // Starting at 1 keeps w above zero for the divisions. A square of value 1, then -1 from t
        // = 0.5, gets -i/pi from each half at n = 1, so a sine of amplitude 4/pi.
        for (int n = 1; n <= highestHarmonic; ++n)
        {
            const double w = twoPi * n;
            const auto atEnd = endTurn * (end.value / (-i * w) + slope / (w * w));
            const auto atStart = startTurn * (start.value / (-i * w) + slope / (w * w));
            harmonics[(size_t) n] += atEnd - atStart;
            startTurn *= startStep;
            endTurn *= endStep;
        }
    }

    return harmonics;
}

std::vector<float> synthesiseFrame (const Harmonics& harmonics, float peak)
{
    const auto& transform = transformOfOrder (orderOf (frameLength));
    std::vector<float> data ((size_t) frameLength * 2, 0.0f);

    for (int n = 1; n <= highestHarmonic; ++n)
    {
        double weight = 1.0;

        // Raised cosine: harmonic 896 is halfway, (896 - 768) / 256 = 0.5, and weighs 0.5. Zero
        // would fall at 1024, so 1023 keeps a trace.
        if (n > taperStart)
            weight = 0.5 + 0.5 * std::cos (twoPi * 0.5 * (n - taperStart) / (double) (highestHarmonic + 1 - taperStart));

        // The factor frameLength cancels the inverse transform's division by its size. Bins 0 and
        // 1024 stay zero, leaving no mean or Nyquist content.
        const auto bin = harmonics[(size_t) n] * (weight * frameLength);
        data[(size_t) (2 * n)] = (float) bin.real();
        data[(size_t) (2 * n + 1)] = (float) bin.imag();
    }

    transform.performRealOnlyInverseTransform (data.data());

    double mean = 0.0;

    for (int s = 0; s < frameLength; ++s)
        mean += data[(size_t) s];

    mean /= frameLength;

    double largest = 0.0;

    for (int s = 0; s < frameLength; ++s)
        largest = std::max (largest, std::abs ((double) data[(size_t) s] - mean));

    // A silent frame stays at zero instead of dividing by zero. The gain is per frame, so level
    // differences between frames don't survive.
    const double gain = largest > 0.0 ? (double) peak / largest : 0.0;
    std::vector<float> frame ((size_t) frameLength);

    for (int s = 0; s < frameLength; ++s)
        frame[(size_t) s] = (float) (((double) data[(size_t) s] - mean) * gain);

    return frame;
}
std::vector<float> renderTable (const std::function<Harmonics (double)>& frameAt, float peak)
{
    std::vector<float> table;
    table.reserve ((size_t) samplesPerTable);

    for (int k = 0; k < framesPerTable; ++k)
    {
        const auto frame = synthesiseFrame (frameAt ((double) k / (double) (framesPerTable - 1)), peak);
        table.insert (table.end(), frame.begin(), frame.end());
    }

    return table;
}
} // namespace assets
