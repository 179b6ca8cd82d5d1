#pragma once

/*  The diffusion reverb at the end of Space's wet path, one per channel.

    A mono network in double precision: an input low-pass, three stages of
    four delay lines cross-mixed by a sign-inverting matrix, a smoothed
    four-line feedback path back into the first stage, an output low-pass and
    a dry/wet mix, then a floating-point dither. The network runs near
    44.1 kHz: at higher rates it steps every 2, 3 or 4 samples and
    interpolates linearly between steps.

    The delay memory (about half a megabyte, and its spare) is allocated
    with the sample rate; resetting allocates nothing. Audio thread only,
    but for setSampleRate. */

#include <array>
#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/Random15.h"
#include "dsp/SpareMemory.h"

namespace plugin::dsp
{
namespace diffusionReverbLines
{
    /** Memory capacities and length factors of lines I, J, K, L (first stage),
        A, B, C, D (second) and E, F, G, H (third). */
    inline constexpr std::array<int, 12> capacities { 6480, 3660, 1720, 680, 9700, 6000, 2320, 940, 15220, 8460, 4540, 3200 };
    inline constexpr std::array<int, 12> primes { 3407, 1823, 859, 331, 4801, 2909, 1153, 461, 7607, 4217, 2269, 1597 };

    constexpr int offsetOf (int line) noexcept
    {
        int offset = 0;
        for (int i = 0; i < line; ++i)
            offset += capacities[(size_t) i];
        return offset;
    }
} // namespace diffusionReverbLines

class DiffusionReverb
{
public:
    static constexpr int numLines = 12;

    /** Stores the rate and clears everything; the memory is allocated
        here (while no block runs). */
    void setSampleRate (float newSampleRate);

    /** "Space Diffusion": feedback strength and wet share together. */
    void setDiffusion (float x) noexcept;

    void reset() noexcept;

    /** Clears the network's memory as reset does, but keeps where the
        network's steps fall among the samples and the dither's sequence. */
    void clearMemory() noexcept;

    /** What processing numSamples of silence does to the step phase, for a
        network whose memory is clear: the rest of it holds nothing. */
    void skipSilence (int numSamples) noexcept;

    /** In place on one channel of the buffer. */
    void process (juce::AudioBuffer<float>& buffer, int channel, int start, int length) noexcept;

    /** Channels 0 and 1 of the buffer through left and right, in place: the
        same samples as processing each alone, the two run side by side
        while their networks step on the same samples. */
    static void processPair (DiffusionReverb& left, DiffusionReverb& right, juce::AudioBuffer<float>& buffer,
                             int start, int length) noexcept;

    /** Samples per network step at the prepared rate (1 to 4). */
    int getStepInterval() const noexcept;

    /** Off by default. On, the network checks every line's position at
        every step rather than going straight between wraps: the reference
        for the straight stretches. */
    void setStepsChecked (bool checked) noexcept { stepsChecked = checked; }

    /** Wipes up to budget values of the memory a clear let go. */
    size_t clearSpare (size_t budget) noexcept { return memories.clearSpare (budget); }
    SpareMemory<double>& getMemory() noexcept { return memories; }

    /** Seeds the generator that picks the dither's starting state. */
    void setRandomSeed (std::uint32_t seed) noexcept { random.setSeed (seed); }

private:
    enum Line { I, J, K, L, A, B, C, D, E, F, G, H };

    static constexpr auto& capacities = diffusionReverbLines::capacities;
    static constexpr auto& primes = diffusionReverbLines::primes;
    static constexpr int totalCapacity = diffusionReverbLines::offsetOf (numLines);
    static constexpr int offsetOf (int line) noexcept { return diffusionReverbLines::offsetOf (line); }

    /** The network's moving state held in locals for one call of process,
        for one reverb or two side by side. */
    template <int numLanes>
    struct Network;

    /** Processes each reverb's samples in place, their networks stepping on
        the same samples. */
    template <int numLanes>
    static void processLanes (const std::array<DiffusionReverb*, (size_t) numLanes>& reverbs,
                              const std::array<float*, (size_t) numLanes>& data, int length) noexcept;

    /** Keeps the step phase within the interval and returns the interval. */
    int clampCycle() noexcept;

    float sampleRate = -1.0f;
    float size = 0.8f;
    float regenAmount = 0.0f;
    float tone = 0.2f;
    float mix = 0.0f;
    double inputFilter = 0.0;
    double outputFilter = 0.0;
    // The lines' memory, handed over at a clear (see SpareMemory), and
    // whether the network has run since it was last clear.
    SpareMemory<double> memories;
    bool memoryHeld = false;
    std::array<double, 4> feedback {};
    std::array<double, 4> feedbackSmooth {};
    std::array<double, 5> steps {};
    double drift = 0.0;
    std::array<int, numLines> positions {};
    std::array<int, numLines> lengths {};
    std::array<int, numLines> offsets {};
    int cycle = 0;
    bool stepsChecked = false;
    std::uint32_t ditherState = 0;
    Random15 random;
};
} // namespace plugin::dsp
