#include <benchmark/benchmark.h>

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PatchChangeLoads.h"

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
    every patch's tables were built before the first load measured (a pair
    that plays more waveforms than the process keeps built builds some of
    them again at every load).

    cold_playing_us: the same playing block, once per load, right after the
    caches were overwritten (coldBlock, left out of playing_us). The taking
    block runs two patches from memory that no recent block has touched,
    much of it just written by the restore, so this is what its ratio is to
    be read against. RestoreWhilePlayingBench measures the same loads with
    the audio on a thread of its own, in real time. */

namespace
{
using namespace yev::bench::host;

constexpr int releaseAfter = 30;  // 40 ms
constexpr int settledFrom = 10;
constexpr int coldBlock = 20;
constexpr int loadsMeasured = 24;

/** Writes over more memory than the caches hold. */
void evictCaches()
{
    static std::vector<char> junk ((size_t) 64 << 20);

    for (size_t i = 0; i < junk.size(); i += 64)
        junk[i] = (char) (junk[i] + 1);

    benchmark::DoNotOptimize (junk.data());
}

void patchChangeBlock (benchmark::State& state)
{
    const auto& pair = patchPairs[(size_t) state.range (0)];
    const bool held = state.range (1) != 0;
    auto [instance, patches] = makePairInstance (state, pair);

    if (instance == nullptr)
        return;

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

                if (b == coldBlock)
                    evictCaches();

                times.push_back (timedBlock (*instance, buffer, midi));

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

    reportMedianAndWorst (state, "take", takes, "_us");
    reportMedianAndWorst (state, "next", nexts, "_us");
    state.counters["playing_us"] = median (playing);
    state.counters["cold_playing_us"] = median (colds);
    reportMedianAndWorst (state, "ratio", ratios);
    state.SetLabel (juce::String (pair.from).toStdString() + " <-> " + pair.to + (held ? ", held" : ", released"));
}
} // namespace

BENCHMARK (patchChangeBlock)
    ->ArgNames ({ "pair", "held" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, numPatchPairs - 1, 1), { 1, 0 } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);
