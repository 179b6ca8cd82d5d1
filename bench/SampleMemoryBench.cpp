#include <benchmark/benchmark.h>
#include "support/WavFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "BenchChecks.h"
#include "CPT/bvlCPTWriter.h"
#include "dsp/YEV_AudioSampleManager.h"
#include "support/TestFolders.h"

#include <malloc.h>

#include <cmath>

/*  What the sample memory costs: the heap it holds right after construction
    (three banks with their display frames, nothing decoded yet), what it
    holds once every bank has built its first table and the pool has decoded
    its first noise type (the state the synthesiser reaches while its voices
    are built), and the time of one table build on the message thread.

    The archive is a fixture of the shipped shapes: seven whole bank files
    (256 frames of 2048 float samples) per bank and nine 30 s noise files at
    48 kHz, 16 bit. Memory is the growth of the C heap (in-use bytes, mapped
    blocks included) across the measured step. */

namespace
{
constexpr int frameSize = Wavetable::frameSize;

using yev::test::wavBytes;

juce::MemoryBlock bankFile (int harmonic)
{
    std::vector<float> samples ((size_t) Wavetable::samplesPerFile);

    for (size_t n = 0; n < samples.size(); ++n)
    {
        const auto frame = (double) (n / frameSize) / 255.0;
        const auto phase = juce::MathConstants<double>::twoPi * (double) (n % frameSize) / frameSize;
        samples[n] = (float) ((1.0 - frame) * std::sin (phase) + frame * std::sin (harmonic * phase));
    }

    return wavBytes (samples, 32);
}

juce::MemoryBlock noiseFile (juce::uint32 seed)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> samples (48000 * 30);

    for (auto& s : samples)
        s = random.nextFloat() * 0.5f - 0.25f;

    return wavBytes (samples, 16);
}

/** The fixture archive, written once per process into the benchmark's own
    shared-data folder. */
void installArchive()
{
    static const bool installed = [] {
        brenvo::bvl::CPTWriter writer;
        writer.setEnciphered (true);

        for (auto* folder : { "OSCA", "OSCB", "MOD" })
            for (int i = 1; i <= 7; ++i)
                writer.addFile (juce::String (folder) + "/00" + juce::String (i) + " Wave " + juce::String (i) + ".wav", bankFile (i + 1));

        const char* noiseNames[] { "1 WHITE", "2 PINK", "3 BLUE", "4 SEA", "5 WIND", "6 WATER", "7 TAPE", "8 VINYL", "9 BIT" };

        for (juce::uint32 k = 0; k < 9; ++k)
            writer.addFile ("Noise Samples/" + juce::String (noiseNames[k]) + ".wav", noiseFile (k + 1));

        juce::String error;
        return writer.writeTo (YEV_AudioSampleManager::getSampleArchivePath(), error);
    }();

    if (! installed)
        throw std::runtime_error ("could not write the fixture archive");
}

size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void loadFirstSamples (YEV_AudioSampleManager& memory, TableRequest (&tables)[3], SampleRequest& noise)
{
    Wavetable* banks[] { &memory.getBankA(), &memory.getBankB(), &memory.getBankMod() };

    // The banks build tables once a prepare has told them the rate.
    for (auto* bank : banks)
        bank->setSampleRate (48000.0f);

    for (int b = 0; b < 3; ++b)
    {
        {
            const juce::SpinLock::ScopedLockType hold (tables[b].lock);
            tables[b].index = 0;
        }
        banks[b]->requestTable (tables[b]);
    }

    {
        const juce::SpinLock::ScopedLockType hold (noise.lock);
        noise.type = 0;
    }
    memory.getNoisePool().loadSample (noise);
}

constexpr double mebibyte = 1024.0 * 1024.0;
} // namespace

static void SampleMemoryAfterConstruction (benchmark::State& state)
{
    installArchive();
    double held = 0.0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto memory = std::make_unique<YEV_AudioSampleManager>();
        held = (double) (heapInUse() - before);
        benchmark::DoNotOptimize (memory.get());

        if (memory->getListOscA().size() != 7 || memory->getListNoise().size() != 9)
            yev::bench::failCheck (state, "fixture archive not listed");
    }

    state.counters["held_MiB"] = held / mebibyte;
}

static void SampleMemoryWithFirstTables (benchmark::State& state)
{
    installArchive();
    double held = 0.0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto memory = std::make_unique<YEV_AudioSampleManager>();
        TableRequest tables[3];
        SampleRequest noise;
        loadFirstSamples (*memory, tables, noise);
        held = (double) (heapInUse() - before);

        if (tables[0].getTable() == nullptr || noise.getSample() == nullptr)
            yev::bench::failCheck (state, "first samples not loaded");
    }

    state.counters["held_MiB"] = held / mebibyte;
}

/** One waveform change: decode from the archive and build the band-limited table. */
static void WavetableBuild (benchmark::State& state)
{
    installArchive();
    YEV_AudioSampleManager memory;
    TableRequest request;
    int index = 0;

    for (auto _ : state)
    {
        index = (index + 1) % 7;
        {
            const juce::SpinLock::ScopedLockType hold (request.lock);
            request.index = index;
        }
        memory.getBankA().requestTable (request);
        benchmark::DoNotOptimize (request.getTable().get());
    }
}

BENCHMARK (SampleMemoryAfterConstruction)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (SampleMemoryWithFirstTables)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (WavetableBuild)->Unit (benchmark::kMillisecond);
