#include "SharedSampleCache.h"

#include <string_view>

SampleCacheKey SampleCacheKey::of (const juce::MemoryBlock& bytes, float sampleRate)
{
    // The standard library's byte hash (64-bit MurmurHash) reads a few
    // gigabytes a second: a bank file costs about a millisecond, against the
    // hundreds a table build takes.
    const std::string_view view (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return { (juce::uint64) std::hash<std::string_view>() (view), bytes.getSize(), sampleRate };
}
