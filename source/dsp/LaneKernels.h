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

/** The largest group the gain stage runs at once: 16 where one vector holds
    16 floats (AVX-512), else maxLaneCount(). Its long chain of dependent
    steps keeps a vector waiting, so a wider vector costs no more per step. */
int wideLaneCount() noexcept;

/** The lane counts a group may have, largest first. */
constexpr int supportedLaneCounts[] = { 8, 4, 1 };

/** Floats of gain-stage state per lane: two cascades of four sections, each
    with a low and a band state; laid out [cascade][section][low, band][lane]. */
constexpr int gainStateSize = 2 * 4 * 2;

/** The gain stage's oversampling for a group of 1, 4, 8 or 16 lanes (a
    group wider than the processor's vectors runs as several vectors): io
    holds numSamples ≤ 32 base-rate samples per lane (already multiplied by the gain), replaced by
    the result; state holds gainStateSize × numLanes floats, updated;
    coefficients holds the up and then the down cascade's f per lane. */
void runGainStage (float* io, float* state, const float* coefficients, int numLanes, int numSamples) noexcept;
/** The fields of one Filter A band per lane, laid out
    [band][field][lane]: the filter's coefficients g, h and R2, its type
    (FilterABand::FilterType) and the band's mode (FilterABand::Mode), 1 / Q
    and gain, then the two filter states. */
enum FilterABandField
{
    filterAG,
    filterAH,
    filterAR2,
    filterAType,
    filterAMode,
    filterAInverseQ,
    filterAGain,
    filterAS1,
    filterAS2,
    filterABandSize
};

/** Filter A's five bands for a group: io holds numSamples ≤ 32 samples per
    lane, replaced by the result where the lane's on is 1 (where it is 0 the
    bands only follow the input); bands holds the five bands' fields, whose
    states are updated and flushed to 0 below 1e-8 at the end. */
void runFilterA (float* io, float* bands, const float* on, int numLanes, int numSamples) noexcept;

/** The fields of Filter B's mode per section and lane, laid out
    [section][field][lane]: the weights of its two outputs and which pair it
    mixes (0: low- and high-pass, 1: high- and band-pass, 2: band- and
    low-pass), output = first · first output + second · second output in
    single precision. */
enum FilterBMixField
{
    filterBFirstWeight,
    filterBSecondWeight,
    filterBPair,
    filterBMixSize
};

/** Doubles of Filter B state per section and lane, laid out
    [section][s1, s2, previous input][lane]. */
constexpr int filterBStateSize = 3;

/** Filter B for a group: io holds numSamples ≤ 32 samples per lane,
    replaced by the result; g, k and h hold each sample's coefficients per
    lane; state holds both sections' states (updated); mix both sections'
    output mixes; where a lane's fourPoles is 1 its second section follows
    the first (only when runSecond; otherwise it is left alone). Each step
    is the double-precision zero-delay state-variable filter run at the
    midpoint with the previous input and then at the input. */
void runFilterB (float* io, double* state, const double* g, const double* k, const double* h,
                 const float* mix, const float* fourPoles, bool runSecond, int numLanes, int numSamples) noexcept;

/** Filter B's coefficients for n ≤ 32 samples, in lanes over the samples:
    for each cutoff control f (0..1) g = tan (π · (f² · 21960 + 40) / (2 ·
    sampleRate)), Q = resonance³ · (0.7 f + 0.3) · 21.55 + 0.45 (single
    precision), k = 1 / Q + g and h = 1 / (k g + 1). Everything but the
    tangent is the operations of one sample in the same order; the tangent
    is the vector library's sine over cosine (a few units in the last place
    from the C library's). */
void filterBCoefficients (const float* f, float resonance, int sampleRate,
                          double* g, double* k, double* h, int n) noexcept;

/** The frequencies and table levels of a table oscillator for n ≤ 32
    samples, in lanes over the samples: hz[j] = a4 · fastExp2 ((semitones[j]
    − 69) / 12) and level[j] as WavetableOscillator::levelForFrequency gives it
    (twice an approximate base-2 logarithm of hz / 27.5, clamped to 0 ..
    maxLevel and rounded half away from zero), each lane doing the scalar
    functions' operations in the same order and precision (exponents
    outside fastExp2's range take the scalar function itself). */
void oscillatorPitch (const float* semitones, float a4, int maxLevel, float* hz, int* level, int n) noexcept;

/** A table oscillator's four-point Catmull-Rom cubic for n ≤ 32 samples, in
    lanes over the samples: sample j between y1[j] and y2[j] at t[j], with
    the operations of WavetableOscillator::interpolate in the same order and
    precision (its halvings in double). Every array holds 32 floats: the
    last vector may read and write past n. */
void catmullRom (const float* y0, const float* y1, const float* y2, const float* y3, const float* t, float* out, int n) noexcept;

/** n ≤ 32 reads of one table frame (mask + 1 floats) at the given phases
    (0 ≤ phase < mask + 1): the four points from the phase's whole part on,
    wrapping, and catmullRom of them at its fraction. phases and out hold 32
    floats. */
void frameReads (const float* frame, int mask, const float* phases, float* out, int n) noexcept;
} // namespace plugin::dsp::lanes
