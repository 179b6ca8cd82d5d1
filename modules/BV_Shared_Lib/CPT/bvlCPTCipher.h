#pragma once

#include "CPT/bvlCPTKey.h"

/*  XTEA (64-bit blocks, 32 cycles) over whole 4096-byte pages, block by block
    (ECB), with each block's two 32-bit halves taken big-endian. It only keeps
    the archive's contents from being plain files; see bvlCPTKey.h.
*/
namespace brenvo::bvl::cipher
{
/** The two halves of one block, in place. */
void encipherBlock (juce::uint32& first, juce::uint32& second, const CPTKey& key) noexcept;
void decipherBlock (juce::uint32& first, juce::uint32& second, const CPTKey& key) noexcept;

/** Every whole 8-byte block of the bytes, in place; a trailing part of fewer
    than 8 bytes is left as it is. */
void encipherBytes (void* data, size_t numBytes, const CPTKey& key) noexcept;
void decipherBytes (void* data, size_t numBytes, const CPTKey& key) noexcept;
} // namespace brenvo::bvl::cipher
