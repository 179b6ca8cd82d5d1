#include "modulation/YEV_NoiseLFO.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    restConfirmed = false;

    // The hold starts as a new instance's, with nothing held: like the
    // voice's oscillators, a render after preparing does not depend on what
    // was played before (the hold's phase sets what the first note takes).
    // The steps it counted while skipping, its own and the shared ones,
    // go with it.
    skippedSteps = 0;
    sharedSkips.take();
    value = 0.0f;
    held = 0.0f;
    counter = 0.0f;
    takeNew = false;
    Source::prepare (newSampleRate, blockSize);
    updateHoldPeriod (lastRate, true);
}

float YEV_NoiseLFO::quantise (float noise) const noexcept
{
    // The rounding offset is 0.5 / levels (in double), not half a level, so
    // most values round down to the level below: that is how the noise LFO
    // has always sounded, so it stays.
    const auto offset = 0.5 / (double) levels;
    return (float) (std::floor ((double) ((float) levels * noise) + offset) / (double) levels);
}

void YEV_NoiseLFO::process (int startSample, int numSamples)
{
    takeSkippedSteps();
    restConfirmed = false;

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

    auto* out = output.data();

    // The state lives in locals for the loop: the output could alias the
    // members, which would otherwise be stored and reloaded every sample.
    auto localHeld = held;
    auto localValue = value;
    auto localCounter = counter;
    auto localTakeNew = takeNew;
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
            localHeld = quantise (noise);
            localTakeNew = false;
        }

        if (! brenvo::approximatelyEqual (localHeld, localValue))
        {
            localValue = slewStep (localValue, localHeld, slew);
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

bool YEV_NoiseLFO::standsStill() const noexcept
{
    return brenvo::approximatelyEqual (held, value) || sameBits (slewStep (value, held, slewCoefficient), value);
}

bool YEV_NoiseLFO::takesGiveTheHeldValue() const noexcept
{
    if (noiseTable == nullptr)
        return sameBits (quantise (0.0f), held);

    for (size_t i = 0; i < output.size(); ++i)
        if (! sameBits (quantise (noiseTable[i]), held))
            return false;

    return true;
}

bool YEV_NoiseLFO::confirmRest (int startSample, int& numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, (int) output.size() - startSample);

    if (startSample < 0 || numSamples <= 0)
        return false;

    if (! restConfirmed)
    {
        // At its held value the output stands still (or where the slew's
        // steps have become too small to move it), and a take that gives the
        // same value again moves nothing but the counter. The tap of a voice
        // that does not sound stays as its last sub-block left it.
        if (! standsStill() || ! takesGiveTheHeldValue())
            return false;

        std::fill (output.begin(), output.end(), value);
        restConfirmed = true;
    }

    return true;
}

void YEV_NoiseLFO::takeSkippedSteps() noexcept
{
    // The steps as the resting loop of process takes them: each take gives
    // the held value again, so only the counter and the take flag move.
    for (auto steps = std::exchange (skippedSteps, 0) + sharedSkips.take(); steps > 0;)
    {
        takeNew = false;
        steps -= FloatSteps::advanceUntil (counter, 1.0f, steps, holdSamples);

        if (holdSamples <= counter)
        {
            takeNew = true;
            counter -= holdSamples;
        }
    }
}

void YEV_NoiseLFO::shareSkips (const SharedSkips& skips) noexcept
{
    takeSkippedSteps();
    sharedSkips.readFrom (skips);
}

void YEV_NoiseLFO::catchUpSharedSkips() noexcept
{
    if ((skippedSteps += sharedSkips.take()) >= maxSkippedSteps)
        takeSkippedSteps();
}

void YEV_NoiseLFO::noteStarted() noexcept
{
    takeSkippedSteps();
    restConfirmed = false;

    if (retrigger)
    {
        counter = 0.0f;
        takeNew = true;
    }
}

void YEV_NoiseLFO::timeInfoChanged (TimeInfoProvider::TimeInfo)
{
    // The steps skipped so far ran with the old hold period; a new slew
    // may move a value that the old one could not.
    takeSkippedSteps();
    restConfirmed = false;
    updateHoldPeriod (lastRate, true);

    // A synced slew is a tempo division too, so it follows the tempo as well.
    if (synced)
        updateSlew (lastSlew, true);
}
} // namespace Modulation
