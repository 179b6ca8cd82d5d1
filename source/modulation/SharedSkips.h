#pragma once

#include <cstdint>

namespace Modulation
{
/** The passes a slot left out for every voice of one kind at once (all its
    voices silent, their values unread, their streams as before): their
    steps are counted here, once per pass instead of once per voice, and
    each source takes its share the next time it is used, the same as if it
    had been told of every pass. Audio thread only. */
struct SharedSkips
{
    std::uint64_t steps = 0;

    /** The last pass counted: where it started and how long it was. */
    int lastStart = 0;
    int lastLength = 0;

    void count (int startSample, int numSamples) noexcept
    {
        steps += (std::uint64_t) numSamples;
        lastStart = startSample;
        lastLength = numSamples;
    }
};

/** A source's place in its slot's SharedSkips: how many of the counted
    steps it has taken. Without a slot nothing is ever pending. */
class SharedSkipsReader
{
public:
    void readFrom (const SharedSkips& skips) noexcept
    {
        shared = &skips;
        taken = skips.steps;
    }

    /** Steps counted since the last take; their slot keeps them short of
        2^16 plus one pass. */
    int pending() const noexcept { return shared != nullptr ? (int) (shared->steps - taken) : 0; }

    /** pending, which are taken from now on. */
    int take() noexcept
    {
        const auto steps = pending();

        if (shared != nullptr)
            taken = shared->steps;

        return steps;
    }

    /** Valid while pending is above 0. */
    const SharedSkips& getShared() const noexcept { return *shared; }

private:
    const SharedSkips* shared = nullptr;
    std::uint64_t taken = 0;
};
} // namespace Modulation
