#pragma once

/*  One of Time's stereo delay memories, read with third-order Lagrange
    interpolation at a fractional delay.

    The read position and the four interpolation weights depend only on the
    delay, not on the channel, so they are worked out once (a Read) and used
    for both channels, and for a whole chunk while the delay stands still.
    Each channel writes its sample and reads its echo in one call, after
    which its position moves one sample on: the same memory walk, values and
    arithmetic as the framework's Lagrange delay line that Time used before,
    inlined into Time's loop.

    A clear hands the memory over rather than wiping it (SpareMemory): only
    the slots the positions passed since the last clear hold anything, and
    those are wiped over the sub-blocks that follow (clearSpare), or at
    once when the spare is still being wiped.

    prepare allocates (while no block runs); everything else is audio-thread
    work without allocation. */

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/SpareMemory.h"

class TimeDelayLine
{
public:
    /** Where and how a delay reads: the whole samples behind the one just
        written, the fraction (1 to 2 once the delay is a sample or more)
        and the four weights for it. */
    struct Read
    {
        int whole = 0;
        float fraction = 0.0f;
        float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f, c4 = 0.0f;
    };

    /** Sizes both channels for delays up to maximumDelay samples and clears them. */
    void prepare (int maximumDelay)
    {
        length = maximumDelay + 1 < 4 ? 4 : maximumDelay + 1;
        memory.allocate ((size_t) length * 2);
        positions[0] = positions[1] = 0;
        passed[0] = passed[1] = 0;
    }

    /** Clears both channels: from here on the line echoes silence. */
    void reset() noexcept
    {
        // Each channel's slots passed since the last clear: the run from
        // the slot after its position on, wrapping round the end.
        std::array<plugin::dsp::SpareMemory<float>::Range, 4> written {};

        for (int c = 0; c < 2; ++c)
        {
            const auto base = (size_t) c * (size_t) length;
            const auto first = positions[c] + 1 == length ? 0 : positions[c] + 1;
            const auto inside = std::min (passed[c], length - first);
            written[(size_t) (2 * c)] = { base + (size_t) first, base + (size_t) (first + inside) };
            written[(size_t) (2 * c + 1)] = { base, base + (size_t) (passed[c] - inside) };
        }

        if (! memory.swapInClean (written))
            for (const auto& range : written)
                std::fill (memory.data() + range.from, memory.data() + range.to, 0.0f);

        positions[0] = positions[1] = 0;
        passed[0] = passed[1] = 0;
    }

    /** Wipes up to budget samples of the memory a clear let go; returns
        how many it wiped. */
    size_t clearSpare (size_t budget) noexcept { return memory.clearSpare (budget); }

    /** The memory and its spare, shared with another chain's line. */
    plugin::dsp::SpareMemory<float>& getMemory() noexcept { return memory; }

    int getMaximumDelay() const noexcept { return length - 1; }

    /** The read for a delay in samples, held to 0 .. the maximum. */
    Read readFor (float delay) const noexcept
    {
        const auto upper = (float) getMaximumDelay();
        delay = delay < 0.0f ? 0.0f : (delay > upper ? upper : delay);

        Read r;
        r.whole = (int) std::floor (delay);
        r.fraction = delay - (float) r.whole;

        // The interpolation reads a sample on each side of the fraction.
        if (r.whole >= 1)
        {
            r.fraction++;
            r.whole--;
        }

        const auto d1 = r.fraction - 1.f;
        const auto d2 = r.fraction - 2.f;
        const auto d3 = r.fraction - 3.f;

        r.c1 = -d1 * d2 * d3 / 6.f;
        r.c2 = d2 * d3 * 0.5f;
        r.c3 = -d1 * d3 * 0.5f;
        r.c4 = d1 * d2 / 6.f;
        return r;
    }

    /** Writes x into channel c and returns the echo r reads there. */
    float writeAndRead (int c, float x, const Read& r) noexcept
    {
        float spare[4];
        const auto* points = writeAndFind (c, x, r.whole, spare).values;
        return points[0] * r.c1 + r.fraction * (points[1] * r.c2 + points[2] * r.c3 + points[3] * r.c4);
    }

    /** The four points a read takes. */
    struct Points
    {
        const float* values;
        /** True where they were copied, or some were written a moment ago:
            a load of all four at once across a store still under way would
            wait for it, so they are best read one by one. */
        bool near;
    };

    /** Writes x into channel c and finds the four points a read with this
        many whole samples takes there: in the memory itself, or copied into
        spare (room for four) where they straddle its end. The points stay
        valid until this channel is written again. */
    Points writeAndFind (int c, float x, int whole, float* spare) noexcept
    {
        auto* samples = memory.data() + (size_t) c * (size_t) length;
        auto& position = positions[c];
        samples[position] = x;
        passed[c] += passed[c] < length ? 1 : 0;

        // Past the end the read starts over from the beginning.
        auto first = position + whole;
        first = first >= length ? first - length : first;
        const auto offset = position - first;
        position = position == 0 ? length - 1 : position - 1;

        if (first + 3 < length)
            return { samples + first, offset >= -3 && offset <= 3 };

        for (int j = 0; j < 4; ++j)
            spare[j] = samples[first + j >= length ? first + j - length : first + j];

        return { spare, true };
    }

    /** How a read stands to a run of samples written one after another. */
    enum class RunReads
    {
        /** Some point it takes may be one the run writes: sample by sample. */
        mixed,
        /** Every point it takes was written before the run. */
        older,
        /** As older, but past the line's end a point of weight 0 lands on
            the run's own writes (a delay at the maximum): the point adds a
            zero whatever it holds, so only the sign of a zero can tell. */
        olderBesidesZeroWeights
    };

    /** Whether a read with this many whole samples and these weights, taken
        at each of run samples written in a row, takes only points written
        before the run. A point j samples on from the read's first lies
        whole + j samples back: the run's own writes lie less than run back,
        and past the line's end (whole + j of length or more) a point lands
        on the sample just written or the one before. */
    RunReads readsInRun (int whole, float c3, float c4, int run) const noexcept
    {
        if (whole < run)
            return RunReads::mixed;

        if (whole + 3 < length)
            return RunReads::older;

        if ((whole + 2 < length || c3 == 0.0f) && c4 == 0.0f)
            return RunReads::olderBesidesZeroWeights;

        return RunReads::mixed;
    }

    /** A channel's memory and the slot its next sample goes to, for a loop
        that reads and writes a run of samples itself: the sample written
        i samples after this goes to the slot position - i, wrapped. */
    const float* channelData (int c) const noexcept { return memory.data() + (size_t) c * (size_t) length; }
    float* channelData (int c) noexcept { return memory.data() + (size_t) c * (size_t) length; }
    int getLength() const noexcept { return length; }
    int getPosition (int c) const noexcept { return positions[c]; }

    /** Moves a channel on past numSamples (no more than the length)
        written at the slots above. */
    void skipWritten (int c, int numSamples) noexcept
    {
        auto& position = positions[c];
        passed[c] = std::min (length, passed[c] + numSamples);
        position -= numSamples;
        position = position < 0 ? position + length : position;
    }

private:
    plugin::dsp::SpareMemory<float> memory;
    int length = 4;
    int positions[2] {};

    // Each channel's slots passed since the memory was last clear, at most its length.
    int passed[2] {};
};
