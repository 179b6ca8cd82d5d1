#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>
#include <vector>

/*  Mono WAV files through JUCE's WAV format, the reader the engine decodes
    its wavetables and noise samples with. Wavetables are kept as 32-bit
    floats (the frames are exact to the last bit); noise as 16-bit integers,
    which is plenty for noise and halves the archive. */
namespace assets
{
enum class SampleFormat
{
    float32,
    int16
};

/** Writes samples as a mono file at the asset sample rate, replacing any
    file of that name. Returns false when the file cannot be written. */
bool writeMonoWav (const juce::File& file, const std::vector<float>& samples, SampleFormat format);

struct DecodedWav
{
    double sampleRate = 0.0;
    int numChannels = 0;
    unsigned int bitsPerSample = 0;
    bool usesFloatingPoint = false;
    std::vector<float> channel0;
};

/** Decodes a whole file; nothing when JUCE's WAV reader refuses it. */
std::optional<DecodedWav> readWav (const juce::File& file);
} // namespace assets
