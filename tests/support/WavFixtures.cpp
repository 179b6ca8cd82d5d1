/*
 * Encodes float samples as a WAV file held in memory; the mono overload passes its samples on as a
 * single channel.
 */
#include "WavFixtures.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace yev::test
{
juce::MemoryBlock wavBytes (const std::vector<std::vector<float>>& channels, int bitsPerSample, double sampleRate)
{
    juce::MemoryBlock bytes;

    if (channels.empty())
        return bytes;

    {
        // The writer owns the stream and completes the header when destroyed, so this block must
        // end before bytes is returned.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
            new juce::MemoryOutputStream (bytes, false), sampleRate, (unsigned int) channels.size(), bitsPerSample, {}, 0));

        std::vector<const float*> pointers;
        for (const auto& channel : channels)
            pointers.push_back (channel.data());

        // The first channel's length sets the frame count, so no other may be shorter.
        writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), (int) channels[0].size());
    }

    return bytes;
}

juce::MemoryBlock wavBytes (const std::vector<float>& samples, int bitsPerSample, double sampleRate)
{
    return wavBytes (std::vector<std::vector<float>> { samples }, bitsPerSample, sampleRate);
}
} // namespace yev::test
