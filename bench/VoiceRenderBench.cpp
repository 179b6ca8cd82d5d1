#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <unistd.h>

#include "EffectsSettings.h"

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/BusyPatch.h"
#include "support/ProcessorFixture.h"
#include "support/ParameterSetting.h"

/*  The whole processor rendering held notes offline at 48 kHz in 64-sample
    host blocks, on a patch where every part of a voice works: both table
    oscillators with the Mod Osc moving their pitch, level and shape, noise,
    the gain stage, all five Filter A bands, Filter B at four poles with its
    cutoff moved by the Mod Osc, and envelopes and LFOs modulating. The
    counter realtime_x is seconds of audio per second of CPU time. The same
    load runs once more with all three global effects working on the mix. */

namespace
{
namespace IDs = ParameterIDs;

constexpr double rate = 48000.0;
constexpr int hostBlock = 64;

/** Held notes through the whole processor; effectsMask picks the global
    effects that run on the mix (none: every effect off, as by default). */
void renderHeldNotes (benchmark::State& state, int numNotes, int effectsMask)
{
    yev::test::ProcessorHarness harness;
    yev::test::setBusyPatch (harness.processor().getParameters());

    if (effectsMask != 0)
        yev::bench::setWorkingEffects (harness.processor().getParameters().getValueTreeState(), effectsMask);

    harness.prepare (rate, hostBlock);
    harness.useSineWavetables();

    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;

    for (int i = 0; i < numNotes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8) 100), 0);

    harness.processBlock (buffer, midi);

    // Past the attack and every parameter ramp.
    for (int i = 0; i < 1500; ++i)
    {
        midi.clear();
        buffer.clear();
        harness.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        midi.clear();
        buffer.clear();
        harness.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    int active = 0;
    for (auto* voice : harness.processor().getSynth().getVoiceList())
        active += voice->isActive() ? 1 : 0;

    state.counters["voices"] = active;
    state.counters["realtime_x"] = benchmark::Counter ((double) hostBlock / rate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

void renderVoices (benchmark::State& state) { renderHeldNotes (state, (int) state.range (0), 0); }

/** The instrument's heaviest ordinary load: sixteen busy voices with Colour,
    Time and Space (64 grains) all working on the mix. */
void renderVoicesWithEffects (benchmark::State& state)
{
    renderHeldNotes (state, (int) state.range (0), yev::bench::allEffects);
}

double residentMiB()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double heapInUseMiB()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/** Resident memory of the process once a processor is built and prepared
    (without the sample archive, as in every test run), and the heap the
    processor itself holds; the resident growth reads 0 when freed memory of
    an earlier benchmark is reused, the heap figure does not. */
void processorMemory (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto heapBefore = heapInUseMiB();
        yev::test::ProcessorHarness harness;
        state.counters["rss_MiB"] = residentMiB();
        state.counters["heap_MiB"] = heapInUseMiB() - heapBefore;

        harness.prepare (rate, hostBlock);
        state.counters["prepared_rss_MiB"] = residentMiB();
        state.counters["prepared_heap_MiB"] = heapInUseMiB() - heapBefore;
    }
}
} // namespace

BENCHMARK (renderVoices)->ArgName ("notes")->Arg (0)->Arg (1)->Arg (8)->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (renderVoicesWithEffects)->ArgName ("notes")->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (processorMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
