#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "dsp/FilterA.h"
#include "dsp/FilterBSection.h"
#include "dsp/LaneKernels.h"
#include "dsp/Synth.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

/*  The voice stages one at a time, for 1, 4 or 8 voices per 64-sample
    sub-block at 48 kHz on white noise. Stages that run in vector lanes run
    the voices as one group (lanes = voices); the others run the voices one
    after another. items_per_second counts voice-samples, so the figures of
    one stage compare directly: a stage in lanes gets cheaper per voice as
    the group grows. A voice count above the processor's lane count is
    skipped. */

namespace
{
namespace IDs = ParameterIDs;

constexpr double rate = 48000.0;
constexpr int subBlock = 64;
constexpr int chunk = 32;

/** A prepared processor whose first voices hold notes, with every stage
    at work, and a noise sub-block for each voice. */
struct StageRig
{
    explicit StageRig (int numVoicesToUse) : numVoices (numVoicesToUse)
    {
        auto& tree = harness.processor().getParameters().getValueTreeState();
        const auto set = [&tree] (const juce::String& id, float value) { yev::test::setPlainValue (tree, id, value); };

        set (IDs::oscAGain, 0.7f);
        set (IDs::oscBGain, 0.7f);
        set (IDs::modOscGain, 0.3f);
        set (IDs::noiseOscGain, 0.2f);
        set (IDs::Osc::prefixA + IDs::Osc::fm, 0.4f);
        set (IDs::Osc::prefixB + IDs::Osc::shapeMod, 0.5f);

        harness.prepare (rate, subBlock);
        harness.useSineWavetables();

        // Let the parameter streams settle on the new values.
        juce::AudioBuffer<float> block (2, subBlock);
        juce::MidiBuffer midi;
        for (int i = 0; i < 400; ++i)
        {
            block.clear();
            harness.processBlock (block, midi);
        }

        juce::Random random (1);
        noise.setSize (1, subBlock);
        modTap.resize ((size_t) subBlock);
        for (int i = 0; i < subBlock; ++i)
        {
            noise.setSample (0, i, random.nextFloat() * 2.0f - 1.0f);
            modTap[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
        }

        for (int v = 0; v < numVoices; ++v)
        {
            auto* voice = harness.processor().getSynth().getSynthVoice (v);
            voices.push_back (voice);
            buffers.emplace_back (2, subBlock);
            voice->getGeneratorStage().setNote (40 + 3 * v, false);

            auto& filterStage = voice->getFilterStage();
            filterStage.getGainStage().setGain (2.0f);

            auto& filterA = filterStage.getFilterA();
            for (int n = 0; n < FilterA::numBands; ++n)
            {
                filterA.getBand (n).setCutoff (0.15f + 0.15f * (float) n);
                filterA.getBand (n).setQ (1.0f);
                filterA.getBand (n).setGain (1.4f);
            }

        }

        filterB.resize ((size_t) (2 * numVoices));

        for (auto& section : filterB)
        {
            section.prepare ((float) rate);
            section.setFrequency (0.5f);
            section.setResonance (0.4f);
            section.setFmAmount (0.5f);
            section.setModSource (modTap.data());
        }
    }

    void fillWithNoise()
    {
        for (auto& buffer : buffers)
        {
            buffer.copyFrom (0, 0, noise, 0, 0, subBlock);
            buffer.copyFrom (1, 0, noise, 0, 0, subBlock);
        }
    }

    void finish (benchmark::State& state) const
    {
        state.SetItemsProcessed (state.iterations() * subBlock * numVoices);
        state.counters["voices"] = numVoices;
    }

    yev::test::ProcessorHarness harness;
    int numVoices;
    std::vector<plugin::dsp::Voice*> voices;
    std::vector<juce::AudioBuffer<float>> buffers;
    std::vector<FilterBSection> filterB;
    juce::AudioBuffer<float> noise;
    std::vector<float> modTap;
};

bool laneCountSupported (benchmark::State& state)
{
    if (state.range (0) <= plugin::dsp::lanes::maxLaneCount())
        return true;

    state.SkipWithError ("more voices than this processor has lanes");
    return false;
}

void gainStageInLanes (benchmark::State& state)
{
    if (! laneCountSupported (state))
        return;

    StageRig rig ((int) state.range (0));
    std::vector<GainStage::Lane> lanes;
    for (int v = 0; v < rig.numVoices; ++v)
        lanes.push_back ({ &rig.voices[(size_t) v]->getFilterStage().getGainStage(), &rig.buffers[(size_t) v], 2 });

    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        rig.fillWithNoise();

        for (int start = 0; start < subBlock; start += chunk)
            GainStage::processLanes (lanes.data(), rig.numVoices, start, chunk);

        benchmark::DoNotOptimize (rig.buffers.front().getReadPointer (0));
    }

