#include "modulation/InterpOscillator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <juce_core/juce_core.h>

#include "modulation/FloatSteps.h"

namespace
{
/** The cubic through four neighbouring table points at frac past y1: one
    form for a single read and for four reads side by side, so that each lane
    does exactly the float operations of a read alone. */
template <typename Value, typename Fraction>
Value cubicAt (Value y0, Value y1, Value y2, Value y3, Fraction frac) noexcept
{
    const auto c = (y2 - y0) * 0.5f;
    const auto v = y1 - y2;
    const auto w = c + v;
    const auto a = w + v + (y3 - y1) * 0.5f;
    const auto bNeg = w + a;
    return ((a * frac - bNeg) * frac + c) * frac + y1;
}
} // namespace

InterpOscillator::InterpOscillator()
    : storage (std::make_shared<Storage>())
{
}

void InterpOscillator::shareTableWith (InterpOscillator& other)
{
    jassert (other.tableSize == tableSize);
    storage = other.storage;
}

void InterpOscillator::refreshTable() noexcept
{
    // Cleared before the take: a shape published meanwhile raises the flag
    // again and is taken at the next refresh instead of being lost.
    needsRefresh.store (false, std::memory_order_release);
    storage->tables.take();
}

void InterpOscillator::setSampleRate (float newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    updateIncrement();
}

void InterpOscillator::setFrequency (float newFrequency) noexcept
{
    if (newFrequency == frequency)
        return;

    frequency = newFrequency;
    updateIncrement();
}

void InterpOscillator::updateIncrement() noexcept
{
    // Before a sample rate is known (or for a nonsensical frequency) the
    // reader stands still rather than racing through the table.
    const auto raw = (float) tableSize / sampleRate * frequency;

    if (sampleRate <= 0.0f || ! std::isfinite (raw) || raw < 0.0f)
    {
        increment = 0.0f;
        return;
    }

    increment = std::min (raw, (float) (tableSize / 2));
}

void InterpOscillator::setPhase (float normalisedOffset) noexcept
{
    const auto offset = normalisedOffset * (float) (tableSize - 1);

    if (offset != phaseOffset)
        phaseOffset = offset;
}

float InterpOscillator::wrapPosition (float position) const noexcept
{
    if (! std::isfinite (position))
        return 0.0f;

    const auto size = (float) tableSize;

    // Offsets are at most one table long, so this loops once or twice; a
    // far-off position is folded first so that the loops always end.
    if (std::abs (position) > 4.0f * size)
        position = std::fmod (position, size);

    while (position > size)
        position -= size;

    while (position < 0.0f)
        position += size;

    return position;
}

float InterpOscillator::getPosition() const noexcept
{
    return wrapPosition (phase + phaseOffset);
}

float InterpOscillator::readInterpolated() noexcept
{
    return interpolateAt (phase, readIndices, fraction);
}

float InterpOscillator::readLoopingAt (float atPhase) const noexcept
{
    int indices[4] {};
    float unusedFraction = 0.0f;
    return interpolateAt (atPhase, indices, unusedFraction);
}

