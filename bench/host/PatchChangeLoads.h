#pragma once

#include <algorithm>
#include <array>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "../BenchChecks.h"
#include "HostBenchInstance.h"

/*  What the patch-change benchmarks share: the patch pairs a host switches
    between, the chord held through the loads, a load every 100 ms, and how
    a block's cost is taken (CPU time on the thread that runs it). */
namespace yev::bench::host
{
constexpr int blocksPerLoad = 75; // 100 ms at 48 kHz in 64-sample blocks

struct PatchPair
{
    const char* from;
    const char* to;
};

// Poly, poly into a bell, mono, legato, arpeggiated, grains and swirl, and
// a change of Voice Mode that cuts the held chord.
inline const PatchPair patchPairs[] = {
    { "Wind Choir", "Init" },         { "Wide Pad", "Glass Bell" },      { "Low Beam", "Round Sub" },
    { "Press Lead", "Horizon Line" }, { "Midnight Arp", "Reviri Rorode" }, { "Pollen Drift", "Sea Glass" },
    { "Wide Pad", "Plain Saw" },
};

constexpr int numPatchPairs = (int) std::size (patchPairs);

inline double threadMicroseconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1.0e6 + (double) now.tv_nsec * 1.0e-3;
}

inline double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

inline double worst (const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element (values.begin(), values.end());
}

/** A new instance (makeInstance) and what a host holds for the pair's
    two patches (from, to); a null instance after a failed check. */
struct PairInstance
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::array<juce::MemoryBlock, 2> patches;
};

inline PairInstance makePairInstance (benchmark::State& state, const PatchPair& pair)
{
    PairInstance made { makeInstance (state), {} };

    if (made.instance == nullptr)
        return made;

    made.patches = { factoryPatchState (pair.from), factoryPatchState (pair.to) };

    if (made.patches[0].isEmpty() || made.patches[1].isEmpty())
    {
        yev::bench::failCheck (state, "a factory patch of the pair is missing");
        made.instance.reset();
    }

    return made;
}

/** One block of the instance on a cleared buffer with the given MIDI: its
    CPU time on the calling thread, in microseconds. */
inline double timedBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    const auto start = threadMicroseconds();
    instance.processBlock (buffer, midi);
    const auto time = threadMicroseconds() - start;
    benchmark::DoNotOptimize (buffer.getReadPointer (0));
    return time;
}

/** Reports the values' median and worst as name_median<unit> and
    name_worst<unit>. */
inline void reportMedianAndWorst (benchmark::State& state, const std::string& name, const std::vector<double>& values,
                                  const std::string& unit = {})
{
    state.counters[name + "_median" + unit] = median (values);
    state.counters[name + "_worst" + unit] = worst (values);
}

/** The chord held through the loads, struck (on) or let go. */
inline juce::MidiBuffer chord (bool on)
{
    juce::MidiBuffer midi;

    for (const int note : { 48, 55, 60, 64 })
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);

    return midi;
}
} // namespace yev::bench::host
