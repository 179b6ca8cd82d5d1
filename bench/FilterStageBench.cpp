#include <benchmark/benchmark.h>

#include "dsp/YEV_FilterStage.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ProcessorFixture.h"
#include "support/ParameterSetting.h"

/*  The cost of one voice's filter stage per 64-sample sub-block at 48 kHz,
    on white noise, with the gain stage always running: both filters in
    series, both in parallel, and Filter B with four poles and its cutoff
    moved by a Mod Osc tap (one tangent per sample and section). Multiply by
    16 for a full voice load. */

namespace
{
constexpr int subBlock = 64;

void filterStage (benchmark::State& state)
{
    const auto routing = (float) state.range (0);
    const auto fourPolesWithFm = state.range (1) != 0;

    yev::test::ProcessorHarness harness;
    auto& parameters = harness.processor().getParameters();
    auto& tree = parameters.getValueTreeState();

    const auto set = [&tree] (const juce::String& id, float value) { yev::test::setPlainValue (tree, id, value); };

    set (ParameterIDs::filterRouting, routing);
    set (ParameterIDs::filterAGain3, 2.0f);
    set (ParameterIDs::filterBPoles, fourPolesWithFm ? 1.0f : 0.0f);
    set (ParameterIDs::filterBFrequencyMod, fourPolesWithFm ? 0.5f : 0.0f);

    harness.prepare (48000.0, subBlock);
    YEV_FilterStage stage (tree, parameters, 0);
    stage.prepare (48000.0f, (float) subBlock);

    for (int chunk = 0; chunk < 400; ++chunk)
        parameters.processPendingUpdates ((chunk % 2) * 32, 32);

    juce::Random random (1);
    std::vector<float> modTap (subBlock);
    for (auto& v : modTap)
        v = random.nextFloat() * 2.0f - 1.0f;
    stage.setFilterBModSource (modTap.data());

    juce::AudioBuffer<float> noise (1, subBlock);
    for (int i = 0; i < subBlock; ++i)
        noise.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> buffer (2, subBlock);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        buffer.copyFrom (0, 0, noise, 0, 0, subBlock);
        stage.process (buffer, 2, 0, subBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
}
} // namespace

BENCHMARK (filterStage)->ArgNames ({ "routing", "4polesFm" })->Args ({ 0, 0 })->Args ({ 2, 0 })->Args ({ 0, 1 });
