#include "Wavetables.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace brenvo
{
namespace
{
constexpr float invTableSize = 0x1p-16f;   // 1 / 65536
constexpr float twoPi = 6.2831855f;
constexpr float halfPi = 1.5707964f;

/** One uniform value in 0..1 from one 32-bit output of the generator, in
    single precision (so it may round up to exactly 1). */
float uniform (std::mt19937& generator)
{
    return (float) generator() * 0x1p-32f;
}

/** One Gaussian value (mean 0, deviation 1) by the polar method; the second
    value of the pair is thrown away, as a fresh distribution object per value
    would do. Tiny radii are rescaled first so that the logarithm stays exact. */
float gaussian (std::mt19937& generator)
{
    float u, v, s;

    do
    {
        u = 2.0f * uniform (generator) - 1.0f;
        v = 2.0f * uniform (generator) - 1.0f;
        s = u * u + v * v;
    } while (! (s < 1.0f && u != 0.0f && v != 0.0f));

    float logS;

    if (s > 1.0e-4f)
    {
        logS = std::log (s);
    }
    else
    {
        const auto e = std::ilogb (std::max (std::abs (u), std::abs (v)));
        u = std::scalbn (u, -e);
        v = std::scalbn (v, -e);
        s = u * u + v * v;
        logS = std::log (s) + (float) e * 1.3862944f;   // 2 ln 2 per binary exponent
    }

    return u * std::sqrt (-2.0f * logS / s);
}
} // namespace

float* Wavetables::rebuild (Table& table)
{
    table.reset();
    table.reset (new float[(size_t) tableSize]);
    return table.get();
}

std::shared_ptr<const Wavetables> Wavetables::getShared()
{
    static std::mutex lock;
    static std::weak_ptr<const Wavetables> shared;

    const std::lock_guard<std::mutex> hold (lock);
    auto tables = shared.lock();

    if (tables == nullptr)
    {
        auto built = std::make_shared<Wavetables>();
        built->buildAll();
        tables = built;
        shared = tables;
    }

    return tables;
}

void Wavetables::buildAll()
{
    buildNoise();
    buildSine();
    buildQuarterSine();
    buildRamp();
    buildSquare();
    buildPulse();
    buildTriangle();
}

void Wavetables::buildNoise()
{
    auto* white = rebuild (whiteNoise);
    auto* pink = rebuild (pinkNoise);

    std::mt19937 generator;   // the standard's default seed, on every build
    auto& p = pinkState;

    for (int i = 0; i < tableSize; ++i)
    {
        const auto w = gaussian (generator) * 0.1f;
        white[i] = w;

        // Paul Kellet's refined pink-noise filter.
        p.b0 = 0.99886f * p.b0 + 0.0555179f * w;
        p.b1 = 0.99332f * p.b1 + 0.0750759f * w;
        p.b2 = 0.969f * p.b2 + 0.153852f * w;
        p.b3 = 0.8665f * p.b3 + 0.3104856f * w;
        p.b4 = 0.55f * p.b4 + 0.5329522f * w;
        p.b5 = -0.7616f * p.b5 - 0.016898f * w;
        pink[i] = p.b0 + p.b1 + p.b2 + p.b3 + p.b4 + p.b5 + p.b6 + 0.5362f * w;
        p.b6 = 0.115926f * w;
    }
}

void Wavetables::buildSine()
{
    auto* table = rebuild (sine);

    for (int i = 0; i < tableSize; ++i)
        table[i] = std::sin ((float) i * invTableSize * twoPi);
}

void Wavetables::buildQuarterSine()
{
    auto* table = rebuild (quarterSine);

    for (int i = 0; i < tableSize; ++i)
        table[i] = std::sin ((float) i * invTableSize * halfPi);
}

void Wavetables::buildRamp()
{
    auto* table = rebuild (ramp);

    for (int i = 0; i < tableSize; ++i)
        table[i] = (float) i * invTableSize * 2.0f - 1.0f;
}

void Wavetables::buildSquare()
{
    auto* table = rebuild (square);
    std::fill (table, table + tableSize / 2, 1.0f);
    std::fill (table + tableSize / 2, table + tableSize, -1.0f);
}

void Wavetables::buildPulse()
{
    auto* table = rebuild (pulse);
    std::fill (table, table + tableSize / 2, 1.0f);
    std::fill (table + tableSize / 2, table + tableSize, 0.0f);
}

void Wavetables::buildTriangle()
{
    auto* table = rebuild (triangle);
    constexpr int quarter = tableSize / 4;

    for (int k = 0; k < quarter; ++k)
    {
        const auto x = (float) k * 0x1p-14f;
        table[k] = 1.0f - x;
        table[quarter + k] = -x;
        table[2 * quarter + k] = x - 1.0f;
        table[3 * quarter + k] = x;
    }
}
} // namespace brenvo
