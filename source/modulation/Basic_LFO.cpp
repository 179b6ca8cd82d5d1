#include "modulation/Basic_LFO.h"

#include <algorithm>
#include <utility>

#include <juce_core/juce_core.h>

#include "utilities/bv_ApproxEqual.h"

namespace brenvo
{
void Basic_LFO::reset() noexcept
{
    // The smoother is not reset: it must have reached where it would be.
    catchUp();
    phase = 0.0f;
    fadePosition = 0.0f;
}

void Basic_LFO::resetPhase() noexcept
{
    catchUp();
    phase = 0.0f;
}

void Basic_LFO::restartFadeIn() noexcept
{
    catchUp();
    fadePosition = 0.0f;
}

void Basic_LFO::prepare (float newSampleRate) noexcept
{
    // The tables may be others after it.
    catchUp();
    sampleRate = newSampleRate;
    setPeriod (period);

    if (wavetables != nullptr)
    {
        sineTable = wavetables->getSineTable();
        squareTable = wavetables->getSquareTable();
        noiseTable = wavetables->getPinkNoiseTable();
    }
}

void Basic_LFO::setBpm (float newBpm) noexcept
{
    bpm = newBpm;
    setPeriod (period);
}

void Basic_LFO::setSync (bool shouldSync) noexcept
{
    synced = shouldSync;
    setPeriod (period);
}

float Basic_LFO::samplesPerUnit() const noexcept
{
    return synced ? sampleRate / (bpm / 60.0f) : sampleRate;
}

void Basic_LFO::setPeriod (float x) noexcept
{
    period = x;
    periodSamples = std::max (1.0f, samplesPerUnit() * x);
    phaseIncrement = tableLength / periodSamples;

    // Passes the stored fade time, so after any period change the fade-in
    // lasts at least its 0.1 floor.
    setFadeInTime (fadeTime);
}

void Basic_LFO::setFadeInTime (float v) noexcept
{
    fadeTime = std::max (v, 0.1f);
    fadeSamples = std::max (1.0f, samplesPerUnit() * v);
    fadeIncrement = tableLength / fadeSamples;
}

float Basic_LFO::getNextSample() noexcept
{
    catchUp();

    if (fadePosition < tableLength)
        fadePosition = std::min (fadePosition + fadeIncrement, tableLength);

    phase += std::max (phaseIncrement, 0.0f);

    if (phase >= tableLength)
    {
        phase = 0.0f;
        newCycle = true;
    }

    const auto fade = fadePosition / tableLength;
    const auto envelope = fade * fade * fade;
    const auto index = std::min ((int) phase, Wavetables::tableSize - 1);
    float value = 0.0f;

    switch (mode)
    {
        case sine:
            value = sineTable != nullptr ? envelope * sineTable[index] : 0.0f;
            break;

        case square:
            value = squareTable != nullptr ? envelope * squareTable[index] : 0.0f;
            break;

        case sampleAndHold:
            if (newCycle && noiseTable != nullptr)
            {
                heldValue = noiseTable[holdIndex];
                newCycle = false;
                holdIndex = (holdIndex + 1) % Wavetables::tableSize;
            }

            value = envelope * heldValue;
            break;

        default:
            break;
    }

    if (brenvo::approximatelyEqual (value, smoother.current))
        return smoother.current;

    smoother.current += (value - smoother.current) * smoother.coefficient;
    return smoother.current;
}

/** getNextSample's state and operations one for one, held in locals so
    that a run of samples keeps it in registers; current is the value
    getNextSample would have returned. */
struct Basic_LFO::Stepper
{
    explicit Stepper (const Basic_LFO& lfo) noexcept : Stepper (lfo, lfo.currentSteps(), lfo.currentPosition()) {}

