#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "../BenchChecks.h"
#include "HostBenchInstance.h"

/*  What a live patch change costs the audio thread, through the built
    YEV.vst3 as a host runs it (48 kHz, 64-sample blocks): a host restores
    one factory patch and then the other of a pair, a load every 100 ms,
    with a chord held through the loads ("held") or struck after each load
    and released 40 ms later, so that its tails still sound at the next
    load ("released"). Each block's CPU time is taken on the calling thread.

    take_*: the block that takes the patch; next_*: the block after it;
    playing_us: the median block of the same patch playing the same notes
    (the chord held, from 10 blocks after the load); ratio_*: each load's
    taking block over its patch's playing block. A block lasts 1333 us;
    the aim is a taking block within 4 times a playing one and never above
    333 us. The message loop runs between the loads, as a host's would;
    every patch's tables were built before the first load measured.

    cold_playing_us: the same playing block, once per load, right after the
    caches were overwritten (coldBlock, left out of playing_us). The taking
    block runs two patches from memory the restore has pushed out of the
    cache, so this is what its ratio is to be read against. */

namespace
{
using namespace yev::bench::host;

constexpr int blocksPerLoad = 75; // 100 ms
constexpr int releaseAfter = 30;  // 40 ms
constexpr int settledFrom = 10;
constexpr int coldBlock = 20;
constexpr int loadsMeasured = 24;

struct PatchPair
{
    const char* from;
    const char* to;
};

// Poly, poly into a bell, mono, legato, arpeggiated, grains and swirl, and
// a change of Voice Mode that cuts the held chord.
const PatchPair pairs[] = {
    { "Wind Choir", "Init" },      { "Wide Pad", "Glass Bell" },      { "Low Beam", "Round Sub" },
    { "Press Lead", "Horizon Line" }, { "Midnight Arp", "Reviri Rorode" }, { "Pollen Drift", "Sea Glass" },
    { "Wide Pad", "Plain Saw" },
};

double threadMicroseconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec * 1.0e-3;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

/** Writes over more memory than the caches hold. */
void evictCaches()
{
    static std::vector<char> junk ((size_t) 64 << 20);

    for (size_t i = 0; i < junk.size(); i += 64)
        junk[i] = (char) (junk[i] + 1);

    benchmark::DoNotOptimize (junk.data());
}

juce::MidiBuffer chord (bool on)
{
    juce::MidiBuffer midi;

    for (const int note : { 48, 55, 60, 64 })
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);

    return midi;
}

void patchChangeBlock (benchmark::State& state)
{
    const auto& pair = pairs[(size_t) state.range (0)];
    const bool held = state.range (1) != 0;
    auto instance = makeInstance (state);

    if (instance == nullptr)
        return;

    const juce::MemoryBlock patches[] = { factoryPatchState (pair.from), factoryPatchState (pair.to) };

    if (patches[0].isEmpty() || patches[1].isEmpty())
    {
        yev::bench::failCheck (state, "a factory patch of the pair is missing");
        return;
    }

    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;
    std::vector<double> takes, nexts, playing, colds, ratios;

    // The first loads build the pair's tables and are not measured.
    const int warmUp = 4;

    for (auto _ : state)
    {
        for (int load = 0; load < warmUp + loadsMeasured; ++load)
        {
            const auto& patch = patches[load % 2];
            instance->setStateInformation (patch.getData(), (int) patch.getSize());
            std::vector<double> times;

            for (int b = 0; b < blocksPerLoad; ++b)
            {
                midi.clear();

                if (held ? load == 0 && b == 0 : b == 0)
                    midi = chord (true);
                else if (! held && b == releaseAfter)
                    midi = chord (false);

                buffer.clear();

                if (b == coldBlock)
                    evictCaches();

                const auto start = threadMicroseconds();
                instance->processBlock (buffer, midi);
                times.push_back (threadMicroseconds() - start);
                benchmark::DoNotOptimize (buffer.getReadPointer (0));

                if (load < warmUp && b == 0)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

            if (load < warmUp)
                continue;

            std::vector<double> settledTimes (times.begin() + settledFrom, times.begin() + (held ? blocksPerLoad : releaseAfter));
            settledTimes.erase (settledTimes.begin() + (coldBlock - settledFrom));
            const auto settled = median (settledTimes);
            takes.push_back (times[0]);
            nexts.push_back (times[1]);
            playing.push_back (settled);
            colds.push_back (times[coldBlock]);
            ratios.push_back (times[0] / settled);
        }
    }

    state.counters["take_median_us"] = median (takes);
    state.counters["take_worst_us"] = *std::max_element (takes.begin(), takes.end());
    state.counters["next_median_us"] = median (nexts);
    state.counters["next_worst_us"] = *std::max_element (nexts.begin(), nexts.end());
    state.counters["playing_us"] = median (playing);
    state.counters["cold_playing_us"] = median (colds);
    state.counters["ratio_median"] = median (ratios);
    state.counters["ratio_worst"] = *std::max_element (ratios.begin(), ratios.end());
    state.SetLabel (juce::String (pair.from).toStdString() + " <-> " + pair.to + (held ? ", held" : ", released"));
}
} // namespace

BENCHMARK (patchChangeBlock)
    ->ArgNames ({ "pair", "held" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, (int) std::size (pairs) - 1, 1), { 1, 0 } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
