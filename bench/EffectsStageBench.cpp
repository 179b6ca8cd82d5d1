#include <benchmark/benchmark.h>

#include "EffectsSettings.h"

#include "dsp/YEV_EffectsStage.h"
#include "modulation/TimeInfoProvider.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ProcessorFixture.h"

/*  The cost of the global effects per 64-sample sub-block of 48 kHz stereo
    noise: each effect alone, then all three (Colour PRE, every stage of
    Colour working, four taps recirculating, Space with 64 grains, full swirl
    and diffusion). "realtime_x" is seconds of audio per CPU second; the
    effects run once per instrument, not per voice. */

namespace
{
constexpr int subBlock = 64;
constexpr double sampleRate = 48000.0;

using namespace yev::bench;

/** A processor's parameters set to the measured effects, and an effects
    stage of its own on them, prepared and settled. */
struct StageUnderTest
{
    explicit StageUnderTest (int mask)
    {
        auto& parameters = harness.processor().getParameters();
        setWorkingEffects (parameters.getValueTreeState(), mask);

        harness.prepare (sampleRate, subBlock);

        stage = std::make_unique<YEV_EffectsStage> (parameters, timeInfo);
        stage->prepare ((float) sampleRate);

        for (int chunk = 0; chunk < 400; ++chunk)
            parameters.processPendingUpdates ((chunk % 2) * 32, 32);
    }

    yev::test::ProcessorHarness harness;
    TimeInfoProvider timeInfo { false };
    std::unique_ptr<YEV_EffectsStage> stage;
};

void effectsStage (benchmark::State& state)
{
    const auto mask = (int) state.range (0);

    StageUnderTest underTest (mask);
    auto& stage = underTest.stage;

    juce::Random random (1);
    juce::AudioBuffer<float> noise (2, subBlock * 16);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);

    juce::AudioBuffer<float> buffer (2, subBlock);
    int position = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, position, subBlock);

        stage->process (buffer, 2, subBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position = (position + subBlock) % noise.getNumSamples();
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
    state.counters["realtime_x"] = benchmark::Counter ((double) subBlock / sampleRate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

/** Time and Space on, their tails ended, silence coming in: what an idle
    instrument pays for its effects per sub-block. */
void effectsStageIdle (benchmark::State& state)
{
    StageUnderTest underTest (timeOn | spaceOn);
    auto& stage = underTest.stage;

    juce::AudioBuffer<float> buffer (2, subBlock);
    buffer.clear();

    // Silence from the start: Time goes idle at once, Space once it has
    // heard two seconds of it (a stage that was only prepared has not been
    // cleared; a clear, as for each new patch, lets Space rest at once). The
    // counters tell whether both were idle at the end.
    for (int block = 0; block < (int) (3.0 * sampleRate) / subBlock; ++block)
        stage->process (buffer, 2, subBlock);

    for (auto _ : state)
    {
        buffer.clear();
        stage->process (buffer, 2, subBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["time_idle"] = stage->getTime().isIdle() ? 1.0 : 0.0;
    state.counters["space_idle"] = stage->getSpace().isIdle() ? 1.0 : 0.0;
    state.SetItemsProcessed (state.iterations() * subBlock);
    state.counters["realtime_x"] = benchmark::Counter ((double) subBlock / sampleRate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (effectsStageIdle);

BENCHMARK (effectsStage)
    ->ArgName ("effects")
    ->Arg (colourOn)
    ->Arg (timeOn)
    ->Arg (spaceOn)
    ->Arg (colourOn | timeOn | spaceOn);
