#pragma once

/*  Time's four taps in "One Tap" mode side by side in vector lanes, compiled
    for every x86-64 vector target and picked at run time like the voice
    kernels (LaneKernels.h).

    In that mode the taps are four parallel delays, so each lane runs exactly
    the float operations one tap runs on its own, in the same order and
    without fused multiply-add: feedback, high-pass, low-pass, the write and
    the third-order Lagrange read, the limit to -1..1. The taps' outputs are
    then weighted and summed one after another in tap order, as the single
    loop over the taps does. The samples are the same to the bit.

    Where every tap reads behind the run of samples it is given (no read
    takes what the run writes, as with any delay longer than the run), the
    run's echoes are read first, several samples at a time, and only the
    filters are carried from sample to sample; the memory is written after.
    A tap at the maximum delay, whose points of weight 0 land on the run's
    own writes, runs that way too unless a -0 or a value that is not finite
    could make that zero tell (the run then goes sample by sample).

    Audio thread; no allocation. */

#include <cstddef>
#include <cstdint>

#include "dsp/TimeDelayLine.h"

namespace plugin::dsp::timeTapLanes
{
constexpr int numTaps = 4;

/** The four taps' state and settings, one tap per element; run updates the
    outputs and the filter states. */
struct Taps
{
    TimeDelayLine* lines = nullptr;
    alignas (16) float lastOutput[numTaps] {};
    alignas (16) float highPassState[2][numTaps] {};
    alignas (16) float lowPassState[2][numTaps] {};
    alignas (16) float feedback[numTaps] {};
    alignas (16) float highPassCoefficient[numTaps] {};
    alignas (16) float lowPassCoefficient[numTaps] {};
    /** Pan law times level, per channel. */
    alignas (16) float gains[2][numTaps] {};
    /** Runs whose echoes were all read ahead of the filters (every read
        behind the run), counted for whoever wants to know. */
    int runsReadAhead = 0;
};

/** How each tap reads its line at one sample (TimeDelayLine::Read, one tap
    per element). */
struct Reads
{
    alignas (16) std::int32_t whole[numTaps] {};
    alignas (16) float fraction[numTaps] {};
    alignas (16) float c1[numTaps] {};
    alignas (16) float c2[numTaps] {};
    alignas (16) float c3[numTaps] {};
    alignas (16) float c4[numTaps] {};
};

/** Puts one tap's read into its element. */
inline void setLane (Reads& reads, std::size_t tap, const TimeDelayLine::Read& read) noexcept
{
    reads.whole[tap] = read.whole;
    reads.fraction[tap] = read.fraction;
    reads.c1[tap] = read.c1;
    reads.c2[tap] = read.c2;
    reads.c3[tap] = read.c3;
    reads.c4[tap] = read.c4;
}

/** False where the processor offers no vector lanes of four floats; run
    must not be called then. */
bool available() noexcept;

/** For each of length samples: every channel's input[c][i] through the four
    taps, their weighted sum written to wet[c][i]. reads holds one Reads per
    sample when readsMove, else one for all of them. Returns the largest
    tap output's magnitude seen (0 if none was above it). */
float run (Taps& taps, const Reads* reads, bool readsMove, const float* const* input, float* const* wet,
           int numChannels, int length) noexcept;
} // namespace plugin::dsp::timeTapLanes
