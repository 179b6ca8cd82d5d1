#pragma once

#include <atomic>

#include "utilities/bv_ApproxEqual.h"

/** A straight-line ramp towards a target that any thread may set.

    The target and its dirty flag are the only fields shared across threads:
    a setter stores the target and then raises the flag, and the audio
    thread latches the pair at its next advance. Everything else belongs to
    the audio thread (and to prepare, which runs while it is stopped).

    The ramp advances by whole chunks, so a reader sees the value reached at
    the end of each chunk. A target that moves in every chunk (the
    modulation slews) is chased by numSamples / rampSteps of the remaining
    distance per chunk; with rampSteps 0 a new target is taken at once. */
struct RampedValue
{
    RampedValue() = default;
    RampedValue (float initialValue, float rampTimeSeconds, float initialSampleRate) noexcept;

    /** Any thread: asks for a ramp to newTarget, taken at the next advance. */
    void setTarget (float newTarget) noexcept;

    /** Audio thread, for a ramp only the audio thread sets: as setTarget,
        except that the target already set and taken is left as it is (a
        second take of it would change nothing). No other thread touches
        such a ramp, so plain stores do what setTarget's exchanges do. */
    void setTargetFromAudioThread (float newTarget) noexcept
    {
        if (! dirty.load (std::memory_order_relaxed) && target.load (std::memory_order_relaxed) == newTarget)
            return;

        target.store (newTarget, std::memory_order_relaxed);
        dirty.store (true, std::memory_order_relaxed);
    }

    /** Audio thread: takes a pending target and starts its ramp unless it is
        approximately the target already being approached. */
    void latchTarget() noexcept;

    /** Audio thread: moves the ramp on by n samples and returns the value
        reached. */
    float advance (int n) noexcept;

    /** Audio thread, for a ramp only the audio thread sets (through
        setTargetFromAudioThread): as advance, but the pending target is
        taken with plain stores, as nothing else can set it meanwhile. */
    float advanceFromAudioThread (int n) noexcept
    {
        if (dirty.load (std::memory_order_relaxed))
        {
            dirty.store (false, std::memory_order_relaxed);
            takeTarget (target.load (std::memory_order_relaxed));
        }

        return moveOn (n);
    }

    /** While no block is processed: a new sample rate, keeping the value and
        any ramp in progress. */
    void setSampleRate (float newSampleRate) noexcept;

    /** While no block is processed: a new sample rate and ramp time, and the
        value jumps to the current target with no ramp in progress (the
        target stays pending so the next advance latches it). */
    void resetToTarget (float newSampleRate, float newRampSeconds) noexcept;

    /** Audio thread: starts the ramp to a target just taken (see latchTarget). */
    void takeTarget (float newTarget) noexcept
    {
        if (brenvo::approximatelyEqual (newTarget, lastTarget))
            return;

        lastTarget = newTarget;
        stepsLeft = rampSteps;

        if (rampSteps > 0)
            increment = (newTarget - current) / (float) rampSteps;
        else
            current = newTarget;
    }

    /** Audio thread: the ramp n samples on, with no pending target taken
        (inline: the per-voice slews run it for every voice of every chunk). */
    float moveOn (int n) noexcept
    {
        if (current == lastTarget)
            return current;

        if (n < stepsLeft)
        {
            stepsLeft -= n;
            current += (float) n * increment;
            return current;
        }

        current = lastTarget;

        if (stepsLeft > 0)
            stepsLeft = 0;

        return current;
    }

    std::atomic<float> target { 0.0f };
    std::atomic<bool> dirty { true };
    float current = 0.0f;
    float lastTarget = 0.0f;
    float sampleRate = 44100.0f;
    int stepsLeft = 0;
    int rampSteps = 0;
    float increment = 0.0f;
    float rampSeconds = 0.0f;
};
