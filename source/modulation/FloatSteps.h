#pragma once

/*  A float counted up by the same step one addition at a time (a phase, a
    hold counter), as a loop of single additions rounds it, but with whole
    runs of additions taken at once where that gives the very same value.

    Inside one power-of-two range [2^e, 2^(e+1)) all floats lie on one grid,
    so every addition that stays inside rounds its step to the grid alike:
    after one addition in the range (which leaves the value even on the grid
    when the step falls half-way), the next shows the rounded step, and the
    run up to the end of the range is one product. Only the crossings into
    the next range and the addition that stops the run are single steps, so
    a run costs a few operations per range crossed, not one per addition. */
namespace FloatSteps
{
/** value += step, at most n times, stopping right after the first addition
    whose result is at least stopAt. Returns the number of additions taken;
    value ends exactly where that many single additions leave it. */
int advanceUntil (float& value, float step, int n, float stopAt) noexcept;
} // namespace FloatSteps
