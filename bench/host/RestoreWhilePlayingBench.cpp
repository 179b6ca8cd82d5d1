#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>
#include <sched.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PatchChangeLoads.h"

/*  Live patch changes as a real-time host makes them, through the built
    YEV.vst3: its audio thread calls processBlock every 1333 us (48 kHz,
    64-sample blocks) while its message thread restores one factory patch
    and then the other of a pair, a load every 100 ms, with a chord held
    throughout (held:1) or no key down (held:0). The restore runs beside the
    blocks, not between them, so some blocks run while it is under way. Each
    block's CPU time is taken on the audio thread.

    restore_blocks_*: how many blocks the audio thread ran while a restore
    was under way; window_*: each load's dearest block from the restore's
    start to the block after it returned (the block that takes the patch is
    among them: the ones before it play the old patch, and the ones after
    it the new one while the restore finishes); playing_us: the median
    block 30 to 70 blocks after a load; ratio_*: each load's window block
    over its playing block; quiet_ratio_*: the same for as many blocks in a
    row from the 30th after the load, where nothing is restored (what the
    dearest of that many blocks comes to on the machine alone);
    into_first_* and into_second_*: the medians of the loads of the pair's
    first patch and of its second apart
    (a load into the lighter patch also plays the heavier one's fade), with
    ratio_to_both, the window block over the new patch's and the old one's
    playing blocks together; blocks_over_333_*: blocks dearer than a quarter
    of the block period inside those windows and outside them, per 1000
    blocks. Both patches' tables were built before the first load; a pair
    that plays more waveforms than the process keeps built (Wide Pad and
    Glass Bell, Midnight Arp and Reviri Rorode) builds some of them again at
    every load, as it would in a host.

    YEV_AUDIO_CORE=n gives the audio thread core n to itself, as a host's
    audio thread on a core of its own: the instance and its threads are made
    on the other cores of the process (e.g. taskset -c 4-7 with
    YEV_AUDIO_CORE=7). */

namespace
{
using namespace yev::bench::host;

constexpr int loadsMeasured = 40;
constexpr int playingFrom = 30, playingTo = 70;
constexpr auto blockPeriod = std::chrono::microseconds (1333);

/** The core of YEV_AUDIO_CORE, if set: kept from the threads made while
    this lives (the instance's among them), and given to the audio thread. */
class AudioCore
{
public:
    AudioCore()
    {
        if (const char* core = std::getenv ("YEV_AUDIO_CORE"))
            audioCore = std::atoi (core);

        if (audioCore < 0 || pthread_getaffinity_np (pthread_self(), sizeof (before), &before) != 0)
        {
            audioCore = -1;
            return;
        }

        auto others = before;
        CPU_CLR (audioCore, &others);
        pthread_setaffinity_np (pthread_self(), sizeof (others), &others);
    }

    ~AudioCore()
    {
        if (audioCore >= 0)
            pthread_setaffinity_np (pthread_self(), sizeof (before), &before);
    }

