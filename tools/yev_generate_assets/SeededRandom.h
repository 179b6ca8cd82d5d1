#pragma once

#include <cmath>
#include <cstdint>

namespace assets
{
/** The generator's only source of randomness: xoshiro256** seeded through
    splitmix64. Written out here rather than taken from <random> because the
    standard distributions are free to differ between library versions, and
    the assets must come out byte for byte the same on every machine that
    builds them. */
class SeededRandom
{
public:
    explicit SeededRandom (uint64_t seed) noexcept
    {
        for (auto& word : state)
            word = splitMix (seed);
    }

    uint64_t nextBits() noexcept
    {
        const auto result = rotateLeft (state[1] * 5, 7) * 9;
        const auto shifted = state[1] << 17;
        state[2] ^= state[0];
        state[3] ^= state[1];
        state[1] ^= state[2];
        state[0] ^= state[3];
        state[2] ^= shifted;
        state[3] = rotateLeft (state[3], 45);
        return result;
    }

    /** Uniform in [0, 1), 53 bits. */
    double nextDouble() noexcept { return (double) (nextBits() >> 11) * 0x1.0p-53; }

    /** Uniform in [low, high). */
    double nextRange (double low, double high) noexcept { return low + (high - low) * nextDouble(); }

    /** Uniform on a logarithmic scale between two positive bounds. */
    double nextLogRange (double low, double high) noexcept
    {
        return low * std::pow (high / low, nextDouble());
    }

    /** Standard normal deviate (Box-Muller, both values used). */
    double nextGaussian() noexcept
    {
        if (hasSpareGaussian)
        {
            hasSpareGaussian = false;
            return spareGaussian;
        }

        const double radius = std::sqrt (-2.0 * std::log (1.0 - nextDouble()));
        const double angle = 6.283185307179586 * nextDouble();
        spareGaussian = radius * std::sin (angle);
        hasSpareGaussian = true;
        return radius * std::cos (angle);
    }

    /** A waiting time of a Poisson process with the given mean. */
    double nextExponential (double mean) noexcept { return -mean * std::log (1.0 - nextDouble()); }

private:
    static uint64_t rotateLeft (uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

    static uint64_t splitMix (uint64_t& x) noexcept
    {
        uint64_t z = (x += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    uint64_t state[4] {};
    double spareGaussian = 0.0;
    bool hasSpareGaussian = false;
};
} // namespace assets
