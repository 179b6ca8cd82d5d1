#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/NoisePool.h"
#include "dsp/SampleRequest.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

namespace plugin
{
class Parameters;
}

/*  The generator stage's noise source: an endless granular texture read from
    the recorded sample of the current "Noise Osc Type", plus a quiet layer of
    precomputed white noise.

    One grain plays at a time, from a random start with a random length drawn
    per type; when the playing grain's last tenth begins, the next grain fades
    in over the first half of that stretch and the ending grain fades out over
    the second half ("BIT" joins its grains without a fade). The rate (-1..1)
    is the reading speed in sample frames per output sample; negative rates
    read backwards.

    Threads: setType runs on the message thread (or while the voices are
    built), applyPendingType on the render thread of an offline render and
    followTypeParameter on the thread that applies a patch, all under the
    pool's load lock; they ask the noise pool for the sample, which it hands
    over through the request (see RealtimeHandoff.h). Everything else runs on the
    audio thread after prepare, which sizes everything: getNextSample never
    allocates. The sample is read only while the request's lock is held; when
    the lock is busy that one output sample is white noise alone. Without a
    sample (no archive, a missing or empty file) only the white layer sounds.
*/
class NoiseOscillator
{
public:
    static constexpr int numTypes = 9;
    static constexpr int whiteNoiseLength = 48000;

    /** Level of the white layer that is always added to the grains. */
    static constexpr double whiteLayerGain = 0.1;

    struct TypeEntry
    {
        int minLength = 0;
        int maxLength = 0;
        float crossfade = 0.1f;
    };

    /** Follows "Noise Osc Type" and requests its current value at once. */
    NoiseOscillator (plugin::Parameters& parameters, NoisePool& pool);

    /** Without a parameter to follow: the type is set through setType only. */
    explicit NoiseOscillator (NoisePool& pool);

    ~NoiseOscillator();

    /** Message thread: asks the pool for that type's sample; the same type
        again does nothing. */
    void setType (int type);

    /** Any thread but the audio thread: setType with the type the parameter
        holds now. Every delivery of a "Noise Osc Type" change comes here. */
    void loadTypeOfParameter();
    int getType() const noexcept { return currentType.load(); }

    /** Offline render thread, before a block: a "Noise Osc Type" change whose
        message-thread callback has not run yet is loaded now, so the block
        plays it. */
    void applyPendingType();

    /** The thread that applies a patch, before it hands the patch to the
        audio thread: the oscillator takes the type its parameter holds now,
        the sample loaded on the calling thread unless the pool has it. */
    void followTypeParameter();

    /** While no block runs: fills the per-type grain lengths for the rate. */
    void prepare (float newSampleRate, float blockSize);

    /** Audio thread: the reading speed, limited to -1..1 (not a number reads as 0). */
    void setRate (float newRate) noexcept;
    float getRate() const noexcept { return rate; }

    /** Audio thread, once per output sample. */
    float getNextSample() noexcept;

    /** Audio thread: the next n output samples, as n calls of getNextSample give them. */
    void render (float* out, int n) noexcept;

    /** Audio thread: tries the request's lock once for the samples up to
        endChunk and takes the hand-over there; when the try fails,
        getNextSample tries the lock per sample as before. */
    void beginChunk() noexcept;

    /** Audio thread: lets go of the lock taken by beginChunk (if it was). */
    void endChunk() noexcept;

    /** While no block runs: makes the noise repeatable (the grain draws are
        seeded randomly at construction). The grains are drawn afresh from
        the seed and the white layer starts over, so what was drawn before
        (a grain still playing, where the white layer stood) leaves nothing
        behind: two oscillators given the same seed play the same noise,
        whatever type either played before. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** Grain lengths in samples and the crossfade as a fraction of the ending grain. */
    const TypeEntry& getTypeEntry (int type) const noexcept;

    /** The white layer's table, before its gain. It is the same in every
        oscillator, so the oscillators of the process share one copy. */
    const std::vector<double>& getWhiteNoiseTable() const noexcept { return *whiteNoise; }

    /** For tests and for the hand-over: the request the pool answers. */
    SampleRequest& getRequest() noexcept { return request; }

private:
    struct Grain
    {
        int start = 0;
        float position = 0.0f;
        int length = 0;
        bool active = false;
    };

    bool refreshSample() noexcept;

    /** Under request.lock: one output sample; the grains play when the
        request holds a sample. */
    float nextSampleWhileLocked (bool hasSample) noexcept;

    /** Under request.lock with a sample: how many of the next samples (at
        most limit) the playing grain gives without a fade, a wrap, its end or
        the white layer's wrap; 0 when the next one needs the full step. */
    int plainRunLength (int limit) const noexcept;

    /** True while the last step faded the playing grain out and it moves on
        towards its end: then plainRunLength is 0 until the grains swap. */
    bool isFadingOut() const noexcept;

    /** Under request.lock: n samples of such a run, as n full steps give them. */
    void renderPlainRun (float* out, int n) noexcept;
    void startGrain (Grain& g) noexcept;

    /** Both grains drawn anew, the first playing. */
    void restartGrains() noexcept;
    float readGrain (Grain& g) noexcept;
    int advanceWhite() noexcept;

    /** The white layer's table of the process: built by the first
        oscillator, read by every one, freed with the last. */
    static std::shared_ptr<const std::vector<double>> getSharedWhiteNoise();

    NoisePool& pool;
    SampleRequest request;
    brenvo::AsyncAudioParameterListener typeListener;
    float rate = 1.0f;
    std::atomic<int> currentType { SampleRequest::noType };
    int sampleRate = 0;
    std::shared_ptr<const std::vector<double>> whiteNoise;
    const double* white = nullptr; // whiteNoise's values, read per sample
    int whitePosition = 0;

    // What the audio thread reads, looked up under the request's lock and
    // valid only while it is held (see RealtimeHandoff.h).
    const float* playing = nullptr;
    int playingLength = 0;

    juce::Random random;
    Grain grainA, grainB;
    std::array<TypeEntry, numTypes> typeTable;
    int minLength = 0;
    int maxLength = 0;
    int usedType = SampleRequest::noType;

    float lastGrainOutput = 0.0f; // audio thread only
    bool lockedForChunk = false;
    bool chunkHasSample = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseOscillator)
};
