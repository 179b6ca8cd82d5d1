/*
 * Computes a 64-bit hash of a byte buffer under a 16-byte key, and makes such keys. keyedHash
 * spreads the key over four state words, absorbs the data eight bytes at a time, adds a closing
 * block with the leftover bytes and the length, then mixes further and folds the state into one
 * word.
 */
#include "bv_KeyedHash.h"

#include <cstring>
#include <random>

namespace brenvo
{
namespace
{
    // b must stay within 1 to 63, since shifting by 64 is undefined.
    std::uint64_t rotl (std::uint64_t x, int b) noexcept { return (x << b) | (x >> (64 - b)); }

    std::uint64_t readLittleEndian64 (const std::uint8_t* p) noexcept
    {
        std::uint64_t v = 0;
        // Taking the highest byte first leaves p[0] lowest, whatever the machine's byte order.
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }

    struct SipState
    {
        std::uint64_t v0, v1, v2, v3;

        void round() noexcept
        {
            v0 += v1; v1 = rotl (v1, 13); v1 ^= v0; v0 = rotl (v0, 32);
            v2 += v3; v3 = rotl (v3, 16); v3 ^= v2;
            v0 += v3; v3 = rotl (v3, 21); v3 ^= v0;
            v2 += v1; v1 = rotl (v1, 17); v1 ^= v2; v2 = rotl (v2, 32);
        }

        void absorb (std::uint64_t m) noexcept
        {
            v3 ^= m;
            round();
            round();
            v0 ^= m;
        }
    };
} // namespace

std::uint64_t keyedHash (const HashKey& key, const void* data, size_t size) noexcept
{
    const auto k0 = readLittleEndian64 (key.data());
    const auto k1 = readLittleEndian64 (key.data() + 8);
    SipState s { k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull, k1 ^ 0x7465646279746573ull };

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    const auto whole = size - size % 8;

    for (size_t i = 0; i < whole; i += 8)
        s.absorb (readLittleEndian64 (bytes + i));

    std::uint8_t last[8] = {};
    if (size > whole)
        std::memcpy (last, bytes + whole, size - whole);
    // At most seven bytes are left over, so this one is free for the length's low eight bits. With
    // 13 bytes, whole is 8, five bytes are copied and last[7] is 13.
    last[7] = (std::uint8_t) size;
    s.absorb (readLittleEndian64 (last));

    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        s.round();

    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

HashKey makeHashKey()
{
    std::random_device source;
    HashKey key {};

    for (size_t i = 0; i < key.size(); i += 4)
    {
        const auto word = source();
        for (size_t b = 0; b < 4; ++b)
            key[i + b] = (std::uint8_t) (word >> (8 * b));
    }

    return key;
}
} // namespace brenvo