    /** From a position with these steps, the smoother at the LFO's value. */
    Stepper (const Basic_LFO& lfo, const Steps& steps, const Position& from) noexcept
        : step (steps.phaseStep),
          fadeStep (steps.fadeStep),
          coefficient (lfo.smoother.coefficient),
          table (steps.mode == sine ? lfo.sineTable : (steps.mode == square ? lfo.squareTable : nullptr)),
          noiseTable (lfo.noiseTable),
          holding (steps.mode == sampleAndHold),
          fadeAt (from.fade),
          p (from.phase),
          cycle (from.cycle),
          held (from.held),
          holdAt (from.holdIndex),
          current (lfo.smoother.current)
    {
    }

    /** A step of everything but the output: the fade, the phase and the
        held value. Once the fade-in is complete its envelope is exactly 1,
        so a sweep that has faded in (faded true) leaves the fade out. */
    template <bool faded = false>
    void move() noexcept
    {
        if (! faded && fadeAt < tableLength)
            fadeAt = std::min (fadeAt + fadeStep, tableLength);

        p += step;

        if (p >= tableLength)
        {
            p = 0.0f;
            cycle = true;
        }

        if (holding && cycle && noiseTable != nullptr)
        {
            held = noiseTable[holdAt];
            cycle = false;
            holdAt = (holdAt + 1) % Wavetables::tableSize;
        }
    }

    /** A whole step: move, then the output through the smoother. */
    template <bool faded = false>
    void next() noexcept
    {
        move<faded>();

        float envelope = 1.0f;

        if (! faded)
        {
            const auto fade = fadeAt / tableLength;
            envelope = fade * fade * fade;
        }

        float value = 0.0f;

        if (holding)
            value = envelope * held;
        else if (table != nullptr)
            value = envelope * table[std::min ((int) p, Wavetables::tableSize - 1)];

        if (! brenvo::approximatelyEqual (value, current))
            current += (value - current) * coefficient;
    }

    /** A whole step or a move. */
    template <bool whole, bool faded = false>
    void advance() noexcept
    {
        if constexpr (whole)
            next<faded>();
        else
            move<faded>();
    }

    /** n whole steps, the fade left out once it is complete. */
    void run (int n) noexcept
    {
        int i = 0;

        for (; i < n && fadeAt != tableLength; ++i)
            next();

        for (; i < n; ++i)
            next<true>();
    }

    void storeInto (Basic_LFO& lfo) const noexcept
    {
        lfo.fadePosition = fadeAt;
        lfo.phase = p;
        lfo.newCycle = cycle;
        lfo.heldValue = held;
        lfo.holdIndex = holdAt;
        lfo.smoother.current = current;
    }

