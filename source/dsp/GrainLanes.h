#pragma once

/*  Space's grain loop with several grains in vector lanes, compiled for every
    x86-64 vector target and picked at run time like the voice kernels
    (LaneKernels.h).

    Each lane runs exactly the float operations one grain runs on its own, in
    the same order and without fused multiply-add; the grains' contributions
    are then summed one after another in grain order, as a single loop over
    the grains would. The output is the same to the bit whatever the vector
    width. Audio thread; no allocation. */

#include <cmath>

namespace plugin::dsp::grainLanes
{
/** One grain's phase one step (+1 or -1) on, wrapped into 0..length; a
    shorter grain size can leave a phase far beyond the new length, which is
    folded back. */
inline float nextPhase (float phase, float step, float length) noexcept
{
    auto p = phase + step;
    if (p >= length)
        p -= length;
    else if (p < 0.0f)
        p += length;

    if (! (p >= 0.0f && p < length))
        p = std::fmod (std::abs (p), length);

    return p;
}

/** Samples the recording keeps before and after its size: copies of its
    last sample and of its first three, so that the four points around any
    read position lie side by side in memory. */
inline constexpr int guardBefore = 1;
inline constexpr int guardAfter = 3;

/** One grain engine's state as the loop sees it; the arrays hold at least
    numGrains grains, phase is updated. recording points at sample 0 of
    size + guardBefore + guardAfter floats (size at least 4); the loop keeps
    the guards. */
struct Grains
{
    float* recording = nullptr;
    int size = 0;
    int* writeIndex = nullptr;
    float* phase = nullptr;
    const float* offset = nullptr;
    const float* grainLength = nullptr;
    const float* inverseLength = nullptr;
    int numGrains = 0;
    int fadeLength = 0;
    float fadeScale = 0.0f;
    /** Off by default. On, every point is fetched on its own by index
        rather than four in a row per grain: the reference for the rows. */
    bool pointByPoint = false;
};

/** Copies the recording's first and last samples into its guards (after
    the recording was filled or cleared from outside the loop). */
inline void fillGuards (float* recording, int size) noexcept
{
    recording[-1] = recording[size - 1];

    for (int k = 0; k < guardAfter; ++k)
        recording[size + k] = recording[k];
}

/** For each of length samples from start: records input[i] with feedback
    into the circular recording (and its guards), then writes to output[i] the sum of every
    grain's windowed cubic read at its phase, and moves the phases one step
    (+1 or -1) on, folding them into their grain's length. input and
    output must not overlap (the output is written a few samples behind). */
void run (const Grains& grains, const float* input, float feedback, float step, float* output, int start,
          int length) noexcept;
} // namespace plugin::dsp::grainLanes
