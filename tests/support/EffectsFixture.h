#pragma once

#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "ProcessorFixture.h"
#include "dsp/YEV_EffectsStage.h"
#include "modulation/TimeInfoProvider.h"

namespace yev::test
{
/** Two channels of audio as plain vectors. */
struct StereoSignal
{
    explicit StereoSignal (int numSamples = 0) : left ((size_t) numSamples), right ((size_t) numSamples) {}

    int size() const noexcept { return (int) left.size(); }
    std::vector<float>& channel (int c) noexcept { return c == 0 ? left : right; }
    const std::vector<float>& channel (int c) const noexcept { return c == 0 ? left : right; }

    std::vector<float> left, right;
};

/** A real parameter set (on a shared processor) and a fresh effects stage
    bound to it, with its own time information. Parameters are set through
    the value tree state and reach the stage through the update pass, as in
    the running instrument; the stage is driven sub-block by sub-block as
    the processor drives it. */
class EffectsFixture
{
public:
    static constexpr int subBlock = 64;

    EffectsFixture();
    ~EffectsFixture();

    /** Every Colour, Time and Space parameter back to its default. */
    void restoreDefaults();

    /** Sets a parameter to a value in its own units. */
    void set (const juce::String& id, float value);

    /** Prepares the processor's parameters and a new stage at this rate, then
        lets every parameter settle. */
    void buildStage (double sampleRate = 48000.0);

    /** Runs update passes until the parameter streams hold the values set. */
    void settle();

    /** Processes the signal in place through the stage, in sub-blocks of
        blockSize (at most 64) samples; numChannels 1 uses the left only. */
    void render (StereoSignal& signal, int blockSize = subBlock, int numChannels = 2);

    /** Convenience: silence of n samples rendered through the stage. */
    StereoSignal renderSilence (int numSamples);

    YEV_EffectsStage& stage() { return *effects; }
    TimeInfoProvider& timeInfo() { return *time; }
    plugin::Parameters& parameters() { return harness->processor().getParameters(); }
    double sampleRate() const noexcept { return rate; }

private:
    std::unique_ptr<ProcessorHarness> harness;
    std::unique_ptr<TimeInfoProvider> time;
    std::unique_ptr<YEV_EffectsStage> effects;
    juce::AudioBuffer<float> block;
    double rate = 48000.0;
};

/** The normalised "Delay Time" that selects a tempo division of `beats`
    while "Time Sync" is on. */
float syncedDelayValue (float beats);

/** White noise in -amplitude..amplitude from a fixed seed. */
std::vector<float> whiteNoise (int numSamples, float amplitude, juce::int64 seed = 1);

/** A sine of hz at the rate, n samples. */
std::vector<float> sineWave (double hz, double sampleRate, float amplitude, int numSamples);
} // namespace yev::test