    rig.finish (state);
}

/** The five bands, four boosting through the saturator and one cutting. */
void filterAInLanes (benchmark::State& state)
{
    if (! laneCountSupported (state))
        return;

    StageRig rig ((int) state.range (0));
    std::vector<FilterA::Lane> lanes;
    for (int v = 0; v < rig.numVoices; ++v)
    {
        auto& filter = rig.voices[(size_t) v]->getFilterStage().getFilterA();
        filter.getBand (1).setGain (0.7f);
        lanes.push_back ({ &filter, &rig.buffers[(size_t) v], true });
    }

    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        rig.fillWithNoise();

        for (int start = 0; start < subBlock; start += chunk)
            FilterA::processLanes (lanes.data(), rig.numVoices, start, chunk);

        benchmark::DoNotOptimize (rig.buffers.front().getReadPointer (0));
    }

    rig.finish (state);
}

/** Four poles with the cutoff moved by a modulator at audio rate. */
void filterBInLanes (benchmark::State& state)
{
    if (! laneCountSupported (state))
        return;

    StageRig rig ((int) state.range (0));
    std::vector<FilterBSection::Coefficients> coefficients ((size_t) rig.numVoices);
    std::vector<FilterBSection::Lane> lanes ((size_t) rig.numVoices);
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        rig.fillWithNoise();

        for (int start = 0; start < subBlock; start += chunk)
        {
            // As the filter stage runs it: one set of coefficients (in lanes
            // over the samples) for both sections of a voice, then the
            // voices together.
            for (int v = 0; v < rig.numVoices; ++v)
            {
                auto& first = rig.filterB[(size_t) (2 * v)];
                first.computeCoefficients (coefficients[(size_t) v], start, chunk);
                lanes[(size_t) v] = { &first, &rig.filterB[(size_t) (2 * v + 1)],
                                      rig.buffers[(size_t) v].getWritePointer (0), &coefficients[(size_t) v] };
            }

            FilterBSection::processLanes (lanes.data(), rig.numVoices, start, chunk);
        }

        benchmark::DoNotOptimize (rig.buffers.front().getReadPointer (0));
    }

    rig.finish (state);
}

/** Osc A, Osc B, the Mod Osc and noise: the whole generator stage. */
void oscillators (benchmark::State& state)
{
    StageRig rig ((int) state.range (0));
    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        for (int v = 0; v < rig.numVoices; ++v)
        {
            auto& buffer = rig.buffers[(size_t) v];
            buffer.clear();
            rig.voices[(size_t) v]->getGeneratorStage().process (buffer, 2, 0, subBlock);
        }

        benchmark::DoNotOptimize (rig.buffers.front().getReadPointer (0));
    }

    rig.finish (state);
}
/** The noise oscillator alone, as the generator stage runs it: its sample
    lock taken once per 32-sample chunk, the chunk rendered in one call. */
void noiseOscillator (benchmark::State& state)
{
    StageRig rig ((int) state.range (0));

    for (auto _ : state)
    {
        for (int v = 0; v < rig.numVoices; ++v)
        {
            auto& noise = rig.voices[(size_t) v]->getGeneratorStage().getNoise();
            auto* out = rig.buffers[(size_t) v].getWritePointer (0);

            for (int start = 0; start < subBlock; start += chunk)
            {
                noise.beginChunk();
                noise.render (out + start, chunk);
                noise.endChunk();
            }
        }

        benchmark::DoNotOptimize (rig.buffers.front().getReadPointer (0));
    }

    rig.finish (state);
}
} // namespace

BENCHMARK (gainStageInLanes)->ArgName ("voices")->Arg (1)->Arg (4)->Arg (8);
BENCHMARK (filterAInLanes)->ArgName ("voices")->Arg (1)->Arg (4)->Arg (8);
BENCHMARK (filterBInLanes)->ArgName ("voices")->Arg (1)->Arg (4)->Arg (8);
BENCHMARK (oscillators)->ArgName ("voices")->Arg (1)->Arg (4)->Arg (8);
BENCHMARK (noiseOscillator)->ArgName ("voices")->Arg (1)->Arg (4)->Arg (8);
