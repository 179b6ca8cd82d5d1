#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/*  What the wavetable banks and the noise pool share about their files: where
    the bytes come from and how a WAV held in memory becomes samples. Message
    thread only (or the thread that builds the synthesiser): both read whole
    files and allocate.

    A bank lists its files by name and reads them through a SampleFileReader.
    The sample memory points that reader at the sample archive, so a name is
    an archive entry ("OSCA/001 Sine.wav") that is decoded straight from memory;
    without a reader of its own a bank reads the name as a full path on disk.
*/

/** Returns the whole file of that name, or an empty block when it cannot be read. */
using SampleFileReader = std::function<juce::MemoryBlock (const juce::String& name)>;

namespace SampleFiles
{
/** The default reader: the name is the full path of a file on disk. A name
    that is not an absolute path reads nothing. */
juce::MemoryBlock readFromDisk (const juce::String& fullPath);

/** The WAV's sound as a plain WAV: a 16-byte format chunk and the sample
    data, nothing else. Empty when the file is no WAV we can play: no format
    or data chunk, a format chunk that does not fit the file, a sample format
    other than 8/16/24/32-bit integer or 32-bit float, or 0 or more than 8
    channels. Every chunk size is checked against the bytes present; a data
    chunk cut short keeps its whole frames. */
juce::MemoryBlock toPlainWav (const juce::MemoryBlock& wavBytes);

/** A WAV reader over a plain copy of the bytes (toPlainWav); null when that
    copy is empty or juce::WavAudioFormat refuses it. */
std::unique_ptr<juce::AudioFormatReader> createWavReader (const juce::MemoryBlock& wavBytes);

/** The number of sample frames a reader can deliver, never more than the
    bytes behind it could hold. A header may claim any length; trusting it
    would let one damaged file ask for gigabytes. */
juce::int64 getDecodableLength (const juce::AudioFormatReader& reader, size_t numBytes) noexcept;

/** Reads channel 0 of the file, from its first sample on, into channel 0 of
    the destination starting at index 0: at most numSamples samples and no
    more than the file holds, so whatever the file lacks keeps the value the
    destination had. Samples that are not finite become 0, so a damaged file
    cannot fill a table or a noise buffer with NaNs. */
void readChannel0 (juce::AudioFormatReader& reader, juce::int64 decodableLength,
                   juce::AudioBuffer<float>& destination, int numSamples);

/** The display name of a bank file: its file name without folder and
    extension, cut to the text after its first blank; empty when there is no
    blank. "OSCA/003 Warm Saw.wav" gives "Warm Saw". */
juce::String displayNameFor (const juce::String& path);
} // namespace SampleFiles

/** The files of one bank or of the noise pool: their names in list order and
    the reader that fetches them (the archive, or the disk by default).
    Message thread. */
class SampleFileList
{
public:
    void setNames (const juce::StringArray& newNames) { names = newNames; }
    const juce::StringArray& getNames() const noexcept { return names; }

    void setReader (SampleFileReader readerToUse) { reader = std::move (readerToUse); }

    /** The bytes of file i; empty for an index outside the list or a file
        that cannot be read. */
    juce::MemoryBlock read (int i) const
    {
        if (! juce::isPositiveAndBelow (i, names.size()) || names[i].isEmpty())
            return {};

        return reader != nullptr ? reader (names[i]) : SampleFiles::readFromDisk (names[i]);
    }

private:
    juce::StringArray names;
    SampleFileReader reader;
};
