/*
 * Times a prepared processor on silent stereo input at 48 kHz, with the reference tone setting off
 * or on. Both benchmarks share one loop and differ only in that flag.
 */
#include <benchmark/benchmark.h>

#include "support/ProcessorFixture.h"

/*  The cost of one host block through the whole processor. Later engine work
    shows up here first: run with --benchmark_filter=Render to compare. */

namespace
{
void renderBlocks (benchmark::State& state, bool referenceTone)
{
    const auto blockSize = (int) state.range (0);
    yev::test::ProcessorHarness harness;
    harness.processor().getInstanceSettings().setProperty ("referenceToneState", referenceTone);
    harness.prepare (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // The buffer is reused, so without this the last block's output would be the next one's
        // input; the clear is timed too.
        buffer.clear();
        harness.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    // Audio seconds rendered, which kIsRate divides by CPU time: 1000 blocks of 512 are 10.67 s,
    // so 0.1 s of CPU gives about 107.
    state.counters["realtime_x"] = benchmark::Counter ((double) blockSize / 48000.0 * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}
} // namespace

static void RenderIdle (benchmark::State& state) { renderBlocks (state, false); }
static void RenderReferenceTone (benchmark::State& state) { renderBlocks (state, true); }

BENCHMARK (RenderIdle)->Arg (64)->Arg (512);
BENCHMARK (RenderReferenceTone)->Arg (64)->Arg (512);
