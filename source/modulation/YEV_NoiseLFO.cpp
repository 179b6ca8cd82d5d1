#include "modulation/YEV_NoiseLFO.h"

#include <algorithm>
#include <cmath>

#include "modulation/FloatSteps.h"

#include "parameters/FastApproximations.h"
#include "utilities/bv_ApproxEqual.h"

namespace Modulation
{
YEV_NoiseLFO::YEV_NoiseLFO()
{
    allocateStreams ((size_t) numStreams);
}

YEV_NoiseLFO::~YEV_NoiseLFO() = default;

float YEV_NoiseLFO::readStream (int index, int sampleIndex) const noexcept
{
    if (getStream ((size_t) index) == nullptr)
        return 0.0f;

    return getStreamValue (index, sampleIndex);
}

float YEV_NoiseLFO::syncedSamples (float normalisedValue) const noexcept
{
    const auto time = cachedTime.load();
    return TimeRanges::divisionSamples (rateRange.divisions.getBeats (normalisedValue), time.bpm, time.sampleRate);
}

void YEV_NoiseLFO::updateHoldPeriod (float v, bool forced) noexcept
{
    if (v == lastRate && ! forced)
        return;

    const auto samples = synced ? syncedSamples (v)
                                : sampleRate / (0.02f * fastPow (3000.0f, v));

    // Also catches an unprepared (negative) sample rate and a NaN.
    holdSamples = samples > 1.0f ? samples : 1.0f;
    lastRate = v;
}

void YEV_NoiseLFO::updateSlew (float v, bool forced) noexcept
{
    if (v == lastSlew && ! forced)
        return;

    const auto seconds = synced ? juce::jmax (syncedSamples (v), 1.0f) / cachedTime.load().sampleRate
                                : 1.0f / (0.02f * fastPow (3000.0f, v));

    // Less than one sample of smoothing means none; never a step past the
    // target (or a division by zero before a sample rate is known).
    const auto slewSamples = std::floor (sampleRate * seconds);
    slewCoefficient = slewSamples >= 1.0f ? 1.0f / slewSamples : 1.0f;
    lastSlew = v;
}

void YEV_NoiseLFO::prepare (float newSampleRate, int blockSize)
{
    Source::prepare (newSampleRate, blockSize);
    updateHoldPeriod (lastRate, true);
}

void YEV_NoiseLFO::process (int startSample, int numSamples)
{
    numSamples = juce::jmin (numSamples, (int) output.size() - startSample);

    if (startSample < 0 || numSamples <= 0)
        return;

    // A level count below one (an unbound stream) would divide by zero.
    levels = juce::jmax (1, (int) readStream (bitcrushStream, startSample));

    const auto sync = readStream (syncStream, startSample) > 0.5f;

    if (sync != synced)
    {
        synced = sync;
        updateHoldPeriod (lastRate, true);
        updateSlew (lastSlew, true);
    }

    updateHoldPeriod (readStream (rateStream, startSample), false);
    updateSlew (readStream (slewStream, startSample), false);

    retrigger = readStream (retriggerStream, startSample) != 0.0f;

    // The rounding offset is 0.5 / levels (in double), not half a level, so
    // most values round down to the level below: that is how the noise LFO
    // has always sounded, so it stays.
    const auto offset = 0.5 / (double) levels;
    auto* out = output.data();

    // The state lives in locals for the loop: the output could alias the
    // members, which would otherwise be stored and reloaded every sample.
    auto localHeld = held;
    auto localValue = value;
    auto localCounter = counter;
    auto localTakeNew = takeNew;
    const auto localLevels = levels;
    const auto hold = holdSamples;
    const auto slew = slewCoefficient;
    const auto* noiseValues = noiseTable;

    const auto end = startSample + numSamples;

    // One step of the hold counter; true when the next sample takes a value.
    const auto countSample = [&localCounter, &localTakeNew, hold]
    {
        localCounter += 1.0f;

        if (hold <= localCounter)
        {
            localTakeNew = true;
            localCounter -= hold;
        }

        return localTakeNew;
    };

    for (int i = startSample; i < end;)
    {
        if (localTakeNew)
        {
            const auto noise = noiseValues != nullptr ? noiseValues[i] : 0.0f;
            localHeld = (float) (std::floor ((double) ((float) localLevels * noise) + offset) / (double) localLevels);
            localTakeNew = false;
        }

        if (! brenvo::approximatelyEqual (localHeld, localValue))
        {
            localValue += (localHeld - localValue) * slew;
            out[i++] = localValue;
            countSample();
            continue;
        }

        // Arrived at the held value: it stays until the next take, and only
        // the hold counter moves, in runs of exact additions.
        const auto counted = FloatSteps::advanceUntil (localCounter, 1.0f, end - i, hold);
        std::fill (out + i, out + i + counted, localValue);
        i += counted;

        if (hold <= localCounter)
        {
            localTakeNew = true;
            localCounter -= hold;
        }
    }

    held = localHeld;
    value = localValue;
    counter = localCounter;
    takeNew = localTakeNew;
}

void YEV_NoiseLFO::noteStarted() noexcept
{
    if (retrigger)
    {
        counter = 0.0f;
        takeNew = true;
    }
}

void YEV_NoiseLFO::timeInfoChanged (TimeInfoProvider::TimeInfo)
{
    updateHoldPeriod (lastRate, true);

    // A synced slew is a tempo division too, so it follows the tempo as well.
    if (synced)
        updateSlew (lastSlew, true);
}
} // namespace Modulation
