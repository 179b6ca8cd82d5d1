/*
 * Writes float samples to disk as one-channel WAV files and decodes WAV files back into floats,
 * both through JUCE's WavAudioFormat. Each direction hands its file stream to a JUCE object that
 * then owns it, and reports failure through its return value.
 */
#include "WavFiles.h"

#include "AssetLayout.h"

namespace assets
{
bool writeMonoWav (const juce::File& file, const std::vector<float>& samples, SampleFormat format)
{
    // A FileOutputStream appends to an existing file, so start from nothing.
    if (! file.deleteFile())
        return false;

    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    const int bits = format == SampleFormat::float32 ? 32 : 16;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), assetSampleRate, 1, bits, {}, 0));

    // Until a writer exists the stream still belongs to the unique_ptr, so this early return
    // closes it.
    if (writer == nullptr)
        return false;

    stream.release(); // the writer owns it now

    const float* channels[] = { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}

std::optional<DecodedWav> readWav (const juce::File& file)
{
    auto stream = file.createInputStream();

    if (stream == nullptr)
        return std::nullopt;

    juce::WavAudioFormat wav;
    // Unlike the writer's case, the stream is released up front: passing true makes JUCE delete it
    // even when no reader results.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr || reader->numChannels < 1)
        return std::nullopt;

    DecodedWav decoded;
    decoded.sampleRate = reader->sampleRate;
    decoded.numChannels = (int) reader->numChannels;
    decoded.bitsPerSample = reader->bitsPerSample;
    decoded.usesFloatingPoint = reader->usesFloatingPointData;

    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, length);

    if (! reader->read (&buffer, 0, length, 0, true, true))
        return std::nullopt;

    // Only the first channel is kept; numChannels still tells the caller how many the file had.
    decoded.channel0.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
    return decoded;
}
} // namespace assets
