#include "Oscilloscope.h"

#include <algorithm>
#include <array>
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

void Oscilloscope::restart() noexcept
{
    // The write index stays where it is: a view counts the pairs that arrive
    // by its movement.
    clear();
    sampleCounter.store (0, std::memory_order_relaxed);
    runningMax = -1.0f;
    runningMin = 1.0f;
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

        // Four running extremes side by side, so the comparisons do not wait
        // on one another; the extremes of a stretch do not depend on order.
        std::array<float, 4> highs { runningMax, runningMax, runningMax, runningMax };
        std::array<float, 4> lows { runningMin, runningMin, runningMin, runningMin };
        const auto stretchEnd = i + length;
        auto k = i;

        for (; k + 4 <= stretchEnd; k += 4)
        {
            for (size_t lane = 0; lane < 4; ++lane)
            {
                highs[lane] = std::max (highs[lane], samples[k + (int) lane]);
                lows[lane] = std::min (lows[lane], samples[k + (int) lane]);
            }
        }

        for (; k < stretchEnd; ++k)
        {
            highs[0] = std::max (highs[0], samples[k]);
            lows[0] = std::min (lows[0], samples[k]);
        }

        runningMax = std::max (std::max (highs[0], highs[1]), std::max (highs[2], highs[3]));
        runningMin = std::min (std::min (lows[0], lows[1]), std::min (lows[2], lows[3]));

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
