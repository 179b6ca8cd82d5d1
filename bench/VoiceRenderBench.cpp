#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>
#include <malloc.h>

#include "BenchChecks.h"
#include "EffectsSettings.h"
#include "ProcessMemory.h"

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

/** The factory's default patch, as a new instance loads it: the built
    archive and library are installed for the harness first. False when the
    build has not made them. */
bool useDefaultPatch (yev::test::ProcessorHarness& harness)
{
#ifdef YEV_BUILD_DATA_DIR
    if (! harness.installBuiltData (juce::File (YEV_BUILD_DATA_DIR)))
        return false;

    auto& patches = harness.processor().getPatchManager();
    const auto file = patches.getDefaultPatchFile();

    if (! file.existsAsFile())
        return false;

    patches.loadPatch (file.getFullPathName());
    return patches.getCurrentPatchName() == "Reviri Rorode";
#else
    juce::ignoreUnused (harness);
    return false;
#endif
}

enum class Patch
{
    busy,
    defaultPatch
};

/** What one case renders: the patch, the host's rate and block, the keys
    held (notes spaced a minor third apart from E2) and the global effects
    working on the mix (busy patch only; none: every effect off, as by
    default). With no key held the processor is idle, as a new instance
    is: nothing has been played. */
struct Load
{
    Patch patch = Patch::busy;
    double sampleRate = rate;
    int blockSize = hostBlock;
    int numNotes = 0;
    int effectsMask = 0;
};