void InterpOscillator::readLoopingFirsts (const InterpOscillator* const* readers, int count, float* values) noexcept
{
    using Four = float __attribute__ ((vector_size (16)));
    using FourInts = int __attribute__ ((vector_size (16)));
    constexpr int width = 4;
    constexpr auto sizeF = (float) defaultTableSize;
    constexpr auto mask = defaultTableSize - 1;
    const Four size { sizeF, sizeF, sizeF, sizeF };
    const Four zero {};
    const Four one { 1.0f, 1.0f, 1.0f, 1.0f };
    const Four two { 2.0f, 2.0f, 2.0f, 2.0f };
    const Four three { 3.0f, 3.0f, 3.0f, 3.0f };
    int first = 0;

    for (; first + width <= count; first += width)
    {
        Four phases, offsets;
        auto plain = true;

        for (int k = 0; k < width; ++k)
        {
            const auto& reader = *readers[first + k];
            jassert (reader.tableSize == defaultTableSize);
            phases[k] = reader.phase;
            offsets[k] = reader.phaseOffset;
            const auto position = reader.phase + reader.phaseOffset;
            plain = plain && std::isfinite (position) && std::abs (position) <= 4.0f * sizeF;
        }

        if (! plain)
        {
            for (int k = 0; k < width; ++k)
                values[first + k] = readers[first + k]->readLoopingAt (readers[first + k]->phase);

            continue;
        }

        // wrapPosition's two loops: within four tables of the start each
        // runs at most four times, and a turn more changes nothing.
        auto pos = phases + offsets;

        for (int turn = 0; turn < 4; ++turn)
            pos = pos > size ? pos - size : pos;

        for (int turn = 0; turn < 4; ++turn)
            pos = pos < zero ? pos + size : pos;

        // The positions lie within 0 .. tableSize here, where the conversion
        // to int truncates as the one to unsigned does.
        const auto whole = __builtin_convertvector (pos, FourInts);
        const auto i1 = __builtin_convertvector (pos + one, FourInts) & mask;
        const auto i2 = __builtin_convertvector (pos + two, FourInts) & mask;
        const auto i3 = __builtin_convertvector (pos + three, FourInts) & mask;
        const auto i0 = whole & mask;
        const auto frac = pos - __builtin_convertvector (whole, Four);

        Four y0, y1, y2, y3;

        for (int k = 0; k < width; ++k)
        {
            const auto* table = readers[first + k]->getTable();
            y0[k] = table[i0[k]];
            y1[k] = table[i1[k]];
            y2[k] = table[i2[k]];
            y3[k] = table[i3[k]];
        }

        const auto result = cubicAt (y0, y1, y2, y3, frac);

        for (int k = 0; k < width; ++k)
            values[first + k] = result[k];
    }

    for (; first < count; ++first)
        values[first] = readers[first]->readLoopingAt (readers[first]->phase);
}

float InterpOscillator::interpolateAt (float atPhase, int (&indices)[4], float& frac) const noexcept
{
    const auto pos = wrapPosition (atPhase + phaseOffset);

    // The table always has the default power-of-two length, so the modulo
    // is a mask rather than four divisions per sample.
    jassert (tableSize == defaultTableSize);
    constexpr auto size = (unsigned) defaultTableSize;
    static_assert ((size & (size - 1)) == 0, "the table length must be a power of two");

    indices[0] = (int) ((unsigned) pos % size);
    indices[1] = (int) ((unsigned) (pos + 1.0f) % size);
    indices[2] = (int) ((unsigned) (pos + 2.0f) % size);
    indices[3] = (int) ((unsigned) (pos + 3.0f) % size);
    // Taken from the whole part rather than from the wrapped index, so that a
    // position of exactly tableSize (the phase wraps only once it is past it)
    // reads as the start of the table instead of 2048 positions away.
    frac = pos - (float) (unsigned) pos;

    const auto* table = getTable();
    const auto y0 = table[(size_t) indices[0]];
    const auto y1 = table[(size_t) indices[1]];
    const auto y2 = table[(size_t) indices[2]];
    const auto y3 = table[(size_t) indices[3]];

    return cubicAt (y0, y1, y2, y3, frac);
}

float InterpOscillator::getNextSample() noexcept
{
    const auto result = readInterpolated();

    phase += increment;

    if (phase > (float) tableSize)
        phase -= (float) tableSize;

    return result;
}

void InterpOscillator::process (float* out, int start, int n) noexcept
{
    if (needsRefresh.load (std::memory_order_acquire))
        refreshTable();

    for (int i = 0; i < n; ++i)
        out[start + i] = getNextSample();
}

