#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/DiffusionReverb.h"
#include "dsp/Random15.h"
#include "dsp/Space.h"

/*  Space's three stages alone, per 64-sample sub-block of 48 kHz noise: the
    grain loop of one channel (the count of grains from the argument), the
    swirl on both channels fully in, and one channel's diffusion reverb and
    both channels' side by side. Then an idle swirl's sweeps over a silent
    sub-block, caught up late (argument 1) or stepped in full (0), and what
    waking after a long rest costs. */

namespace
{
constexpr int subBlock = 64;
constexpr float sampleRate = 48000.0f;

juce::AudioBuffer<float> noiseBlocks (int numChannels)
{
    juce::Random random (1);
    juce::AudioBuffer<float> noise (numChannels, subBlock * 16);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);

    return noise;
}

void spaceGrains (benchmark::State& state)
{
    Random15 random;
    Space::GrainEngine engine;
    engine.prepare (sampleRate, random);

    const auto noise = noiseBlocks (1);
    std::vector<float> output (subBlock);
    int position = 0;

    for (auto _ : state)
    {
        engine.process (noise.getReadPointer (0, position), (int) state.range (0), 0.5f, false, 0.5f,
                        output.data(), 0, subBlock);
        benchmark::DoNotOptimize (output.data());
        position = (position + subBlock) % noise.getNumSamples();
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
}

void prepareSwirl (Space::Swirl& swirl)
{
    swirl.prepare (sampleRate);
    swirl.setMaximumBlockSize (subBlock);
    swirl.setRate (0.5f);
    swirl.setDirection (false);
    swirl.depth = 1.0f;
}

void spaceSwirl (benchmark::State& state)
{
    Space::Swirl swirl;
    prepareSwirl (swirl);

    const auto noise = noiseBlocks (2);
    juce::AudioBuffer<float> buffer (2, subBlock);
    int position = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, position, subBlock);

        swirl.process (buffer, 2, 0, subBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position = (position + subBlock) % noise.getNumSamples();
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
}

void spaceSwirlResting (benchmark::State& state)
{
    Space::Swirl swirl;
    prepareSwirl (swirl);
    swirl.setSweepCatchesUp (state.range (0) != 0);

    for (auto _ : state)
    {
        swirl.skipSilence (subBlock);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
}

/** A second of rest in sub-blocks (not timed), then the sub-block that
    wakes the swirl: its catch-up and its sound. */
void spaceSwirlWaking (benchmark::State& state)
{
    Space::Swirl swirl;
    prepareSwirl (swirl);

    const auto noise = noiseBlocks (2);
    juce::AudioBuffer<float> buffer (2, subBlock);

    for (auto _ : state)
    {
        state.PauseTiming();

        for (int i = 0; i < (int) sampleRate / subBlock; ++i)
            swirl.skipSilence (subBlock);

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, 0, subBlock);

        state.ResumeTiming();
        swirl.process (buffer, 2, 0, subBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
}

/** The diffusion reverbs of the channels (their dither started apart, as
    Space starts them) on numChannels channels of noise, processed in
    place by process (reverbs, buffer) each sub-block. */
template <class Process>
void runReverbs (benchmark::State& state, int numChannels, Process&& process)
{
    std::vector<std::unique_ptr<plugin::dsp::DiffusionReverb>> reverbs;

    for (int c = 0; c < numChannels; ++c)
    {
        auto& reverb = *reverbs.emplace_back (std::make_unique<plugin::dsp::DiffusionReverb>());
        reverb.setRandomSeed ((std::uint32_t) c + 1);
        reverb.setSampleRate (sampleRate);
        reverb.setDiffusion (0.7f);
    }

    const auto noise = noiseBlocks (numChannels);
    juce::AudioBuffer<float> buffer (numChannels, subBlock);
    int position = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < numChannels; ++c)
            buffer.copyFrom (c, 0, noise, c, position, subBlock);

        process (reverbs, buffer);

        for (int c = 0; c < numChannels; ++c)
            benchmark::DoNotOptimize (buffer.getReadPointer (c));

        position = (position + subBlock) % noise.getNumSamples();
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
}

void spaceReverb (benchmark::State& state)
{
    runReverbs (state, 1, [] (auto& reverbs, auto& buffer) { reverbs[0]->process (buffer, 0, 0, subBlock); });
}

/** Both channels' reverbs side by side, as Space runs them on a stereo block. */
void spaceReverbPair (benchmark::State& state)
{
    runReverbs (state, 2,
                [] (auto& reverbs, auto& buffer)
                { plugin::dsp::DiffusionReverb::processPair (*reverbs[0], *reverbs[1], buffer, 0, subBlock); });
}
} // namespace

BENCHMARK (spaceGrains)->ArgName ("grains")->Arg (8)->Arg (64);
BENCHMARK (spaceSwirl);
BENCHMARK (spaceSwirlResting)->ArgName ("catchesUp")->Arg (0)->Arg (1);
BENCHMARK (spaceSwirlWaking);
BENCHMARK (spaceReverb);
BENCHMARK (spaceReverbPair);
