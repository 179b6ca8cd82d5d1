#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

/*  The filter stage's drive: a linear gain into a soft saturator, run at four
    times the sample rate so that the harmonics the saturator adds above the
    base rate's Nyquist frequency are filtered out rather than folded back.

    Works on channel 0 of the voice buffer, one control chunk (at most 32
    samples) at a time, in buffers sized at construction; the result is
    copied to every channel of the voice buffer. Audio thread only after
    prepare.
*/

/** Four cascaded Chamberlin state-variable low-pass sections (damping 1),
    each run twice per input sample, so the cutoff is set for twice the rate
    it is fed at. */
class LowpassCascade
{
public:
    static constexpr int numSections = 4;

    /** f for a 17.5 kHz cutoff at twice the four-times oversampled rate. */
    void prepare (float sampleRate) noexcept;
    void reset() noexcept;

    float processSample (float x) noexcept
    {
        auto input = x;

        for (auto& s : sections)
        {
            for (int iteration = 0; iteration < 2; ++iteration)
            {
                s.low = s.low + f * s.band;
                const auto high = input - s.low - s.band;
                s.band = s.band + f * high;
            }

            input = s.low;
        }

        return input;
    }

    float getCoefficient() const noexcept { return f; }

private:
    struct Section
    {
        float low = 0.0f;
        float band = 0.0f;
    };

    std::array<Section, numSections> sections {};
    float f = 0.0f;
};

//==============================================================================
class GainStage
{
public:
    static constexpr int oversamplingFactor = 4;
    static constexpr int maxChunkSize = 32;

    GainStage();

    void prepare (float sampleRate);

    void setGain (float newGain) noexcept { gain = newGain; }
    float getGain() const noexcept { return gain; }

    /** Drives n ≤ 32 samples of channel 0 from start and writes the result
        into numChannels channels. */
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int n) noexcept;

    /** The saturator's curve: the Padé approximant of tanh, unclamped (it
        reaches ±1 near |u| ≈ 4.97 and grows slowly beyond). Filter A's boost
        shares it. */
    static double saturate (double u) noexcept
    {
        const auto u2 = u * u;
        const auto u4 = u2 * u2;
        const auto u6 = u4 * u2;
        return u * (u6 + 378.0 * u4 + 17325.0 * u2 + 135135.0)
                 / (28.0 * u6 + 3150.0 * u4 + 62370.0 * u2 + 135135.0);
    }

private:
    juce::AudioBuffer<float> oversampled { 2, maxChunkSize * oversamplingFactor };
    juce::AudioBuffer<float> input { 2, maxChunkSize };
    LowpassCascade up;
    LowpassCascade down;
    float gain = 1.0f;
};
