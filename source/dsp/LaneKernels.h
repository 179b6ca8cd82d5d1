#pragma once

/*  The voice stages' inner loops for a group of voices at once, one voice per
    vector lane. Each kernel is compiled for every instruction set the vector
    library targets (SSE2-class, SSSE3, SSE4, AVX2, AVX-512) and the widest one
    the processor runs is picked when first called, so one binary uses AVX2
    where present and 128-bit vectors elsewhere.

    A group holds 1, 4 or 8 lanes (at most maxLaneCount()). Every lane runs
    exactly the operations the voice would run on its own, in the same order
    and precision (no fused multiply-add), so a voice sounds the same to the
    bit whichever lane count runs it. Data is interleaved: element j of lane l
    is at [j * numLanes + l].
*/
namespace plugin::dsp::lanes
{
/** The largest group the processor runs in one vector: 8 with AVX2 or
    wider, 4 otherwise. */
int maxLaneCount() noexcept;

/** The lane counts a group may have, largest first. */
constexpr int supportedLaneCounts[] = { 8, 4, 1 };

/** Floats of gain-stage state per lane: two cascades of four sections, each
    with a low and a band state; laid out [cascade][section][low, band][lane]. */
constexpr int gainStateSize = 2 * 4 * 2;

/** The gain stage's oversampling for a group: io holds numSamples ≤ 32
    base-rate samples per lane (already multiplied by the gain), replaced by
    the result; state holds gainStateSize × numLanes floats, updated;
    coefficients holds the up and then the down cascade's f per lane. */
void runGainStage (float* io, float* state, const float* coefficients, int numLanes, int numSamples) noexcept;
} // namespace plugin::dsp::lanes
