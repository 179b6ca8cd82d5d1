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

void Basic_LFO::skip (int n) noexcept
{
    // getNextSample's operations one for one, with the state in locals.
    const auto step = std::max (phaseIncrement, 0.0f);
    const auto fadeStep = fadeIncrement;
    const auto coefficient = smoother.coefficient;
    const auto* table = mode == sine ? sineTable : (mode == square ? squareTable : nullptr);
    const auto holding = mode == sampleAndHold;
    auto fadeAt = fadePosition;
    auto p = phase;
    auto cycle = newCycle;
    auto held = heldValue;
    auto holdAt = holdIndex;
    auto current = smoother.current;

    for (int i = 0; i < n; ++i)
    {
        if (fadeAt < tableLength)
            fadeAt = std::min (fadeAt + fadeStep, tableLength);

        p += step;

        if (p >= tableLength)
        {
            p = 0.0f;
            cycle = true;
        }

        const auto fade = fadeAt / tableLength;
        const auto envelope = fade * fade * fade;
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

    fadePosition = fadeAt;
    phase = p;
    newCycle = cycle;
    heldValue = held;
    holdIndex = holdAt;
    smoother.current = current;
}
} // namespace brenvo
