#pragma once

/*  Space's grain loop in vector lanes, compiled for every x86-64 vector
    target and picked at run time like the voice kernels (LaneKernels.h).

    Samples are taken in batches as wide as the vectors (up to 16): the
    batch is recorded first, then each grain in turn works out its terms for
    all the batch's samples side by side, one sample per lane, with its phase
    held in registers. Each lane runs exactly the float operations the grain
    runs for that sample on its own, in the same order and without fused
    multiply-add, and the terms are summed grain by grain in grain order, so
    the output is the same to the bit whatever the vector width. A grain that
    reads inside the stretch the batch has just recorded (its read position
    close behind or at the write position) is worked out one sample at a
    time against the recording as it stood at that sample.

    Audio thread; no allocation. */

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

/** Moves phase n steps (+1 or -1 each) on in one addition when that gives
    the very float stepping with nextPhase would and no wrap or fold falls on
    the way; false, phase untouched, when not. */
inline bool jumpPhase (float& phase, float step, float length, int n) noexcept
{
    // Each step adds ±1 to p. Every p ± j between p and q = p ± n is a
    // multiple of u, the smaller of 1 and p's lowest set bit. Where q is
    // exact (upwards) or p itself (downwards), floats of that size are
    // spaced no wider than u, so every p ± j is exact too: stepping reaches
    // q to the bit, and with p and q in range no wrap or fold comes between.
    const auto p = phase;

    if (! (p >= 0.0f && p < length))
        return false;

    const auto q = p + step * (float) n;

    if ((double) q != (double) p + (double) step * (double) n)
        return false;

    if (! (q >= 0.0f && q < length))
        return false;

    phase = q;
    return true;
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
        rather than in rows of consecutive samples: the reference for the rows. */
    bool pointByPoint = false;
    /** Off by default. On, every grain is worked out one sample at a time
        against the recording as it stood at that sample, as a grain reading
        inside the batch's new stretch is: the reference for the batches. */
    bool sampleBySample = false;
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