    /** On the audio thread. */
    void enter() const
    {
        if (audioCore < 0)
            return;

        cpu_set_t set;
        CPU_ZERO (&set);
        CPU_SET (audioCore, &set);
        pthread_setaffinity_np (pthread_self(), sizeof (set), &set);
    }

private:
    int audioCore = -1;
    cpu_set_t before {};
};

void restoreWhilePlaying (benchmark::State& state)
{
    const auto& pair = patchPairs[(size_t) state.range (0)];
    const bool held = state.range (1) != 0;
    const AudioCore audioCore;
    auto made = makePairInstance (state, pair);
    auto& instance = made.instance;
    const auto& patches = made.patches;

    if (instance == nullptr)
        return;

    auto* messageManager = juce::MessageManager::getInstance();

    // Both patches' tables are built, and the first patch sounds, before
    // the audio starts.
    for (int i = 0; i < 3; ++i)
    {
        const auto& patch = patches[i % 2 == 0 ? 1 : 0];
        instance->setStateInformation (patch.getData(), (int) patch.getSize());
        messageManager->runDispatchLoopUntil (300);
    }

    const int totalBlocks = (loadsMeasured + 1) * blocksPerLoad;
    std::vector<double> blockTimes ((size_t) totalBlocks);
    std::atomic<int> blocksDone { 0 };
    std::vector<std::pair<int, int>> restores; // first block during it, first block after it

    auto audio = [&]
    {
        juce::AudioBuffer<float> buffer (2, hostBlock);
        juce::MidiBuffer midi;
        auto due = std::chrono::steady_clock::now();

        audioCore.enter();

        for (int b = 0; b < totalBlocks; ++b)
        {
            midi.clear();

            if (b == 0 && held)
                midi = chord (true);

            blockTimes[(size_t) b] = timedBlock (*instance, buffer, midi);
            blocksDone.store (b + 1, std::memory_order_release);

            due += blockPeriod;
            std::this_thread::sleep_until (due);
        }
    };

    for (auto _ : state)
    {
        std::thread audioThread (audio);

        for (int load = 1; load <= loadsMeasured; ++load)
        {
            while (blocksDone.load (std::memory_order_acquire) < load * blocksPerLoad)
                messageManager->runDispatchLoopUntil (1);

            const auto first = blocksDone.load (std::memory_order_acquire);
            const auto& patch = patches[load % 2];
            instance->setStateInformation (patch.getData(), (int) patch.getSize());
            restores.emplace_back (first, blocksDone.load (std::memory_order_acquire));
        }

        audioThread.join();
    }

    std::vector<double> windows, playing, ratios, quietRatios, restoreBlocks;
    std::vector<bool> inWindow ((size_t) totalBlocks, false);

    for (const auto& [first, after] : restores)
    {
        double window = 0.0;

        for (int b = first; b <= std::min (after, totalBlocks - 1); ++b)
        {
            window = std::max (window, blockTimes[(size_t) b]);
            inWindow[(size_t) b] = true;
        }

        const auto settledEnd = std::min (first + playingTo, totalBlocks);
        const auto settledFrom = std::min (first + playingFrom, settledEnd);
        const auto settled = median ({ blockTimes.begin() + settledFrom, blockTimes.begin() + settledEnd });

        // As many blocks as the window, from the same stretch: no restore runs there.
        const auto quietEnd = std::min (settledFrom + (after - first + 1), settledEnd);
        const auto quiet = quietEnd > settledFrom ? *std::max_element (blockTimes.begin() + settledFrom, blockTimes.begin() + quietEnd) : 0.0;

        windows.push_back (window);
        playing.push_back (settled);
        ratios.push_back (settled > 0.0 ? window / settled : 0.0);
        quietRatios.push_back (settled > 0.0 ? quiet / settled : 0.0);
        restoreBlocks.push_back (after - first);
    }

    int overInside = 0, overOutside = 0, inside = 0;

    for (int b = blocksPerLoad; b < totalBlocks; ++b)
    {
        const bool over = blockTimes[(size_t) b] > 333.0;
        inside += inWindow[(size_t) b] ? 1 : 0;
        (inWindow[(size_t) b] ? overInside : overOutside) += over ? 1 : 0;
    }

    const auto outside = totalBlocks - blocksPerLoad - inside;
    reportMedianAndWorst (state, "restore_blocks", restoreBlocks);
    reportMedianAndWorst (state, "window", windows, "_us");
    state.counters["playing_us"] = median (playing);
    reportMedianAndWorst (state, "ratio", ratios);
    reportMedianAndWorst (state, "quiet_ratio", quietRatios);

    // The first load is of the pair's second patch, and they alternate.
    for (const auto& [name, firstLoad] : { std::pair { "into_first", size_t { 1 } }, std::pair { "into_second", size_t { 0 } } })
    {
        std::vector<double> intoWindows, intoPlaying, intoRatios, ratiosToBoth;

        for (auto i = firstLoad; i < windows.size(); i += 2)
        {
            intoWindows.push_back (windows[i]);
            intoPlaying.push_back (playing[i]);
            intoRatios.push_back (ratios[i]);

            // The taking block plays the new patch and the old one's fade:
            // its cost over the two patches' playing blocks together.
            if (i > 0 && playing[i] + playing[i - 1] > 0.0)
                ratiosToBoth.push_back (windows[i] / (playing[i] + playing[i - 1]));
        }

        const std::string prefix = name;
        state.counters[prefix + "_window_us"] = median (intoWindows);
        state.counters[prefix + "_playing_us"] = median (intoPlaying);
        state.counters[prefix + "_ratio"] = median (intoRatios);
        state.counters[prefix + "_ratio_to_both"] = median (ratiosToBoth);
    }

    state.counters["blocks_over_333_in_restores_per_1000"] = inside > 0 ? 1000.0 * overInside / inside : 0.0;
    state.counters["blocks_over_333_elsewhere_per_1000"] = outside > 0 ? 1000.0 * overOutside / outside : 0.0;
    state.SetLabel (juce::String (pair.from).toStdString() + " <-> " + pair.to + (held ? ", held" : ", no keys"));
}
} // namespace

BENCHMARK (restoreWhilePlaying)
    ->ArgNames ({ "pair", "held" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, numPatchPairs - 1, 1), { 1, 0 } })
    ->Iterations (1)
    ->UseRealTime()
    ->Unit (benchmark::kMillisecond);
