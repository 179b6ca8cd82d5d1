#pragma once

#include <cstddef>
#include <memory>

/** Base of every reader of per-voice parameter streams (voice stages,
    envelope, LFO, noise-LFO and pad-axis sources).

    Entry i is bound to one voice stream of one parameter, in the order of the
    reader's parameter ID list, when the reader (or the parameter set) is
    prepared; prepare replaces the streams, so binding follows every prepare.
    Read on the audio thread only, after the update pass of the chunk. */
class ParameterStreamLinker
{
public:
    ParameterStreamLinker() = default;
    virtual ~ParameterStreamLinker();

    // streams may point into the object itself.
    ParameterStreamLinker (const ParameterStreamLinker&) = delete;
    ParameterStreamLinker& operator= (const ParameterStreamLinker&) = delete;

    /** Where a stream holds the value of the 32-sample chunk that contains
        sampleIndex (0 or more). */
    static size_t valueIndexOf (int sampleIndex) noexcept { return (size_t) ((float) sampleIndex * 0.03125f); }

    /** The value of stream i for the 32-sample chunk that contains sampleIndex. */
    float getStreamValue (int i, int sampleIndex) const noexcept
    {
        return streams[(size_t) i][valueIndexOf (sampleIndex)];
    }

    void allocateStreams (size_t n);
    void freeStreams() noexcept;

    size_t getNumStreams() const noexcept { return numStreams; }
    void setStream (size_t i, float* stream) noexcept { streams[i] = stream; }
    float* getStream (size_t i) const noexcept { return streams[i]; }

    /** Readers of up to this many streams keep their stream pointers in
        the object, next to what they read along with them: the sources of
        a slot's voices, laid side by side, then share their cache lines. */
    static constexpr size_t inlineStreams = 9;

protected:
    size_t numStreams = 0;
    float** streams = nullptr;

private:
    float* ownStreams[inlineStreams] {};
    std::unique_ptr<float*[]> allocatedStreams;
};

//==============================================================================
/** Where a parameter's mono stream is read: the address of its voice
    streams and the address of the offset of the mono voice's stream in
    them. Both addresses stay valid across prepare, so a read follows both
    the streams that prepare makes and the voice that a note start picks. */
struct MonoStreamSlot
{
    float* const* streams = nullptr;
    const size_t* offset = nullptr;
};

/** Base of every reader of mono streams (synthesiser, arpeggiator, effects).

    Entry i holds a parameter's mono stream slot, not the stream itself, so
    every read follows the voice that the parameter set's mono streams
    currently point at. */
class ParameterStreamLinkerMono
{
public:
    ParameterStreamLinkerMono() = default;
    virtual ~ParameterStreamLinkerMono();

    void allocateStreams (size_t n);
    void freeStreams() noexcept;

    size_t getNumStreams() const noexcept { return numStreams; }
    void setStream (size_t i, MonoStreamSlot monoStreamSlot) noexcept { streams[i] = monoStreamSlot; }

    /** Whether entry i is bound to a parameter that has streams to read. */
    bool hasMonoStream (size_t i) const noexcept
    {
        const auto& slot = streams[i];
        return slot.streams != nullptr && *slot.streams != nullptr && slot.offset != nullptr;
    }

    /** The mono value of entry i for the chunk that contains sampleIndex. */
    float getMonoValue (size_t i, int sampleIndex) const noexcept
    {
        const auto& slot = streams[i];
        return (*slot.streams)[*slot.offset + (size_t) (sampleIndex / 32)];
    }

protected:
    size_t numStreams = 0;
    std::unique_ptr<MonoStreamSlot[]> streams;
};
