#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace yev::test
{
/** A WAV file in memory (one vector per channel), as the archive would hold it. */
juce::MemoryBlock wavBytes (const std::vector<std::vector<float>>& channels, int bitsPerSample = 32, double sampleRate = 48000.0);

/** A mono WAV file in memory. */
juce::MemoryBlock wavBytes (const std::vector<float>& samples, int bitsPerSample = 32, double sampleRate = 48000.0);
} // namespace yev::test
