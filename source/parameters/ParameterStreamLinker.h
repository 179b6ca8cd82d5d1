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

    /** The value of stream i for the 32-sample chunk that contains sampleIndex. */
    float getStreamValue (int i, int sampleIndex) const noexcept
    {
        return streams[(size_t) i][(size_t) ((float) sampleIndex * 0.03125f)];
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
/** Base of every reader of mono streams (synthesiser, arpeggiator, effects).

    Entry i holds the address of a parameter's mono stream pointer, not the
    pointer itself, so every read follows the voice that the parameter's mono
    stream currently points at. The addresses stay valid across prepare. */
class ParameterStreamLinkerMono
{
public:
    ParameterStreamLinkerMono() = default;
    virtual ~ParameterStreamLinkerMono();

    void allocateStreams (size_t n);
    void freeStreams() noexcept;

    size_t getNumStreams() const noexcept { return numStreams; }
    void setStream (size_t i, float* const* monoStreamSlot) noexcept { streams[i] = monoStreamSlot; }

    /** The mono value of entry i for the chunk that contains sampleIndex. */
    float getMonoValue (size_t i, int sampleIndex) const noexcept
    {
        return (*streams[i])[sampleIndex / 32];
    }

protected:
    size_t numStreams = 0;
    std::unique_ptr<float* const*[]> streams;
};
