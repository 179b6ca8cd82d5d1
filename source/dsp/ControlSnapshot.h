#pragma once

/*  The mono control values an effect last worked its settings out from.

    The global effects read their controls every 32 samples, but most chunks
    bring the very values of the chunk before; an effect whose settings
    follow from those values alone (and from what prepare set) works them out
    again only when one of them has changed. Values are compared bit for
    bit, so 0 and -0 or a NaN count as a change. Audio thread only. */

#include <array>
#include <cstdint>
#include <cstring>

#include "parameters/ParameterStreamLinker.h"

template <size_t numValues>
class ControlSnapshot
{
public:
    /** Reads the reader's first numValues mono values for the chunk at
        chunkStart; true if one differs from the last read or nothing was
        read since forget. */
    bool read (const ParameterStreamLinkerMono& reader, int chunkStart) noexcept
    {
        bool changed = ! (valid && remembers);

        for (size_t i = 0; i < numValues; ++i)
        {
            const auto value = reader.getMonoValue (i, chunkStart);

            if (bitsOf (value) != bitsOf (values[i]))
            {
                values[i] = value;
                changed = true;
            }
        }

        valid = true;
        return changed;
    }

    float operator[] (size_t i) const noexcept { return values[i]; }

    /** The next read counts as a change (after prepare, or a reset of what
        the values were applied to). */
    void forget() noexcept { valid = false; }

    /** On by default. Off, every read counts as a change: the reference
        that works everything out every chunk. */
    void setRemembers (bool shouldRemember) noexcept { remembers = shouldRemember; }

private:
    static std::uint32_t bitsOf (float x) noexcept
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    std::array<float, numValues> values {};
    bool valid = false;
    bool remembers = true;
};
