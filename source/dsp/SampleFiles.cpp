#include "SampleFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

namespace
{
    juce::uint32 le32 (const juce::uint8* p) noexcept { return juce::ByteOrder::littleEndianInt (p); }
    juce::uint16 le16 (const juce::uint8* p) noexcept { return juce::ByteOrder::littleEndianShort (p); }

    constexpr juce::uint16 formatPcm = 1, formatFloat = 3, formatExtensible = 0xfffe;
} // namespace

juce::MemoryBlock toPlainWav (const juce::MemoryBlock& wavBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (wavBytes.getData());
    const auto size = wavBytes.getSize();

    if (size < 12 || std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return {};

    const juce::uint8* format = nullptr;
    juce::uint32 formatSize = 0;
    const juce::uint8* samples = nullptr;
    size_t sampleBytes = 0;

    // Every chunk is sized against the bytes that are there; chunks other
    // than the format and the samples are stepped over unread.
    for (size_t pos = 12; pos + 8 <= size && samples == nullptr;)
    {
        const auto* header = bytes + pos;
        const auto declared = (size_t) le32 (header + 4);
        const auto available = size - pos - 8;

        if (std::memcmp (header, "fmt ", 4) == 0)
        {
            if (declared > available)
                return {};

            format = header + 8;
            formatSize = (juce::uint32) declared;
        }
        else if (std::memcmp (header, "data", 4) == 0)
        {
            // A cut file keeps the samples it still holds.
            samples = header + 8;
            sampleBytes = std::min (declared, available);
        }
        else if (declared > available)
        {
            break;
        }

        pos += 8 + declared + (declared & 1);
    }

    if (format == nullptr || samples == nullptr || formatSize < 16)
        return {};

    auto tag = le16 (format);
    const auto channels = le16 (format + 2);
    const auto rate = le32 (format + 4);
    const auto bits = le16 (format + 14);

    // The extensible form names its sample format in the first two bytes of
    // its sub-format; its speaker mask is dropped, so no reader has to
    // trust it.
    if (tag == formatExtensible)
    {
        if (formatSize < 40)
            return {};

        tag = le16 (format + 24);
    }

    const bool validPcm = tag == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool validFloat = tag == formatFloat && bits == 32;

    if ((! validPcm && ! validFloat) || channels < 1 || channels > 8 || rate < 1 || rate > 1000000)
        return {};

    const auto blockAlign = (juce::uint16) (channels * bits / 8);
    const auto frames = sampleBytes / blockAlign;
    const auto dataSize = (juce::uint32) (frames * blockAlign);

    juce::MemoryOutputStream out (44 + (size_t) dataSize);
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + dataSize));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort ((short) tag);
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) dataSize);
    out.write (samples, dataSize);
    return out.getMemoryBlock();
}

std::unique_ptr<juce::AudioFormatReader> createWavReader (const juce::MemoryBlock& wavBytes)
{
    // The framework's reader sizes allocations from chunk counts (a damaged
    // "cue " chunk asks for gigabytes) and loads the speaker mask as an
    // enum: it only ever sees the plain copy.
    auto plain = toPlainWav (wavBytes);

    if (plain.isEmpty())
        return nullptr;

    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::MemoryInputStream> (std::move (plain));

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
