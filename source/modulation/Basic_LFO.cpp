#include "modulation/Basic_LFO.h"

#include <algorithm>

#include <juce_core/juce_core.h>

#include "utilities/bv_ApproxEqual.h"

namespace brenvo
{
void Basic_LFO::reset() noexcept
{
    phase = 0.0f;
    fadePosition = 0.0f;
}

void Basic_LFO::prepare (float newSampleRate) noexcept
{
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
    explicit Stepper (const Basic_LFO& lfo) noexcept
        : step (std::max (lfo.phaseIncrement, 0.0f)),
          fadeStep (lfo.fadeIncrement),
          coefficient (lfo.smoother.coefficient),
          table (lfo.mode == sine ? lfo.sineTable : (lfo.mode == square ? lfo.squareTable : nullptr)),
          noiseTable (lfo.noiseTable),
          holding (lfo.mode == sampleAndHold),
          fadeAt (lfo.fadePosition),
          p (lfo.phase),
          cycle (lfo.newCycle),
          held (lfo.heldValue),
          holdAt (lfo.holdIndex),
          current (lfo.smoother.current)
    {
    }

    /** Once the fade-in is complete its envelope is exactly 1, so a sweep
        that has faded in (faded true) leaves the envelope out. */
    template <bool faded = false>
    void next() noexcept
    {
        if (! faded && fadeAt < tableLength)
            fadeAt = std::min (fadeAt + fadeStep, tableLength);

        p += step;

        if (p >= tableLength)
        {
            p = 0.0f;
            cycle = true;
        }

        float envelope = 1.0f;

        if (! faded)
        {
            const auto fade = fadeAt / tableLength;
            envelope = fade * fade * fade;
        }

        float value = 0.0f;

        if (holding)
        {
            if (cycle && noiseTable != nullptr)
            {
                held = noiseTable[holdAt];
                cycle = false;
                holdAt = (holdAt + 1) % Wavetables::tableSize;
            }

            value = envelope * held;
        }
        else if (table != nullptr)
        {
            value = envelope * table[std::min ((int) p, Wavetables::tableSize - 1)];
        }

        if (! brenvo::approximatelyEqual (value, current))
            current += (value - current) * coefficient;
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
    Stepper s { *this };
    int i = 0;

    for (; i < n && s.fadeAt != tableLength; ++i)
        s.next();

    for (; i < n; ++i)
        s.next<true>();

    s.storeInto (*this);
}

template <class Sink>
void Basic_LFO::stepPair (Basic_LFO& a, Basic_LFO& b, int n, Sink&& sink) noexcept
{
    // Each smoother's chain of additions waits on its last; two chains side
    // by side keep the processor busy while either waits.
    Stepper s { a }, t { b };
    int i = 0;

    for (; i < n && (s.fadeAt != tableLength || t.fadeAt != tableLength); ++i)
    {
        s.next();
        t.next();
        sink (i, s.current, t.current);
    }

    for (; i < n; ++i)
    {
        s.next<true>();
        t.next<true>();
        sink (i, s.current, t.current);
    }

    s.storeInto (a);
    t.storeInto (b);
}

void Basic_LFO::skip (Basic_LFO& a, Basic_LFO& b, int n) noexcept
{
    stepPair (a, b, n, [] (int, float, float) {});
}

void Basic_LFO::render (Basic_LFO& a, Basic_LFO& b, float* intoA, float* intoB, int n) noexcept
{
    stepPair (a, b, n,
              [intoA, intoB] (int i, float valueA, float valueB)
              {
                  intoA[i] = valueA;
                  intoB[i] = valueB;
              });
}
} // namespace brenvo
