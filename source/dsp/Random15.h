#pragma once

#include <cstdint>

/** A 15-bit pseudo-random generator (0 to 32767) for the effects' fixed
    random choices: the grain regions of Space and the dither seed of its
    reverbs.

    Those choices were laid out for a C library whose rand() stops at 32767;
    glibc's reaches 2^31 - 1, which would throw grains far outside their
    buffer. It is also one process-wide state shared by every thread. This
    linear congruential generator has the 15-bit range on every platform, and
    each owner keeps its own, so instances never disturb one another.
    Seeded with 1, as the C library is before any srand(). */
class Random15
{
public:
    static constexpr int maximum = 32767;

    explicit Random15 (std::uint32_t seed = 1) noexcept : state (seed) {}

    int next() noexcept
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 0x7fffu);
    }

    void setSeed (std::uint32_t seed) noexcept { state = seed; }

private:
    std::uint32_t state;
};
