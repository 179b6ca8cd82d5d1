#pragma once

#include <cmath>

/*  One two-pole section of Filter B: a zero-delay state-variable filter whose
    output morphs continuously from low-pass through high-pass and band-pass
    back to low-pass. Filter B is one section, or two in series for four
    poles.

    The cutoff can follow the voice's Mod Osc at audio rate, so the
    coefficients are recomputed whenever the modulated control changes,
    which under modulation is every sample. Each sample runs two filter
    steps (the midpoint with the previous input, then the input itself):
    the coefficient is prewarped for twice the sample rate, which keeps the
    top of the cutoff range (22 kHz) stable at 44.1 kHz.

    Audio thread only after prepare.
*/
class FilterBSection
{
public:
    void prepare (float newSampleRate) noexcept;

    void setFrequency (float v) noexcept { frequency = v; }
    void setResonance (float v) noexcept { resonance = v; }
    void setMode (float v) noexcept { mode = v; }
    void setFmAmount (float v) noexcept { fmAmount = v; }

    /** The voice's Mod Osc tap, indexed by the voice-buffer sample index;
        without one the cutoff is not modulated. */
    void setModSource (const float* source) noexcept { modSource = source; }

    /** x is the voice buffer's sample at index i. */
    float processSample (int i, float x) noexcept;

    void process (float* channel, int start, int n) noexcept
    {
        for (int i = start; i < start + n; ++i)
            channel[i] = processSample (i, channel[i]);
    }

    /** The cutoff for f = frequency² (+ modulation), clamped to 0..1: 40 Hz
        to 22 kHz, so quartic in the frequency control. */
    static double cutoffHz (double f) noexcept { return f * f * 21960.0 + 40.0; }

    double getState1() const noexcept { return s1; }
    double getState2() const noexcept { return s2; }

private:
    double s1 = 0.0;
    double s2 = 0.0;
    float previousInput = 0.0f;
    float frequency = 0.0f;
    float resonance = 0.0f;
    float mode = 0.0f;
    int sampleRate = 44100;
    float fmAmount = 0.0f;
    const float* modSource = nullptr;

    // Coefficients of the last control value (f after modulation).
    float cachedF = -1.0f;
    float cachedResonance = -1.0f;
    double g = 0.0, k = 0.0, h = 1.0;
};
