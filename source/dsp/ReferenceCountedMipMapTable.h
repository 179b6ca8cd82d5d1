#pragma once

#include "TableMemoryPool.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

/*  The band-limited copies of one waveform that the table oscillators play:
    22 pitch levels, half an octave apart from 27.5 Hz upwards, each holding
    all 256 frames of 2048 samples with every harmonic removed that would pass
    half the sample rate at that level's fundamental.

    A table is built once by its bank (build, on the thread that asked for
    it, with a few helper threads for its levels), then shared by reference count
    between its bank and every oscillator that plays it, and never changed
    again, so the audio thread reads it without a lock of its own. Only the
    samples are stored: each slot is written straight by the fast inverse
    transform (WavetableInverseFFT), whose working buffer lives for the build
    alone, which halves the memory of the table (44 MiB instead of 88), and
    a level that keeps the same bins as the level below it shares that
    level's slots (40 MiB at 48 kHz). A dying table leaves its memory to
    the next one (TableMemoryPool).
*/
class ReferenceCountedMipMapTable : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ReferenceCountedMipMapTable>;

    static constexpr int numLevels = 22;
    static constexpr int numFrames = 256;
    static constexpr int tableSize = 2048;
    static constexpr int numBins = tableSize / 2 + 1;
    static constexpr size_t numTableSamples = (size_t) numLevels * numFrames * tableSize;

    /** Every slot cleared. */
    ReferenceCountedMipMapTable();
    ~ReferenceCountedMipMapTable() override;

    /** The 2048 samples of (level, frame). Out-of-range arguments are clamped,
        so a wrong address reads a real table rather than foreign memory. */
    const float* getTable (int level, int frame) const noexcept
    {
        return samples + slotOffset (storedLevel[(size_t) juce::jlimit (0, numLevels - 1, level)], frame);
    }

    /** A new table built from the frames' spectra (1025 complex bins, the
        layout of the shared transform's real-only forward result), frame
        j's at spectra + j * stride: each level keeps the bins below the
        first one it clears (getFirstClearedBin) and is transformed back.
        Levels that keep the same bins as the level below them (at 48 kHz
        levels 19 and 21) would hold the same samples and are stored once.
        On the building thread, before the table is shared; the levels are
        shared out between the build's threads (BuildThreads). */
    static Ptr createBuilt (const float* spectra, size_t stride, float sampleRate);

    /** The fundamental of a level: 27.5 Hz times fastPow (2, 0.5) per level,
        multiplied up in single precision (39818.24 Hz at level 21). */
    static float getLevelFundamental (int level) noexcept;

    /** The lowest bin a level removes: trunc (sampleRate / 2 / fundamental) + 1
        in single precision; numBins or more removes nothing. */
    static int getFirstClearedBin (float sampleRate, float fundamental) noexcept;

    /** The bytes of its samples: numTableSamples floats, less the levels
        stored once for two. */
    size_t getSizeInBytes() const noexcept { return numStoredSamples * sizeof (float); }

private:
    /** Memory for that many levels (TableMemoryPool), not cleared: a build
        writes every slot. */
    explicit ReferenceCountedMipMapTable (int numStoredLevels);

    void build (const float* spectra, size_t stride, const int* firstCleared);

    size_t numStoredSamples = 0;
    TableMemoryPool::Block memory; // given back to the pool when the table dies
    float* samples = nullptr;

    // Where each level's slots are: a level that keeps what the level
    // below keeps reads that level's slots.
    std::array<int, numLevels> storedLevel {};

    static size_t slotOffset (int stored, int frame) noexcept
    {
        const auto f = (size_t) juce::jlimit (0, numFrames - 1, frame);
        return ((size_t) stored * (size_t) numFrames + f) * (size_t) tableSize;
    }

    JUCE_DECLARE_NON_COPYABLE (ReferenceCountedMipMapTable)
};
