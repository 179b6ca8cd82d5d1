#include <benchmark/benchmark.h>

#include "dsp/ReferenceCountedMipMapTable.h"
#include "dsp/Wavetable.h"
#include "dsp/WavetableFFT.h"

#include <cmath>
#include <vector>

/*  One wavetable's band-limited levels: 22 levels x 256 frames (at 48 kHz
    20 of them stored, two repeating the level below), 5,120 inverse
    transforms of 2,048 points run 4 to 16 frames side by side in vector
    lanes, and 40 MiB written, on the build's threads (BuildThreads), timed
    on the wall clock. A patch load is heard
    as soon as its tables are built, so this is the number to keep well
    under 150 ms (Release build).

    The second case runs the same 5,632 inverse transforms through the
    framework's own FFT (without a vendor library), which the builds used
    before, to show what the fast transform buys. */

namespace
{
constexpr int numFrames = ReferenceCountedMipMapTable::numFrames;
constexpr int tableSize = ReferenceCountedMipMapTable::tableSize;
constexpr int stride = Wavetable::frameBlockSize;

/** The spectra of a saw morphing into a square across the frames, in the
    bank's frame-block layout: every harmonic present, so every level keeps
    its whole band. */
const std::vector<float>& frameSpectra()
{
    static const std::vector<float> spectra = [] {
        std::vector<float> blocks ((size_t) numFrames * stride, 0.0f);
        std::vector<float> transform ((size_t) tableSize * 2);

        for (int f = 0; f < numFrames; ++f)
        {
            const auto morph = (double) f / (numFrames - 1);
            std::fill (transform.begin(), transform.end(), 0.0f);

            for (int n = 0; n < tableSize; ++n)
            {
                const auto x = (double) n / tableSize;
                const auto saw = 2.0 * x - 1.0;
                const auto square = x < 0.5 ? 1.0 : -1.0;
                transform[(size_t) n] = (float) ((1.0 - morph) * saw + morph * square);
            }

            getSharedWavetableFFT().performRealOnlyForwardTransform (transform.data(), true);
            std::copy (transform.begin(), transform.begin() + Wavetable::frameSpectrumSize,
                       blocks.begin() + (std::ptrdiff_t) ((size_t) f * stride));
        }

        return blocks;
    }();

    return spectra;
}
} // namespace

static void TableLevelsBuild (benchmark::State& state)
{
    const auto& spectra = frameSpectra();

    for (auto _ : state)
    {
        auto table = ReferenceCountedMipMapTable::createBuilt (spectra.data(), (size_t) stride, 48000.0f);
        benchmark::DoNotOptimize (table->getTable (0, 0));
        table = nullptr;
        TableMemoryPool::get().releaseSpare();
    }

    state.counters["target_ms"] = 150.0;
}

/** The same build into the memory of the table built before it, as a
    build does when the process keeps a spare table's memory
    (TableMemoryPool): no new pages to fault in and clear. The first case
    lets each table's memory go back to the system instead. */
static void TableLevelsBuildIntoReusedMemory (benchmark::State& state)
{
    const auto& spectra = frameSpectra();
    auto table = ReferenceCountedMipMapTable::createBuilt (spectra.data(), (size_t) stride, 48000.0f);

    for (auto _ : state)
    {
        table = nullptr;
        table = ReferenceCountedMipMapTable::createBuilt (spectra.data(), (size_t) stride, 48000.0f);
        benchmark::DoNotOptimize (table->getTable (0, 0));
    }

    table = nullptr;
}

static void TableLevelsBuildWithFrameworkFFT (benchmark::State& state)
{
    const auto& spectra = frameSpectra();
    const auto& fft = getSharedWavetableFFT();
    std::vector<float> work ((size_t) tableSize * 2);
    std::vector<float> samples ((size_t) ReferenceCountedMipMapTable::numTableSamples);

    for (auto _ : state)
    {
        for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
        {
            const auto kept = (size_t) juce::jmin (ReferenceCountedMipMapTable::numBins,
                                                   ReferenceCountedMipMapTable::getFirstClearedBin (
                                                       48000.0f, ReferenceCountedMipMapTable::getLevelFundamental (level)));

            for (int f = 0; f < numFrames; ++f)
            {
                const float* spectrum = spectra.data() + (size_t) f * stride;
                std::copy (spectrum, spectrum + kept * 2, work.begin());
                std::fill (work.begin() + (std::ptrdiff_t) kept * 2, work.end(), 0.0f);
                fft.performRealOnlyInverseTransform (work.data());
                std::copy (work.begin(), work.begin() + tableSize,
                           samples.begin() + ((std::ptrdiff_t) level * numFrames + f) * tableSize);
            }
        }

        benchmark::DoNotOptimize (samples.data());
    }
}

BENCHMARK (TableLevelsBuild)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (TableLevelsBuildIntoReusedMemory)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK (TableLevelsBuildWithFrameworkFFT)->Unit (benchmark::kMillisecond);
