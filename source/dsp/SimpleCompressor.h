#pragma once

/*  SimpleCompressor: the feed-forward, stereo-linked compressor behind
    Colour's two Press stages.

    A gain computer in decibels works on the louder channel's magnitude and
    gives one gain to all channels. Press drives a copy of the band into an
    infinite-ratio setting with a 100-second release, so the copy settles at
    a level set by the loudest recent material; the compressed copy is then
    mixed back with the band by an equal-power law of one amount, which also
    sets threshold, drive and make-up together.

    Audio thread only; prepare sizes every buffer, so processing allocates
    nothing. */

#include <juce_dsp/juce_dsp.h>

class SimpleCompressor : public juce::dsp::ProcessorBase
{
public:
    /** Level detection and the static gain law with attack/release smoothing. */
    struct GainComputer
    {
        void prepare (double newSampleRate) noexcept;
        void setThreshold (float dB) noexcept { threshold = dB; }
        void setMakeUpGain (float dB) noexcept { makeUpGain = dB; }
        void setRatio (float ratio) noexcept { slope = 1.0f / ratio - 1.0f; }
        void setReleaseTime (float seconds) noexcept;

        void computeGainInDecibels (const float* detector, float* destination, int n) noexcept;
        void computeLinearGain (const float* detector, float* destination, int n) noexcept;

        float timeToAlpha (float seconds) const noexcept;

        double sampleRate = 0.0;
        float knee = 0.0f;
        float kneeHalf = 0.0f;
        float threshold = -10.0f;
        float attackTime = 0.01f;
        float releaseTime = 0.15f;
        float slope = -0.5f;
        float makeUpGain = 0.0f;
        float state = 0.0f;
        float alphaAttack = 0.0f;
        float alphaRelease = 0.0f;
    };

    SimpleCompressor() = default;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) override;
    void reset() override {}

    //==============================================================================
    // Press, as Colour uses it.
    void setPressAmount (float x) noexcept;
    void prepare (float sampleRate);

    /** Mixes the compressed, driven copy of samples start .. start + length - 1
        of the first numChannels channels back into the band. */
    void processParallel (juce::AudioBuffer<float>& band, int numChannels, int start, int length) noexcept;

    const GainComputer& getGainComputer() const noexcept { return gainComputer; }

private:
    static constexpr int pressBlock = 32;

    GainComputer gainComputer;
    juce::AudioBuffer<float> sidechainBuffer;
    juce::AudioBuffer<float> bandCopy;
    float pressSampleRate = -1.0f;
    float pressRelease = 100.0f;
    float pressRatio = std::numeric_limits<float>::max();
    float amount = 0.0f;
    float pressThreshold = 0.0f;
    float driveGain = 0.0f;
    float pressMakeUp = 0.0f;
};
