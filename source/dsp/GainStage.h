#pragma once

#include <array>

#include <juce_audio_basics/juce_audio_basics.h>

/*  The filter stage's drive: a linear gain into a soft saturator, run at four
    times the sample rate so that the harmonics the saturator adds above the
    base rate's Nyquist frequency are filtered out rather than folded back.

    Works on channel 0 of the voice buffer, one control chunk (at most 32
    samples) at a time; the result is copied to every channel of the voice
    buffer. The stages of a group of voices run together, one voice per
    vector lane (processLanes); a single stage runs as a group of one.
    Audio thread only after prepare; nothing allocates.
*/

/** The state of four cascaded Chamberlin state-variable low-pass sections
    (damping 1), each run twice per input sample, so the cutoff is set for
    twice the rate it is fed at. The gain stage's vector kernel runs them. */
class LowpassCascade
{
public:
    static constexpr int numSections = 4;

    /** f for a 17.5 kHz cutoff at twice the four-times oversampled rate. */
    void prepare (float sampleRate) noexcept;
    void reset() noexcept;

    float getCoefficient() const noexcept { return f; }

private:
    friend class GainStage;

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

    /** The widest group processLanes runs (lanes::wideLaneCount() at most). */
    static constexpr int maxLanes = 16;

    GainStage();

    void prepare (float sampleRate);

    void setGain (float newGain) noexcept { gain = newGain; }
    float getGain() const noexcept { return gain; }

    /** Drives n ≤ 32 samples of channel 0 from start and writes the result
        into numChannels channels. */
    void process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int n) noexcept;

    /** One lane of a group: a voice's stage and the buffer it drives, or an
        idle lane (stage nullptr), which is left alone. */
    struct Lane
    {
        GainStage* stage = nullptr;
        juce::AudioBuffer<float>* buffer = nullptr;
        int numChannels = 0;
    };

    /** Drives n ≤ 32 samples from start in every busy lane of a group of
        numLanes (1, 4, 8 or 16) at once; each
        lane's result is the one its stage's process would give. */
    static void processLanes (const Lane* lanes, int numLanes, int start, int n) noexcept;

private:
    LowpassCascade up;
    LowpassCascade down;
    float gain = 1.0f;
};