void InterpOscillator::renderLooping (float* out, int n) noexcept
{
    // InterpOscillator::getNextSample n times, with its state in locals: the
    // output pointer could alias the members, which would otherwise be
    // stored and reloaded around every sample. The arithmetic is that of
    // readInterpolated and wrapPosition, step for step.
    if (n <= 0)
        return;

    jassert (tableSize == defaultTableSize);
    constexpr auto size = (unsigned) defaultTableSize;
    constexpr auto sizeF = (float) defaultTableSize;
    const auto* values = getTable();
    const auto offset = phaseOffset;
    const auto step = increment;
    auto p = phase;
    unsigned i0 = 0, i1 = 0, i2 = 0, i3 = 0;
    float frac = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        auto pos = p + offset;

        if (! std::isfinite (pos))
        {
            pos = 0.0f;
        }
        else
        {
            if (std::abs (pos) > 4.0f * sizeF)
                pos = std::fmod (pos, sizeF);

            while (pos > sizeF)
                pos -= sizeF;

            while (pos < 0.0f)
                pos += sizeF;
        }

        i0 = (unsigned) pos % size;
        i1 = (unsigned) (pos + 1.0f) % size;
        i2 = (unsigned) (pos + 2.0f) % size;
        i3 = (unsigned) (pos + 3.0f) % size;
        frac = pos - (float) (unsigned) pos;

        const auto y0 = values[i0];
        const auto y1 = values[i1];
        const auto y2 = values[i2];
        const auto y3 = values[i3];

        out[i] = cubicAt (y0, y1, y2, y3, frac);

        p += step;

        if (p > sizeF)
            p -= sizeF;
    }

    phase = p;
    readIndices[0] = (int) i0;
    readIndices[1] = (int) i1;
    readIndices[2] = (int) i2;
    readIndices[3] = (int) i3;
    fraction = frac;
}

void InterpOscillator::renderLoopingFirst (float* out, int n) noexcept
{
    if (n <= 0)
        return;

    // The first sample comes from the full read; after it only the phase
    // moves (the indices a read leaves behind are never read before the
    // next read writes them again).
    out[0] = readInterpolated();
    advancePhase (n);
}

void InterpOscillator::advancePhase (int n) noexcept
{
    phase = phaseAfter (phase, increment, n);
}

float InterpOscillator::phaseAfter (float startPhase, float step, int n) noexcept
{
    // The wrap test is "past the table's end": from the next float above
    // 2048 on, which lies one grid step (2^-12) above it.
    constexpr auto sizeF = (float) defaultTableSize;
    constexpr auto wrapsAt = sizeF + 1.0f / 4096.0f;
    static_assert (defaultTableSize == 2048, "the wrap test's grid step is that of 2048");
    auto p = startPhase;

    while (n > 0)
    {
        n -= FloatSteps::advanceUntil (p, step, n, wrapsAt);

        if (p > sizeF)
            p -= sizeF;
    }

    return p;
}

void InterpOscillator::advancePhases (InterpOscillator* const* readers, int count, int n) noexcept
{
    // Sixteen readers side by side, four to a vector register: the steps of
    // one reader form a chain of dependent additions, so readers in step keep
    // the processor busy where one alone would wait. Each lane does exactly
    // the float operations of advancePhase. Lanes without a reader step from
    // 0 by 0 and are dropped.
    using Four = float __attribute__ ((vector_size (16)));
    constexpr int lanes = 16;
    constexpr int width = 4;
    constexpr auto sizeF = (float) defaultTableSize;
    const Four size { sizeF, sizeF, sizeF, sizeF };

    for (int first = 0; first < count; first += lanes)
    {
        const auto used = std::min (lanes, count - first);
        float phases[lanes] {};
        float steps[lanes] {};

        // While no lane can pass the table's end within the n steps (the
        // bound leaves room for n roundings of at most half a grid step each,
        // and fails for a phase that is not a number), every wrap test would
        // fail: the steps are the additions alone.
        auto wrapsAhead = false;
        const auto reach = (float) (n + 1);

        for (int v = 0; v < used; ++v)
        {
            phases[v] = readers[first + v]->phase;
            steps[v] = readers[first + v]->increment;
            wrapsAhead = wrapsAhead || ! (phases[v] + reach * steps[v] + 1.0f < sizeF);
        }

        Four p[lanes / width], step[lanes / width];
        std::memcpy (p, phases, sizeof (phases));
        std::memcpy (step, steps, sizeof (steps));

        if (wrapsAhead)
        {
            for (int i = 0; i < n; ++i)
            {
                for (int g = 0; g < lanes / width; ++g)
                {
                    const auto q = p[g] + step[g];
                    p[g] = q > size ? q - size : q;
                }
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
                for (int g = 0; g < lanes / width; ++g)
                    p[g] += step[g];
        }

        std::memcpy (phases, p, sizeof (phases));

        for (int v = 0; v < used; ++v)
            readers[first + v]->phase = phases[v];
    }
}
