#pragma once

#include "ReferenceCountedBuffer.h"
#include "SampleFiles.h"
#include "SampleRequest.h"
#include "SharedSampleCache.h"

/*  The noise samples the noise oscillators play. The pool decodes one type at
    a time into a shared buffer: the first voice that asks for a new type
    decodes it, the other voices get the same buffer, and the previous type's
    buffer is freed once the last voice has taken the new one.

    The noise type is the position in the pool's file list, which the sample
    memory sorts, so "1 WHITE.wav" is type 0 and "9 BIT.wav" type 8.

    loadSample runs on the message thread (or while the voices are built),
    and during an offline render also on the render thread, which loads a
    type the patch asks for before it renders the block that plays it; the
    two take the pool's load lock (getLoadLock). Samples reach the audio
    thread only through the requests.
*/
class NoisePool
{
public:
    /** Decoding stops here (about 11.6 minutes at 48 kHz, 128 MiB): a noise
        texture is played in grains of seconds, and a damaged file must not
        take all memory. */
    static constexpr int maxSampleLength = 1 << 25;

    NoisePool();
    ~NoisePool();

    /** The noise files, in type order (set once, by the sample memory). */
    void setFileNames (const juce::StringArray& names);
    const juce::StringArray& getFileNames() const noexcept { return files.getNames(); }

    /** Where the named files are read from; without one, names are full paths on disk. */
    void setFileReader (SampleFileReader readerToUse);

    /** Gives the request the sample of request.type, decoding it when it is
        not the current type. A type without a readable file gives the request
        no sample and keeps the pool's current one; a file the WAV reader
        refuses changes nothing, so the request keeps the sample it had. */
    void loadSample (SampleRequest& request);

    /** Held while a type is requested and decoded. */
    juce::CriticalSection& getLoadLock() noexcept { return loadLock; }

    /** The whole file of that type; empty when there is none or it cannot be read. */
    juce::MemoryBlock readFile (int type) const;

    /** Message thread: the decoded type (SampleRequest::noType before the
        first decode) and its sample. */
    int getCurrentType() const noexcept { return currentType; }
    ReferenceCountedBuffer::Ptr getCurrentSample() const noexcept;

    /** A decoded sample as the pools of the process share it. */
    struct Decoded
    {
        ReferenceCountedBuffer::Ptr sample;
    };

    /** What the process keeps of noise samples, those in use included: the
        nine types of the archive (a 30 s sample at 48 kHz is 5.5 MiB), so
        that a patch load that changes the type decodes nothing once each
        type was played. */
    static constexpr size_t keptSampleBytes = 52u << 20;

    /** The samples every pool of the process shares, and the most recently
        used within keptSampleBytes. */
    static SharedSampleCache<Decoded>& getSharedSamples();

private:
    SampleFileList files;
    juce::CriticalSection loadLock;
    int currentType = SampleRequest::noType;
    std::shared_ptr<const Decoded> current;

    /** The key of each type's file once it was read: a type whose sample
        the process still holds is taken without reading, hashing or
        decoding its file again. Under loadLock. */
    std::map<int, SampleCacheKey> fileKeys;

    /** The sample of the file; null when the WAV reader refuses it. */
    static std::shared_ptr<const Decoded> decode (const juce::MemoryBlock& wavBytes);

    JUCE_DECLARE_NON_COPYABLE (NoisePool)
};
