#pragma once

/*  brenvo::Basic_LFO: a small table-driven LFO (sine, square or
    sample-and-hold noise) over the fixed wavetables, with a period in
    seconds or beats, a cubic fade-in and a one-pole output smoother.

    The owner keeps the wavetables alive and built before prepare; the LFO
    only reads them. Audio thread only (prepare while no block runs). */

#include "modulation/Wavetables.h"

namespace brenvo
{
class Basic_LFO
{
public:
    enum Mode
    {
        sine = 0,
        square = 1,
        sampleAndHold = 2
    };

    explicit Basic_LFO (const Wavetables* tables) noexcept : wavetables (tables) {}
    virtual ~Basic_LFO() = default;

    virtual void reset() noexcept;
    virtual void prepare (float newSampleRate) noexcept;
    virtual void setBpm (float newBpm) noexcept;
    virtual void setPeriod (float x) noexcept;
    virtual void setFadeInTime (float v) noexcept;
    virtual void setSync (bool shouldSync) noexcept;
    virtual void setMode (int newMode) noexcept { mode = newMode; }
    virtual float getNextSample() noexcept;

    /** n calls of getNextSample whose values nobody reads: the same state
        afterwards, the loop kept in registers. */
    void skip (int n) noexcept;

    /** a.skip (n) and b.skip (n), the two run side by side. */
    static void skip (Basic_LFO& a, Basic_LFO& b, int n) noexcept;

    /** n calls of a.getNextSample() into intoA and of b.getNextSample() into
        intoB, the two run side by side with their state in registers. */
    static void render (Basic_LFO& a, Basic_LFO& b, float* intoA, float* intoB, int n) noexcept;
    virtual void resetPhase() noexcept { phase = 0.0f; }
    virtual void restartFadeIn() noexcept { fadePosition = 0.0f; }

    float getPhaseIncrement() const noexcept { return phaseIncrement; }
    float getPeriodSamples() const noexcept { return periodSamples; }

private:
    static constexpr float tableLength = (float) Wavetables::tableSize;

    struct Stepper;

    /** n steps of a and b side by side; after step i, sink (i, a's value, b's value). */
    template <class Sink>
    static void stepPair (Basic_LFO& a, Basic_LFO& b, int n, Sink&& sink) noexcept;

    /** Samples per second, or per beat when synced. */
    float samplesPerUnit() const noexcept;

    struct Smoother
    {
        float current = 0.0f;
        float coefficient = 0.125f;
    };

    const Wavetables* wavetables;
    Smoother smoother;
    const float* sineTable = nullptr;
    const float* squareTable = nullptr;
    const float* noiseTable = nullptr;
    float sampleRate = 0.0f;
    float bpm = 120.0f;
    float periodSamples = 0.0f;
    float period = 0.0f;
    float fadeSamples = 0.0f;
    float fadeTime = 0.0f;
    bool synced = false;
    int mode = sine;
    float phaseIncrement = 0.0f;
    float fadeIncrement = 0.0f;
    float phase = 0.0f;
    float fadePosition = 0.0f;
    float heldValue = 0.0f;
    bool newCycle = false;
    int holdIndex = 0;
};
} // namespace brenvo
