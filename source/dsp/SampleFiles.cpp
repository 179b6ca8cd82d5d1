#include "SampleFiles.h"

#include <cmath>

namespace SampleFiles
{
juce::MemoryBlock readFromDisk (const juce::String& fullPath)
{
    juce::MemoryBlock data;

    if (! juce::File::isAbsolutePath (fullPath))
        return data;

    const juce::File file (fullPath);

    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        data.reset();

    return data;
}

std::unique_ptr<juce::AudioFormatReader> createWavReader (const juce::MemoryBlock& wavBytes)
{
    if (wavBytes.isEmpty())
        return nullptr;

    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::MemoryInputStream> (wavBytes, false);

    // The format deletes the stream itself when it makes no reader.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr || reader->numChannels < 1 || reader->bitsPerSample < 1)
        return nullptr;

    return reader;
}

juce::int64 getDecodableLength (const juce::AudioFormatReader& reader, size_t numBytes) noexcept
{
    const auto bitsPerFrame = (juce::int64) reader.numChannels * (juce::int64) reader.bitsPerSample;

    if (bitsPerFrame <= 0)
        return 0;

    const auto byBytes = (juce::int64) numBytes * 8 / bitsPerFrame;
    return juce::jlimit ((juce::int64) 0, byBytes, reader.lengthInSamples);
}

void readChannel0 (juce::AudioFormatReader& reader, juce::int64 decodableLength,
                   juce::AudioBuffer<float>& destination, int numSamples)
{
    const auto count = (int) juce::jlimit ((juce::int64) 0,
                                           (juce::int64) juce::jmin (numSamples, destination.getNumSamples()),
                                           decodableLength);

    if (count <= 0 || destination.getNumChannels() < 1)
        return;

    // Left only: channel 0 of the file into channel 0 of a one-channel buffer.
    reader.read (&destination, 0, count, 0, true, false);

    auto* samples = destination.getWritePointer (0);

    for (int i = 0; i < count; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

juce::String displayNameFor (const juce::String& path)
{
    // Split with the file functions: entry names use '/', never a backslash.
    const auto fileName = juce::File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension();

    if (! fileName.containsChar (' '))
        return {};

    return fileName.fromFirstOccurrenceOf (" ", false, false);
}
} // namespace SampleFiles
