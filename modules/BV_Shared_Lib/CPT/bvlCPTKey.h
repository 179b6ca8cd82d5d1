#pragma once

#include <juce_core/juce_core.h>

#include <array>

/*  The archive's pages may be enciphered so that its images and samples are not
    plain files inside it. This is obfuscation, not protection: the seed sits in
    the archive and the derivation is here. Reader and writer both include
    this header, so they cannot disagree on the key.
*/
namespace brenvo::bvl
{
using CPTKey = std::array<juce::uint32, 4>;

/** The four key words for a seed. A fixed function of the seed alone: changing
    it makes every existing enciphered archive unreadable. */
constexpr CPTKey deriveCPTKey (juce::uint32 seed) noexcept
{
    CPTKey key {};
    juce::uint32 state = seed ^ 0x59455621u;

    for (auto& word : key)
    {
        // One splitmix-style step per word: every seed bit reaches every word.
        state += 0x9E3779B9u;
        juce::uint32 mixed = state;
        mixed = (mixed ^ (mixed >> 16)) * 0x7FEB352Du;
        mixed = (mixed ^ (mixed >> 15)) * 0x846CA68Bu;
        mixed ^= mixed >> 16;
        word = mixed;
    }

    return key;
}
} // namespace brenvo::bvl
