/*
 * Implements the parts of the ramp that set or latch a target and those that change its timing;
 * the ramp arithmetic itself is in takeTarget and moveOn.
 */
#include "parameters/RampedValue.h"

#include <cmath>


RampedValue::RampedValue (float initialValue, float rampTimeSeconds, float initialSampleRate) noexcept
    : target (initialValue),
      current (initialValue),
      lastTarget (initialValue),
      sampleRate (initialSampleRate),
      rampSteps ((int) std::floor (initialSampleRate * rampTimeSeconds)),
      rampSeconds (rampTimeSeconds)
{
}

void RampedValue::setTarget (float newTarget) noexcept
{
    target.exchange (newTarget, std::memory_order_acq_rel);
    dirty.exchange (true, std::memory_order_acq_rel);
}

void RampedValue::latchTarget() noexcept
{
    // The flag is cleared before the target is read: a target set in between raises it again and
    // is taken at the next advance, where the reverse order could lose it.
    dirty.exchange (false, std::memory_order_acq_rel);
    takeTarget (target.load (std::memory_order_acquire));
}

float RampedValue::advance (int n) noexcept
{
    if (dirty.load (std::memory_order_acquire))
        latchTarget();

    return moveOn (n);
}

void RampedValue::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // A ramp in progress keeps its stepsLeft and increment; the new count applies from the next
    // target.
    rampSteps = (int) std::floor (newSampleRate * rampSeconds);
}

void RampedValue::resetToTarget (float newSampleRate, float newRampSeconds) noexcept
{
    const auto t = target.load (std::memory_order_acquire);
    sampleRate = newSampleRate;
    rampSeconds = newRampSeconds;
    rampSteps = (int) std::floor (newSampleRate * newRampSeconds);
    current = t;
    lastTarget = t;
    target.exchange (t, std::memory_order_acq_rel);
    stepsLeft = 0;
    dirty.exchange (true, std::memory_order_acq_rel);
}
