#include "Oscilloscope.h"

#include <algorithm>
#include <cmath>

Oscilloscope::Oscilloscope()
    : maxima (new std::atomic<float>[(size_t) ringSize]),
      minima (new std::atomic<float>[(size_t) ringSize])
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
