#pragma once

#include <cmath>

/*  A first-order high-pass at a few hertz that takes the constant offset out
    of a signal and leaves everything audible as it was: y = x - x1 + r y1.

    An asymmetric waveform driven into a saturator, or a table whose cycle
    does not average to zero, carries an offset that would otherwise sit in
    the output, take headroom from the mix and step when the sound stops.
    Audio thread only after prepare; no allocation. */
class DcBlocker
{
public:
    /** The corner frequency: at 20 Hz the level drops by less than 0.3 dB. */
    static constexpr double cutoffHz = 5.0;

    void prepare (double sampleRate) noexcept
    {
        r = sampleRate > 0.0 ? (float) std::exp (-2.0 * 3.14159265358979323846 * cutoffHz / sampleRate) : 0.0f;
        reset();
    }

    void reset() noexcept
    {
        x1 = 0.0f;
        y1 = 0.0f;
    }

    void process (float* samples, int numSamples) noexcept
    {
        auto x = x1;
        auto y = y1;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = step (samples[i], x, y, r);

        keep (x, y);
    }

    /** Each of count blockers over its own samples (numSamples each), all
        of them a sample at a time in step: every blocker takes the steps of
        process, so its samples are the same, while the blockers' chains of
        dependent steps overlap instead of running one after another. */
    template <int maxCount>
    static void processInStep (DcBlocker* const* blockers, float* const* samples, int count, int numSamples) noexcept
    {
        count = count < maxCount ? count : maxCount;
        float x[maxCount], y[maxCount], r[maxCount];

        for (int b = 0; b < count; ++b)
        {
            x[b] = blockers[b]->x1;
            y[b] = blockers[b]->y1;
            r[b] = blockers[b]->r;
        }

        for (int i = 0; i < numSamples; ++i)
            for (int b = 0; b < count; ++b)
                samples[b][i] = step (samples[b][i], x[b], y[b], r[b]);

        for (int b = 0; b < count; ++b)
            blockers[b]->keep (x[b], y[b]);
    }

private:
    static float step (float in, float& x, float& y, float r) noexcept
    {
        y = in - x + r * y;
        x = in;
        return y;
    }

    void keep (float x, float y) noexcept
    {
        // A tail that has died away must not leave denormals behind.
        x1 = x;
        y1 = std::abs (y) < 1.0e-20f ? 0.0f : y;
    }

    float r = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};
