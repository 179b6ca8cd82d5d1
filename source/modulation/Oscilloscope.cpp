#include "Oscilloscope.h"

#include <algorithm>
#include <cmath>

Oscilloscope::Oscilloscope()
    : maxima (new std::atomic<float>[(size_t) ringSize]),
      minima (new std::atomic<float>[(size_t) ringSize])
{
    clear();
}

void Oscilloscope::clear() noexcept
{
    for (int i = 0; i < ringSize; ++i)
    {
        maxima[(size_t) i].store (0.0f, std::memory_order_relaxed);
        minima[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }
}

void Oscilloscope::pushSample (float sample) noexcept
{
    runningMax = std::max (runningMax, sample);
    runningMin = std::min (runningMin, sample);

    const auto previous = sampleCounter.fetch_add (1);
    const auto samplesPerPair = 1 + (int) std::trunc (127.0f * zoom.load());

    if (previous >= samplesPerPair)
    {
        const auto index = writeIndex.load() & indexMask;
        maxima[(size_t) index].store (runningMax, std::memory_order_relaxed);
        minima[(size_t) index].store (runningMin, std::memory_order_relaxed);
        writeIndex.store ((index + 1) & indexMask, std::memory_order_release);

        sampleCounter.store (0);
        runningMax = -1000000.0f;
        runningMin = 1000000.0f;
    }
}

void Oscilloscope::pushSamples (const float* samples, int n) noexcept
{
    // As pushSample for each, with the counter and the zoom kept in locals:
    // only this thread writes the counter, and a zoom change landing within
    // one chunk is as good as one landing at its start. The samples up to
    // the next pair are taken as one stretch.
    auto counter = sampleCounter.load (std::memory_order_relaxed);
    const auto samplesPerPair = 1 + (int) std::trunc (127.0f * zoom.load());
    auto index = writeIndex.load (std::memory_order_relaxed) & indexMask;

    for (int i = 0; i < n;)
    {
        // The sample that finds the counter at samplesPerPair (or past it,
        // after a zoom change) completes the pair.
        const auto untilPair = std::max (0, samplesPerPair - counter) + 1;
        const auto length = std::min (untilPair, n - i);

        for (int k = i; k < i + length; ++k)
        {
            runningMax = std::max (runningMax, samples[k]);
            runningMin = std::min (runningMin, samples[k]);
        }

        i += length;

        if (length < untilPair)
        {
            counter += length;
            break;
        }

        maxima[(size_t) index].store (runningMax, std::memory_order_relaxed);
        minima[(size_t) index].store (runningMin, std::memory_order_relaxed);
        index = (index + 1) & indexMask;
        writeIndex.store (index, std::memory_order_release);

        counter = 0;
        runningMax = -1000000.0f;
        runningMin = 1000000.0f;
    }

    sampleCounter.store (counter, std::memory_order_relaxed);
}

void Oscilloscope::readSamples (float* maxOut, float* minOut, int n) const noexcept
{
    n = std::clamp (n, 0, ringSize);
    const auto end = writeIndex.load (std::memory_order_acquire);

    for (int i = 0; i < n; ++i)
    {
        const auto index = (end - n + i) & indexMask;
        maxOut[i] = maxima[(size_t) index].load (std::memory_order_relaxed);
        minOut[i] = minima[(size_t) index].load (std::memory_order_relaxed);
    }
}
