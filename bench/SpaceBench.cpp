#include <benchmark/benchmark.h>

#include "dsp/DiffusionReverb.h"
#include "dsp/Random15.h"
#include "dsp/Space.h"

/*  Space's three stages alone, per 64-sample sub-block of 48 kHz noise: the
    grain loop of one channel (the count of grains from the argument), the
    swirl on both channels fully in, and one channel's diffusion reverb. */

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

void spaceSwirl (benchmark::State& state)
{
    Space::Swirl swirl;
    swirl.prepare (sampleRate);
    swirl.setMaximumBlockSize (subBlock);
    swirl.setRate (0.5f);
    swirl.setDirection (false);
    swirl.depth = 1.0f;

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

void spaceReverb (benchmark::State& state)
{
    auto reverb = std::make_unique<plugin::dsp::DiffusionReverb>();
    reverb->setSampleRate (sampleRate);
    reverb->setDiffusion (0.7f);

    const auto noise = noiseBlocks (1);
    juce::AudioBuffer<float> buffer (1, subBlock);
    int position = 0;

    for (auto _ : state)
    {
        buffer.copyFrom (0, 0, noise, 0, position, subBlock);
        reverb->process (buffer, 0, 0, subBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position = (position + subBlock) % noise.getNumSamples();
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
}

/** Both channels' reverbs, as Space runs them on a stereo block. */
void spaceReverbPair (benchmark::State& state)
{
    auto left = std::make_unique<plugin::dsp::DiffusionReverb>();
    auto right = std::make_unique<plugin::dsp::DiffusionReverb>();
    right->setRandomSeed (2);

    for (auto* reverb : { left.get(), right.get() })
    {
        reverb->setSampleRate (sampleRate);
        reverb->setDiffusion (0.7f);
    }

    const auto noise = noiseBlocks (2);
    juce::AudioBuffer<float> buffer (2, subBlock);
    int position = 0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, position, subBlock);

        plugin::dsp::DiffusionReverb::processPair (*left, *right, buffer, 0, subBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
        position = (position + subBlock) % noise.getNumSamples();
    }

    state.SetItemsProcessed (state.iterations() * subBlock);
}
} // namespace

BENCHMARK (spaceGrains)->ArgName ("grains")->Arg (8)->Arg (64);
BENCHMARK (spaceSwirl);
BENCHMARK (spaceReverb);
BENCHMARK (spaceReverbPair);