void renderLoad (benchmark::State& state, const Load& load)
{
    yev::test::ProcessorHarness harness;

    if (load.patch == Patch::defaultPatch)
    {
        if (! useDefaultPatch (harness))
        {
            yev::bench::failCheck (state, "the default patch is not built or did not load");
            return;
        }

        yev::test::setPlainValue (harness.processor().getParameters().getValueTreeState(), IDs::voices, 16.0f);
    }
    else
    {
        yev::test::setBusyPatch (harness.processor().getParameters());

        if (load.effectsMask != 0)
            yev::bench::setWorkingEffects (harness.processor().getParameters().getValueTreeState(), load.effectsMask);
    }

    harness.prepare (load.sampleRate, load.blockSize);

    if (load.patch == Patch::busy)
        harness.useSineWavetables();

    // The patch's tables are built before the first block, as in a bounce.
    harness.processor().setNonRealtime (true);

    juce::AudioBuffer<float> buffer (2, load.blockSize);
    juce::MidiBuffer midi;
    const auto blocksFor = [&load] (double seconds) { return (int) std::ceil (seconds * load.sampleRate / load.blockSize); };
    const auto renderSeconds = [&] (double seconds)
    {
        for (int i = blocksFor (seconds); --i >= 0;)
        {
            midi.clear();
            buffer.clear();
            harness.processBlock (buffer, midi);
        }
    };

    for (int i = 0; i < load.numNotes; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + 3 * i, (juce::uint8) 100), 0);

    harness.processBlock (buffer, midi);

    // Past the attack, every parameter ramp and (idle) the ring of what the
    // effects hold from the start.
    renderSeconds (3.0);

    harness.processor().setNonRealtime (false);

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

    if (load.numNotes == 0 && active != 0)
        yev::bench::failCheck (state, "a voice still sounds in the idle case");

    state.counters["voices"] = active;

    // Which of the effects had let their tails end (1) by the last block.
    auto& effects = harness.processor().getEffectsStage();
    state.counters["time_idle"] = effects.getTime().isIdle() ? 1 : 0;
    state.counters["space_idle"] = effects.getSpace().isIdle() ? 1 : 0;
    state.counters["realtime_x"] = benchmark::Counter ((double) load.blockSize / load.sampleRate * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

/** Held notes through the whole processor at 48 kHz in 64-sample blocks;
    effectsMask picks the global effects that run on the mix. */
void renderHeldNotes (benchmark::State& state, int numNotes, int effectsMask)
{
    renderLoad (state, { Patch::busy, rate, hostBlock, numNotes, effectsMask });
}

void renderVoices (benchmark::State& state) { renderHeldNotes (state, (int) state.range (0), 0); }

/** The instrument's heaviest ordinary load: sixteen busy voices with Colour,
    Time and Space (64 grains) all working on the mix. */
void renderVoicesWithEffects (benchmark::State& state)
{
    renderHeldNotes (state, (int) state.range (0), yev::bench::allEffects);
}

/** The busy patch at other host rates and blocks: idle (no key held, every
    effect off) and sixteen held keys. */
void renderAtRate (benchmark::State& state)
{
    renderLoad (state, { Patch::busy, (double) state.range (0), (int) state.range (1), (int) state.range (2), 0 });
}

/** The default patch ("Reviri Rorode": its arpeggiator, Time and Space on)
    with "Voices" 16: idle, or with keys held. */
void renderDefaultPatch (benchmark::State& state)
{
    renderLoad (state, { Patch::defaultPatch, (double) state.range (0), (int) state.range (1), (int) state.range (2), 0 });
}

void hostSettings (benchmark::internal::Benchmark* b, std::initializer_list<int> notes)
{
    b->ArgNames ({ "rate", "block", "notes" });

    for (const auto notesHeld : notes)
    {
        b->Args ({ 48000, 64, notesHeld });

        for (const auto sampleRate : { 44100, 96000 })
            for (const auto block : { 32, 256 })
                b->Args ({ sampleRate, block, notesHeld });
    }
}

using yev::bench::residentMiB;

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
/** What each further instance in one process costs: instances of the
    default patch with "Voices" 16 are built one after another, each plays
    its first notes (so its tables and noise are loaded) and keeps them; the
    counters give the resident memory of the process after the first one
    and the growth of the resident set and the heap per further instance.
    The read-only sample data is shared, so a further instance holds only
    what it writes. */
void instanceMemory (benchmark::State& state)
{
    const auto count = (int) state.range (0);

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<yev::test::ProcessorHarness>> instances;
        double rssAfterFirst = 0.0, heapAfterFirst = 0.0;
        const auto heapBefore = heapInUseMiB();

        for (int i = 0; i < count; ++i)
        {
            auto harness = std::make_unique<yev::test::ProcessorHarness>();

            if (! useDefaultPatch (*harness))
            {
                yev::bench::failCheck (state, "the default patch is not built or did not load");
                return;
            }

            yev::test::setPlainValue (harness->processor().getParameters().getValueTreeState(), IDs::voices, 16.0f);
            harness->prepare (rate, hostBlock);
            harness->processor().setNonRealtime (true);

            juce::MidiBuffer chord;
            for (const int note : { 48, 55, 60, 64 })
                chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            harness->render ((int) rate / 2, chord, hostBlock);
            harness->processor().setNonRealtime (false);
            instances.push_back (std::move (harness));

            if (i == 0)
            {
                rssAfterFirst = residentMiB();
                heapAfterFirst = heapInUseMiB();
            }
        }

        state.counters["rss_first_MiB"] = rssAfterFirst;
        state.counters["heap_first_MiB"] = heapAfterFirst - heapBefore;

        if (count > 1)
        {
            state.counters["rss_per_further_MiB"] = (residentMiB() - rssAfterFirst) / (count - 1);
            state.counters["heap_per_further_MiB"] = (heapInUseMiB() - heapAfterFirst) / (count - 1);
        }
    }
}
} // namespace

BENCHMARK (renderVoices)->ArgName ("notes")->Arg (0)->Arg (1)->Arg (8)->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (renderVoicesWithEffects)->ArgName ("notes")->Arg (16)->Unit (benchmark::kMicrosecond);
BENCHMARK (renderAtRate)->Apply ([] (auto* b) { hostSettings (b, { 0, 16 }); })->Unit (benchmark::kMicrosecond);
BENCHMARK (renderDefaultPatch)->Apply ([] (auto* b) { hostSettings (b, { 0, 1, 16 }); })->Unit (benchmark::kMicrosecond);
BENCHMARK (processorMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (instanceMemory)->ArgName ("instances")->Arg (4)->Iterations (1)->Unit (benchmark::kMillisecond);
