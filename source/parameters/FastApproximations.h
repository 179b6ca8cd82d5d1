#pragma once

/** Cheap stand-ins for pow, exp2 and log where rates and pitches are computed
    often: fastPow and fastExp2 run on the audio thread (LFO and noise-LFO
    rates, oscillator pitch, the wavetable tables) and in the rate texts,
    fastLog in the inverse rate law.

    Their exact arithmetic is part of the product, not an implementation
    detail: stored normalised defaults (such as 0.48860776 for 1 Hz) are the
    results of these approximations, so every rounding step (single or double
    precision, order of operations) must stay as it is. None of them
    allocates or locks; they are safe on any thread. */

/** base raised to exponent: the integer part by repeated squaring, the
    fraction through fastExp2. Meant for a positive, finite base and an
    exponent from 0 up to (but not including) 2^31; callers pass 0..1.
    A negative exponent returns the reciprocal of the positive power, and an
    exponent that is NaN or too large for the integer loop falls back to the
    library, so a wrong call gives a sensible number rather than a hang. */
float fastPow (float base, float exponent) noexcept;

/** Approximately 2^x, exact for whole x. Meant for -31 < x < 31; outside
    that the library's exp2f answers instead (the power of two would not fit
    the shift). */
float fastExp2 (float x) noexcept;

/** Approximately ln v (absolute error below about 6.2e-5) for a positive,
    finite, normal v; fastLog (1) is about 6.06e-5, not 0. Any bit pattern is
    read without failing: fastLog (0) is about -88.03. */
double fastLog (float v) noexcept;

/** Approximately e^x for the envelope curves: e raised to the whole part by
    repeated multiplication, times a fifth-order polynomial of the fraction
    (with 0.333 in place of 1/3). No library call. Beyond |x| = 128 the
    result is already infinite or zero in float, so the loop stops there. */
float fastExp (float x) noexcept;