    const float step, fadeStep, coefficient;
    const float* const table;
    const float* const noiseTable;
    const bool holding;
    float fadeAt, p;
    bool cycle;
    float held;
    int holdAt;
    float current;
};

void Basic_LFO::skip (int n) noexcept
{
    catchUp();
    Stepper s { *this };
    s.run (n);
    s.storeInto (*this);
}

template <bool whole, class Sink>
void Basic_LFO::stepPair (Basic_LFO& a, Basic_LFO& b, int n, Sink&& sink) noexcept
{
    // Each LFO's chain of additions waits on its last; two chains side by
    // side keep the processor busy while either waits.
    Stepper s { a }, t { b };
    int i = 0;

    for (; i < n && (s.fadeAt != tableLength || t.fadeAt != tableLength); ++i)
    {
        s.advance<whole>();
        t.advance<whole>();
        sink (i, s.current, t.current);
    }

    for (; i < n; ++i)
    {
        s.advance<whole, true>();
        t.advance<whole, true>();
        sink (i, s.current, t.current);
    }

    s.storeInto (a);
    t.storeInto (b);
}

void Basic_LFO::skip (Basic_LFO& a, Basic_LFO& b, int n) noexcept
{
    a.catchUp();
    b.catchUp();
    stepPair<true> (a, b, n, [] (int, float, float) {});
}

void Basic_LFO::render (Basic_LFO& a, Basic_LFO& b, float* intoA, float* intoB, int n) noexcept
{
    a.catchUp();
    b.catchUp();
    stepPair<true> (a, b, n,
              [intoA, intoB] (int i, float valueA, float valueB)
              {
                  intoA[i] = valueA;
                  intoB[i] = valueB;
              });
}

//==============================================================================
Basic_LFO::Steps Basic_LFO::currentSteps() const noexcept
{
    return { std::max (phaseIncrement, 0.0f), fadeIncrement, mode };
}

Basic_LFO::Position Basic_LFO::currentPosition() const noexcept
{
    return { fadePosition, phase, heldValue, holdIndex, newCycle };
}

void Basic_LFO::rest (Basic_LFO& a, Basic_LFO& b, int n) noexcept
{
    if (n <= 0)
        return;

    a.beginRest();
    b.beginRest();

    stepPair<false> (a, b, n, [] (int, float, float) {});
    a.markRest (n);
    b.markRest (n);
}

void Basic_LFO::beginRest() noexcept
{
    // Each stretch of a rest takes one step throughout: a new one begins a
    // new stretch. The settings may have changed and changed back in
    // between, taking no step.
    if (resting.active && ! (resting.steps == currentSteps()))
    {
        // Only the last stretch before the current one is kept: one that
        // the smoother could still remember is caught up with it now.
        if (restBefore.active && resting.length < restReplay)
            catchUp();
        else
            restBefore = std::exchange (resting, {});
    }

    if (resting.active)
        return;

    resting.active = true;
    resting.steps = currentSteps();
    resting.start = currentPosition();
    resting.count = 0;
    resting.newest = 0;
    resting.length = 0;
}

void Basic_LFO::markRest (int n) noexcept
{
    resting.length += n;
    const auto lastMark = resting.count > 0 ? resting.ring[(size_t) resting.newest].at : 0;

    if (resting.length - lastMark < Rest::markSpacing)
        return;

    resting.newest = resting.count > 0 ? (resting.newest + 1) % Rest::marks : 0;
    resting.ring[(size_t) resting.newest] = { currentPosition(), resting.length };
    resting.count = std::min (resting.count + 1, Rest::marks);
}

void Basic_LFO::catchUp() noexcept
{
    if (! resting.active)
        return;

    resting.active = false;
    auto smoothed = smoother.current;

    // The stretch before counts only while the current one is too short
    // for the smoother to have forgotten it.
    if (std::exchange (restBefore.active, false) && resting.length < restReplay)
    {
        const auto before = replay (restBefore, smoothed);
        jassert (before.p == resting.start.phase && before.fadeAt == resting.start.fade && before.holdAt == resting.start.holdIndex);
        smoothed = before.current;
    }

    const auto s = replay (resting, smoothed);
    jassert (s.p == phase && s.fadeAt == fadePosition && s.holdAt == holdIndex);
    s.storeInto (*this);
}

Basic_LFO::Stepper Basic_LFO::replay (const Rest& rest, float smoothedAtStart) const noexcept
{
    // The newest mark at least restReplay back, else the beginning. Marks
    // are markSpacing apart or more, so a full ring always holds one: the
    // replay is at most restReplay, the spacing and one rest call long.
    const Position* from = &rest.start;
    auto length = rest.length;

    for (int k = 0; k < rest.count; ++k)
    {
        const auto& mark = rest.ring[(size_t) ((rest.newest - k + Rest::marks) % Rest::marks)];

        if (rest.length - mark.at >= restReplay)
        {
            from = &mark.position;
            length = rest.length - mark.at;
            break;
        }
    }

    // The same additions from the same position: the same phases, with the
    // smoother's values worked out on the way.
    Stepper s { *this, rest.steps, *from };
    s.current = smoothedAtStart;
    s.run ((int) length);
    return s;
}
} // namespace brenvo
