#pragma once

/** The non-linear laws of the parameters whose host range is not a straight
    line, as pairs of a from-0..1 and a to-0..1 function with the signature
    that juce::NormalisableRange takes for its remap functions: (range start,
    range end, value). lo and hi below are the range's start and end.

    The exact arithmetic is part of the product: a parameter snaps what these
    return to its interval, so the precision of each step (single precision
    unless a comment says double) and the order of the operations decide
    which value is stored. Do not "simplify" an expression here.

    Stateless and allocation-free; any thread. */
namespace RangeLaws
{
/** Log scale with 1 in the middle (needs lo < 1 < hi): the lower half runs
    from lo to 1, the upper half from 1 to hi. The result is rounded to a
    grid of 0.01 and kept inside lo..hi. */
float centredLogFrom0To1 (float start, float end, float value);
float centredLogTo0To1 (float start, float end, float value);

/** Exponential from lo to hi, rounded to the nearest multiple of 0.5 and
    kept at or below hi. Its inverse is expTo0To1. */
float expHalfStepFrom0To1 (float start, float end, float value);

/** Exponential: lo x (hi / lo)^v, and its inverse ln (x / lo) / ln (hi / lo). */
float expFrom0To1 (float start, float end, float value);
float expTo0To1 (float start, float end, float value);

/** Two straight lines in decibels: the lower half of the control spans
    -60 dB to -9 dB, the upper half -9 dB to +12 dB; the gain is clamped to
    lo..hi. Exactly -9 dB belongs to the upper half (position 0.5). */
float splitDecibelFrom0To1 (float start, float end, float value);
float splitDecibelTo0To1 (float start, float end, float value);

/** -18 dB to +18 dB over the whole control, whatever the range's ends; the
    inverse is not clamped (a gain of 0 maps below 0). */
float bandGainFrom0To1 (float start, float end, float value);
float bandGainTo0To1 (float start, float end, float value);

/** lo x 1000^v rounded to whole numbers and kept at or below hi, in double
    precision; with 20..20000 this is the band-frequency text law. The
    inverse ignores hi. */
float log1000From0To1 (float start, float end, float value);
float log1000To0To1 (float start, float end, float value);

/** lo x (hi / lo)^sqrt(v) rounded to whole numbers and kept inside lo..hi;
    with 20..16000 this is the crossover text law. The inverse is the
    squared log ratio. */
float sqrtExpFrom0To1 (float start, float end, float value);
float sqrtExpTo0To1 (float start, float end, float value);
} // namespace RangeLaws
