#pragma once

#include <array>

#include <juce_dsp/juce_dsp.h>

/*  Filter A: five bands in series on channel 0 of the voice buffer. Each band
    is a bell that boosts or cuts around its cutoff; band 1 can instead be a
    high-pass and band 5 a low-pass.

    A band's library filter runs in every mode, also when the band is flat or
    Filter A is off, so that its state follows the signal and switching in
    does not start from a stale state.

    Audio thread only after prepare; prepare allocates the filter state.
*/
class FilterABand
{
public:
    enum Mode
    {
        flat = 0,
        boost = 1,
        cut = 2,
        lowpassMode = 3,
        highpassMode = 4
    };

    static constexpr float minQ = 0.1f;
    static constexpr float maxQ = 18.0f;

    FilterABand();

    void prepare (float newSampleRate, int newBlockSize);

    /** Normalised 0..1 on the 20 Hz to 20 kHz logarithmic scale, rounded to
        whole hertz. Recomputes the coefficients. */
    void setCutoff (float normalised);
    void setQ (float newQ);
    void setGain (float newGain);
    void setHighpass (bool shouldBeHighpass);
    void setLowpass (bool shouldBeLowpass);

    float processSample (float x) noexcept
    {
        const auto y = filter.processSample (0, x);

        switch (mode)
        {
            case boost:         return x + (float) saturateBand ((1.0f / q) * y * (gain - 1.0f));
            case cut:           return x - (1.0f / q) * y * (1.0f - gain);
            case lowpassMode:
            case highpassMode:  return y;
            case flat:
            default:            return x;
        }
    }

    /** Filters channel 0 in place, then flushes tiny states to zero. */
    void process (juce::AudioBuffer<float>& buffer, int start, int n) noexcept;

    /** Runs the filter on the input without changing it. */
    void follow (const float* samples, int n) noexcept;

    int getMode() const noexcept { return mode; }
    float getQ() const noexcept { return q; }
    float getCutoffHz() const noexcept { return filter.getCutoffFrequency(); }

    /** 20 × 1000^v, capped at 20 kHz and rounded to whole hertz. */
    static float cutoffHzFromNormalised (float normalised) noexcept;

private:
    static double saturateBand (float x) noexcept;
    void updateMode();

    juce::dsp::StateVariableTPTFilter<float> filter;
    float sampleRate = -1.0f;
    int blockSize = 0;
    float q = minQ;
    float gain = 1.0f;
    bool highpass = false;
    bool lowpass = false;
    int mode = flat;
    bool modeSet = false;
};

//==============================================================================
class FilterA
{
public:
    static constexpr int numBands = 5;

    void prepare (float newSampleRate, int blockSize);

    /** On: the bands filter the chunk in series. Off: every band follows the
        unfiltered input and the chunk passes unchanged. */
    void process (juce::AudioBuffer<float>& buffer, int start, int n, bool isOn) noexcept;

    FilterABand& getBand (int index) noexcept { return bands[(size_t) index]; }

private:
    std::array<FilterABand, numBands> bands;
    float sampleRate = -1.0f;
};
