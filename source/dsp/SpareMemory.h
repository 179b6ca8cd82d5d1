#pragma once

/*  SpareMemory: an effect's memory (a delay line, a recording, a reverb's
    lines) that is cleared by a swap instead of a wipe.

    It keeps a second block of the same size beside the one in use. A
    clear swaps the spare in when it is clean, and the block just let go
    becomes the spare, to be wiped a piece at a time (clearSpare) over the
    sub-blocks that follow: a patch change or a tail's end costs the audio
    thread a pointer swap rather than megabytes of writes in one block.
    When a second clear comes before the spare is clean, the owner clears
    in place what it wrote since the first (swapInClean says so); that is
    only what a few milliseconds of sound wrote.

    Only the parts the owner names as written are wiped: a spare that was
    hardly used is clean again at once.

    Threads: allocate while no block runs; everything else on the audio
    thread, without allocation. */

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace plugin::dsp
{
template <typename T>
class SpareMemory
{
public:
    /** A part of the memory, [from, to). */
    struct Range
    {
        size_t from = 0;
        size_t to = 0;
    };

    static constexpr size_t maxRanges = 4;

    /** Both blocks, zeroed. */
    void allocate (size_t size)
    {
        inUse.assign (size, T {});
        spare.assign (size, T {});
        numDirty = 0;
    }

    T* data() noexcept { return inUse.data(); }
    const T* data() const noexcept { return inUse.data(); }
    size_t size() const noexcept { return inUse.size(); }

    bool isSpareClean() const noexcept { return numDirty == 0; }

    /** Puts the clean spare in place of the memory in use, of which only
        the parts `written` (at most maxRanges) hold anything; they are wiped
        later by clearSpare. False, with nothing changed, while the spare is
        not clean yet: the caller clears those parts in place. */
    template <typename Ranges>
    bool swapInClean (const Ranges& written) noexcept
    {
        if (! isSpareClean())
            return false;

        inUse.swap (spare);

        for (const auto& range : written)
            if (range.from < range.to && numDirty < maxRanges)
                dirty[numDirty++] = { range.from, std::min (range.to, spare.size()) };

        return true;
    }

    /** Wipes up to budget elements of the spare; returns how many it wiped. */
    size_t clearSpare (size_t budget) noexcept
    {
        size_t done = 0;

        while (numDirty > 0 && done < budget)
        {
            auto& range = dirty[numDirty - 1];
            const auto n = std::min (budget - done, range.to - range.from);
            std::fill_n (spare.data() + range.from, n, T {});
            range.from += n;
            done += n;

            if (range.from >= range.to)
                --numDirty;
        }

        return done;
    }

private:
    std::vector<T> inUse, spare;
    std::array<Range, maxRanges> dirty {};
    size_t numDirty = 0;
};
} // namespace plugin::dsp
