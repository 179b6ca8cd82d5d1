#pragma once

#include <array>
#include <cstdint>

#include <juce_core/juce_core.h>

/*  SipHash-2-4: a 64-bit hash keyed by 128 secret bits. Whoever does not
    hold the key cannot make bytes that hash to a value of their choosing,
    so a hash stored beside data tells whether the data is still what the
    key's holder wrote. Used to seal files that are trusted without being
    checked against what they describe (the library's scan index).
*/
namespace brenvo
{
using HashKey = std::array<std::uint8_t, 16>;

std::uint64_t keyedHash (const HashKey& key, const void* data, size_t size) noexcept;

/** A fresh key from the system's random source. */
HashKey makeHashKey();
} // namespace brenvo
