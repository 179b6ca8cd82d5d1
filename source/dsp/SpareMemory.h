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

    Two effects chains can share one pair of blocks (shareWith): at a patch
    change the chain that takes the new patch borrows the other's clean
    spare (lendSpare), while the chain that played the old one goes on in
    its own block for its fade-out; its next clear hands that block back
    as the borrower's spare, to be wiped as above. Only one chain then
    holds both blocks; the other holds none until it borrows again.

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

    /** Both blocks, zeroed; none for the chain that borrows (shareWith). */
    void allocate (size_t size)
    {
        numDirty = 0;
        returnsOnClear = false;

        if (borrows)
        {
            std::vector<T>().swap (inUse);
            std::vector<T>().swap (spare);
            return;
        }

        inUse.assign (size, T {});
        spare.assign (size, T {});
    }

    /** While no block runs, before either allocates: this memory takes no
        block of its own but borrows the owner's spare when it lends it. */
    void shareWith (SpareMemory& owner) noexcept
    {
        partner = &owner;
        owner.partner = this;
        borrows = true;
        owner.borrows = false;
    }

    /** Whether there is a spare here to lend to the partner, which holds
        no block (clean or not yet: see getDirtySize). */
    bool canLendSpare() const noexcept { return partner != nullptr && ! spare.empty() && partner->inUse.empty(); }

    /** Hands the clean spare to the partner as its memory in use; this
        memory's next clear hands its own block over as the partner's spare. */
    void lendSpare() noexcept
    {
        partner->inUse.swap (spare);
        returnsOnClear = true;
    }

    T* data() noexcept { return inUse.data(); }
    const T* data() const noexcept { return inUse.data(); }
    size_t size() const noexcept { return inUse.size(); }

    bool isSpareClean() const noexcept { return numDirty == 0 && ! spare.empty(); }

    /** Elements of the spare still to wipe. */
    size_t getDirtySize() const noexcept
    {
        size_t n = 0;

        for (size_t i = 0; i < numDirty; ++i)
            n += dirty[i].to - dirty[i].from;

        return n;
    }

    /** Puts the clean spare in place of the memory in use, of which only
        the parts `written` (at most maxRanges) hold anything; they are wiped
        later by clearSpare. False, with nothing changed, while the spare is
        not clean yet: the caller clears those parts in place. */
    template <typename Ranges>
    bool swapInClean (const Ranges& written) noexcept
    {
        // A block played out while the partner borrowed the spare goes
        // back to it, to be wiped there; this memory holds none after.
        if (returnsOnClear)
        {
            handBack (written);
            return true;
        }

        if (! isSpareClean())
            return false;

        inUse.swap (spare);
        markDirty (written);
        return true;
    }

    /** After a clear that found nothing written (and so called no
        swapInClean): a lent block goes back as it is, clean. */
    void handBackUnwritten() noexcept
    {
        if (returnsOnClear)
            handBack (std::array<Range, 0> {});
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
    template <typename Ranges>
    void handBack (const Ranges& written) noexcept
    {
        returnsOnClear = false;
        partner->spare.swap (inUse);
        partner->markDirty (written);
    }

    template <typename Ranges>
    void markDirty (const Ranges& written) noexcept
    {
        numDirty = 0;

        for (const auto& range : written)
            if (range.from < range.to && numDirty < maxRanges)
                dirty[numDirty++] = { range.from, std::min (range.to, spare.size()) };
    }

    std::vector<T> inUse, spare;
    std::array<Range, maxRanges> dirty {};
    size_t numDirty = 0;

    SpareMemory* partner = nullptr;
    bool borrows = false;
    bool returnsOnClear = false;
};
} // namespace plugin::dsp
