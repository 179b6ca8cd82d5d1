#pragma once

#include <cstddef>
#include <cstdint>

namespace plugin::dsp
{
/** Asks the cache for every line of [data, data + numBytes) without reading
    it: a hint that neither waits nor counts as an access, so any thread may
    give it for memory that another thread owns. Used on the message thread
    after a patch change, so that the block that takes the patch finds the
    state it runs through in the cache rather than in memory. */
inline void prefetchRange (const void* data, std::size_t numBytes) noexcept
{
    constexpr std::size_t lineSize = 64;

    if (data == nullptr || numBytes == 0)
        return;

    const auto first = reinterpret_cast<std::uintptr_t> (data) & ~(std::uintptr_t) (lineSize - 1);
    const auto end = reinterpret_cast<std::uintptr_t> (data) + numBytes;

    for (auto line = first; line < end; line += lineSize)
        __builtin_prefetch (reinterpret_cast<const void*> (line), 0, 3);
}
} // namespace plugin::dsp
