/*
 * Enciphers and deciphers buffers in place, each 8-byte block independent of the others. The two
 * single-block functions hold the round arithmetic, decipherBlock running encipherBlock's steps
 * backwards. encipherBytes walks the buffer through forEachBlock, while decipherBytes repeats the
 * deciphering rounds on groups of eight blocks and leaves the remainder to that walk. A change to
 * the rounds has to be made in all three places, or enciphered data no longer reads back.
 */
#include "bvlCPTCipher.h"

namespace brenvo::bvl::cipher
{
namespace
{
    constexpr juce::uint32 delta = 0x9E3779B9u;
    constexpr int cycles = 32;

    juce::uint32 readBigEndian (const juce::uint8* bytes) noexcept
    {
        // Each byte is widened before its shift, as a byte of 0x80 or more moved up 24 bits would
        // not fit a signed int. The hex bytes 12 34 56 78 give 0x12345678.
        return (juce::uint32 (bytes[0]) << 24) | (juce::uint32 (bytes[1]) << 16)
             | (juce::uint32 (bytes[2]) << 8) | juce::uint32 (bytes[3]);
    }

    void writeBigEndian (juce::uint8* bytes, juce::uint32 value) noexcept
    {
        bytes[0] = juce::uint8 (value >> 24);
        bytes[1] = juce::uint8 (value >> 16);
        bytes[2] = juce::uint8 (value >> 8);
        bytes[3] = juce::uint8 (value);
    }

    template <typename BlockFunction>
    void forEachBlock (void* data, size_t numBytes, const CPTKey& key, BlockFunction&& function) noexcept
    {
        auto* bytes = static_cast<juce::uint8*> (data);

        // Adding to i instead of subtracting from numBytes keeps the test from wrapping below 8
        // bytes. Of 20 bytes, the blocks at 0 and 8 are handled.
        for (size_t i = 0; i + 8 <= numBytes; i += 8)
        {
            auto first = readBigEndian (bytes + i);
            auto second = readBigEndian (bytes + i + 4);
            function (first, second, key);
            writeBigEndian (bytes + i, first);
            writeBigEndian (bytes + i + 4, second);
        }
    }
} // namespace

void encipherBlock (juce::uint32& first, juce::uint32& second, const CPTKey& key) noexcept
{
    juce::uint32 sum = 0;

    for (int i = 0; i < cycles; ++i)
    {
        // This half uses the sum before delta is added, the other half the sum after it: the first
        // cycle takes key[0], then key[3].
        first += (((second << 4) ^ (second >> 5)) + second) ^ (sum + key[sum & 3]);
        sum += delta;
        second += (((first << 4) ^ (first >> 5)) + first) ^ (sum + key[(sum >> 11) & 3]);
    }
}

void decipherBlock (juce::uint32& first, juce::uint32& second, const CPTKey& key) noexcept
{
    // The sum encipherBlock ends with, 0xC6EF3720 after wrapping to 32 bits; the cycles count it
    // back to 0.
    juce::uint32 sum = delta * juce::uint32 (cycles);

    for (int i = 0; i < cycles; ++i)
    {
        second -= (((first << 4) ^ (first >> 5)) + first) ^ (sum + key[(sum >> 11) & 3]);
        sum -= delta;
        first -= (((second << 4) ^ (second >> 5)) + second) ^ (sum + key[sum & 3]);
    }
}

void encipherBytes (void* data, size_t numBytes, const CPTKey& key) noexcept
{
    forEachBlock (data, numBytes, key, [] (auto& a, auto& b, const auto& k) { encipherBlock (a, b, k); });
}

void decipherBytes (void* data, size_t numBytes, const CPTKey& key) noexcept
{
    // Every block is deciphered on its own with the same round keys, so
    // blocks are taken eight at a time, round by round: the eight chains
    // are independent, and the processor (or the compiler's vectoriser)
    // runs them side by side. Reading a waveform from the archive is most
    // of what loading it costs.
    constexpr size_t lanes = 8;
    auto* bytes = static_cast<juce::uint8*> (data);
    // Rounds down to whole 64-byte groups: 200 bytes give 192 here and one block for forEachBlock,
    // while a 4096-byte page leaves nothing over.
    const auto grouped = numBytes / (8 * lanes) * (8 * lanes);

    for (size_t start = 0; start < grouped; start += 8 * lanes)
    {
        juce::uint32 first[lanes], second[lanes];

        for (size_t j = 0; j < lanes; ++j)
        {
            first[j] = readBigEndian (bytes + start + 8 * j);
            second[j] = readBigEndian (bytes + start + 8 * j + 4);
        }

        juce::uint32 sum = delta * juce::uint32 (cycles);

        for (int i = 0; i < cycles; ++i)
        {
            // All lanes share the sum, so the key term is worked out once per half round: keyA
            // before the subtraction, keyB after it.
            const auto keyA = sum + key[(sum >> 11) & 3];

            for (size_t j = 0; j < lanes; ++j)
                second[j] -= (((first[j] << 4) ^ (first[j] >> 5)) + first[j]) ^ keyA;

            sum -= delta;
            const auto keyB = sum + key[sum & 3];

            for (size_t j = 0; j < lanes; ++j)
                first[j] -= (((second[j] << 4) ^ (second[j] >> 5)) + second[j]) ^ keyB;
        }

        for (size_t j = 0; j < lanes; ++j)
        {
            writeBigEndian (bytes + start + 8 * j, first[j]);
            writeBigEndian (bytes + start + 8 * j + 4, second[j]);
        }
    }

    forEachBlock (bytes + grouped, numBytes - grouped, key, [] (auto& a, auto& b, const auto& k) { decipherBlock (a, b, k); });
}
} // namespace brenvo::bvl::cipher
