#pragma once

#include <memory>
#include <string>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

/*  Reference renders: what the instrument sounded like before a change, kept
    small enough to check in. Every case is a performance on a fresh
    processor (the busy benchmark patch on sine tables, or a factory patch
    on the built sample archive) at one rate and host block size. A render
    is kept as a fingerprint: the RMS of every 1024-sample block per channel,
    per frame (about 90 ms) the level, the pitch of the strongest component
    and 32 band levels of the mono sum, the note onsets to the sample, and
    1024 samples per channel exactly, taken from the loudest block.

    Random sources are made repeatable for the render: every voice's noise
    grains are seeded, no message is dispatched while a case plays (so no
    generative pattern evolves), and a patch that draws its notes or its pan
    from the clock or the system's random source is refused. */
namespace yev::test
{
class ProcessorHarness;

namespace reference
{
enum class Performance
{
    busyVoices, // the benchmark's busy patch, sixteen keys held, then released
    chord,      // four keys held, then released
    bentNote    // one key held, bent up and down, pressure rising and falling
};

struct Case
{
    std::string name;     // also the reference file's stem
    juce::String patch;   // factory patch file name; empty for the busy patch
    Performance performance;
    double rate;
    int hostBlock;
};

/** Every case: the busy patch, then each factory patch in dataFolder's
    "Patches" (sorted) with a chord and a bent note, each at 44.1 and 96 kHz. */
std::vector<Case> allCases (const juce::File& dataFolder);

/** Renders cases, each on a freshly built processor. */
class Renderer
{
public:
    /** dataFolder holds the built sample archive and the factory patches. */
    explicit Renderer (juce::File dataFolder);
    ~Renderer();

    /** The rendered performance (after a silent lead-in), or an error text
        in `error` and an empty buffer. Message thread. */
    juce::AudioBuffer<float> render (const Case& c, juce::String& error);

private:
    juce::File data;
    std::unique_ptr<ProcessorHarness> factory;

    juce::String loadPatch (const juce::String& fileName);
};

struct Onset
{
    int sample = 0;     // first sample of the rise
    float riseDb = 0.0f;
};

struct Fingerprint
{
    static constexpr int rmsBlock = 1024;
    static constexpr int numBands = 32;
    static constexpr int exactLength = 1024;

    double rate = 0.0;
    int numChannels = 0;
    int numSamples = 0;
    int frameLength = 0;

    std::vector<float> blockRms;   // channel-major, linear
    std::vector<float> frameDb;    // mono sum RMS per frame, dBFS
    std::vector<float> pitchHz;    // per frame; 0 where the frame is too quiet to tell
    std::vector<float> bandDb;     // frame-major, numBands per frame
    std::vector<Onset> onsets;
    int exactStart = 0;
    std::vector<float> exact;      // channel-major, exactLength per channel

    /** Measures a render; the exact stretch starts at the loudest block. */
    static Fingerprint measure (const juce::AudioBuffer<float>& render, double rate);

    /** The same measurements of a new render, with its exact stretch taken
        where this fingerprint's was. */
    Fingerprint measureLike (const juce::AudioBuffer<float>& render) const;

    juce::MemoryBlock toBytes() const;

    /** False when the bytes are no fingerprint of this format. */
    static bool fromBytes (const juce::MemoryBlock& bytes, Fingerprint& result);
};

/** How a new render differs from its reference: an empty list when it
    matches. `nullDb` gets the difference on the exact stretch relative to
    the stretch's RMS (dB, -400 when bit-exact). */
std::vector<std::string> compare (const Fingerprint& reference, const Fingerprint& now, double& nullDb);

/** The reference file of a case in a folder. */
juce::File referenceFile (const juce::File& folder, const Case& c);
} // namespace reference
} // namespace yev::test
