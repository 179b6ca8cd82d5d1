/*
 * Empties the output folders of old WAVs, then renders and writes the assets as independent jobs
 * on several threads. generateAssets() collects one job per wavetable shape and one per noise
 * type, and runInParallel() works through the list. All folders are prepared before the first job
 * starts, so no job writes into a folder that is still being cleared.
 */
#include "AssetGenerator.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

#include "AssetLayout.h"
#include "NoiseTextures.h"
#include "WavFiles.h"
#include "WavetableShapes.h"

namespace assets
{
namespace
{
/** The four folders belong to the generator: stale WAVs of an older set would
    otherwise shift every waveform index after them. */
bool prepareFolder (const juce::File& folder)
{
    if (! folder.createDirectory())
        return false;

    for (const auto& stale : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
        if (! stale.deleteFile())
            return false;

    return true;
}

void runInParallel (const std::vector<std::function<bool()>>& jobs, std::atomic<bool>& allWritten)
{
    std::atomic<size_t> next { 0 };
    auto worker = [&]
    {
        // Each increment claims one index for one thread, so no job runs twice. A failed job
        // clears the flag but does not stop the others.
        for (size_t job = next++; job < jobs.size(); job = next++)
            if (! jobs[job]())
                allWritten = false;
    };

    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1.
    const auto threadCount = (size_t) std::clamp ((int) std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::thread> threads;

    // Counts from 1 because the calling thread works too: with 4 cores, 3 threads are started.
    for (size_t t = 1; t < threadCount; ++t)
        threads.emplace_back (worker);

    worker();

    for (auto& thread : threads)
        thread.join();
}
} // namespace

bool generateAssets (const juce::File& outputFolder)
{
    std::vector<std::function<bool()>> jobs;
    std::mutex reportLock;

    auto report = [&reportLock] (const juce::File& file, bool written)
    {
        if (! written)
        {
            const std::scoped_lock lock (reportLock);
            std::cerr << "could not write " << file.getFullPathName() << '\n';
        }

        return written;
    };

    for (const auto& bank : banks)
    {
        const auto folder = outputFolder.getChildFile (bank.folder);

        if (! prepareFolder (folder))
            return report (folder, false);

        for (const auto& shape : wavetableShapes (bank.folder))
            jobs.push_back ([=]
                            {
                                // The job runs after the loop has ended, so it holds copies of
                                // folder and shape. Its copy of report still refers to reportLock,
                                // which outlives the joined threads.
                                const auto file = folder.getChildFile (shape.fileName);
                                return report (file, writeMonoWav (file, renderTable (shape.frameAt, bank.framePeak), SampleFormat::float32));
                            });
    }

    const auto noise = outputFolder.getChildFile (noiseFolder);

    if (! prepareFolder (noise))
        return report (noise, false);

    for (int type = 0; type < (int) noiseFileNames.size(); ++type)
        jobs.push_back ([=]
                        {
                            const auto file = noise.getChildFile (noiseFileNames[(size_t) type]);
                            return report (file, writeMonoWav (file, noiseTexture (type), SampleFormat::int16));
                        });

    std::atomic<bool> allWritten { true };
    runInParallel (jobs, allWritten);
    return allWritten;
}
} // namespace assets
