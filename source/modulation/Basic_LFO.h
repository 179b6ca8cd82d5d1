#pragma once

/*  brenvo::Basic_LFO: a small table-driven LFO (sine, square or
    sample-and-hold noise) over the fixed wavetables, with a period in
    seconds or beats, a cubic fade-in and a one-pole output smoother.

    The owner keeps the wavetables alive and built before prepare; the LFO
    only reads them. Audio thread only (prepare while no block runs).

    An idle effect moves its sweeps on with rest: only the phase, the fade
    and the held value, on which every later sample depends exactly. The
    smoother forgets where it started within a few hundred samples
    (0.875^256 is about 1e-15), so it is brought up to date only when the
    LFO is next read or stepped with another step: the rest's last stretch
    of at least restReplay samples is replayed in full, with the rest's own
    step, from a position remembered on the way and with the smoother's last
    real value as its start. A rest shorter than that replays from its
    beginning, which gives the very samples stepping all along would.

    A new step (a new rate with the next patch, say) begins a new stretch of
    the rest. The stretch before it is replayed only if the new one is still
    shorter than restReplay when the LFO is next heard: after a longer one
    the smoother has forgotten it. */

#include <array>
#include <cstdint>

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

    /** a.skip (n) and b.skip (n) as far as later samples depend on them
        exactly: the phases, fades and held values move now, the smoothers
        when either LFO is next stepped with another step or read, or its
        phase or fade is reset (see the note on top). A rest goes on through
        settings that leave the step as it was. */
    static void rest (Basic_LFO& a, Basic_LFO& b, int n) noexcept;

    /** The smoother steps a rest replays at least, where the rest is longer. */
    static constexpr int restReplay = 256;

    virtual void resetPhase() noexcept;
    virtual void restartFadeIn() noexcept;

    float getPhaseIncrement() const noexcept { return phaseIncrement; }
    float getPeriodSamples() const noexcept { return periodSamples; }

private:
    static constexpr float tableLength = (float) Wavetables::tableSize;

    struct Stepper;

    /** What one step adds and reads: the phase and fade increments and the mode. */
    struct Steps
    {
        float phaseStep = 0.0f;
        float fadeStep = 0.0f;
        int mode = sine;

        bool operator== (const Steps& other) const noexcept
        {
            return phaseStep == other.phaseStep && fadeStep == other.fadeStep && mode == other.mode;
        }
    };

    /** The state a step moves, less the smoother. */
    struct Position
    {
        float fade = 0.0f;
        float phase = 0.0f;
        float held = 0.0f;
        int holdIndex = 0;
        bool cycle = false;
    };

    /** A rest not yet caught up: where it began (with the smoother's value
        there, which is still the LFO's), the steps it took, and positions
        remembered at the ends of rest calls at least markSpacing apart, each
        with its distance in samples from the beginning. */
    struct Rest
    {
        static constexpr int markSpacing = restReplay / 4;
        // Marks at least markSpacing apart reach back past restReplay.
        static constexpr int marks = 8;
        static_assert ((marks - 1) * markSpacing > restReplay);

        struct Mark
        {
            Position position;
            std::int64_t at = 0;
        };

        bool active = false;
        Steps steps;
        Position start;
        std::array<Mark, marks> ring {};
        int count = 0;
        int newest = 0;
        std::int64_t length = 0;
    };

    Steps currentSteps() const noexcept;
    Position currentPosition() const noexcept;
    void beginRest() noexcept;
    void markRest (int n) noexcept;
    /** Replays the rest's last stretch in full: the smoother is up to date. */
    void catchUp() noexcept;
    /** The last restReplay samples of a rest or more (all of a shorter one)
        stepped in full, from the smoother's value smoothedAtStart. */
    Stepper replay (const Rest& rest, float smoothedAtStart) const noexcept;

    /** n steps of a and b side by side, whole or only moves (see rest);
        after step i, sink (i, a's value, b's value). */
    template <bool whole, class Sink>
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
    Rest resting;
    // The stretch of the rest before the current one, which took another
    // step; it ended where the current one began.
    Rest restBefore;
};
} // namespace brenvo
