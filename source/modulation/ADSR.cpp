#include "modulation/ADSR.h"

#include <algorithm>

#include "parameters/FastApproximations.h"
#include "utilities/bv_ApproxEqual.h"

namespace Modulation
{
namespace
{
constexpr float minimumTime = 0.0001f;
constexpr float releaseCompareTime = 0.001f;
constexpr float fadeTime = 0.001f;

/** ADSR::curve for one amount, its denominator taken once for a whole
    segment: the same operations per sample, so the same values. */
class CurveShape
{
public:
    explicit CurveShape (float c) noexcept
        : amount (c), straight (std::abs (c) < 0.01f), denominator (straight ? 1.0f : fastExp (c) - 1.0f)
    {
    }

    float operator() (float t) const noexcept { return straight ? t : (fastExp (t * amount) - 1.0f) / denominator; }

private:
    float amount;
    bool straight;
    float denominator;
};
} // namespace

float ADSR::depthAt (const float* depthValues, int sampleIndex) noexcept
{
    // The depth stream holds one value per 32 samples.
    return depthValues != nullptr ? depthValues[valueIndexOf (sampleIndex)] : 1.0f;
}

float ADSR::curve (float t, float c) noexcept
{
    return CurveShape (c) (t);
}

//==============================================================================
void ADSR::Generator::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    setAttack (attack);
    setDecay (decay);

    if (! brenvo::approximatelyEqual (release, std::max (release, releaseCompareTime)))
        release = std::max (release, minimumTime);

    releaseDecrement = position / (release * sampleRate);
    fadeDecrement = position / (sampleRate * fadeTime);
    releaseScale = juce::jlimit (0.0001f, 0.9999f, position);
    reset();
}

void ADSR::Generator::setAttack (float seconds) noexcept
{
    attack = std::max (seconds, minimumTime);
    attackIncrement = 1.0f / (attack * sampleRate);
}

void ADSR::Generator::setDecay (float seconds) noexcept
{
    decay = std::max (seconds, minimumTime);
    decayIncrement = (sustain - 1.0f) / (decay * sampleRate);
}

void ADSR::Generator::setRelease (float seconds) noexcept
{
    if (brenvo::approximatelyEqual (release, std::max (seconds, releaseCompareTime)))
        return;

    release = std::max (seconds, minimumTime);

    if (stage == releaseStage)
        releaseDecrement = position / (release * sampleRate);
}

void ADSR::Generator::update (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds,
                              float newAttackCurve, float newDecayReleaseCurve, bool shouldLoop) noexcept
{
    setAttack (attackSeconds);
    setDecay (decaySeconds);
    sustain = sustainLevel;
    setRelease (releaseSeconds);
    attackCurve = newAttackCurve;
    decayReleaseCurve = newDecayReleaseCurve;
    loop = shouldLoop;
}

float ADSR::Generator::getNextSample() noexcept
{
    if (stage == releaseStage)
    {
        lastSustain = fadeStart;
        position -= releaseDecrement;

        if (position <= 0.0f || releaseDecrement <= 0.0f)
        {
            position = 0.0f;
            stage = idle;
            return 0.0f;
        }

        return curve (position / releaseScale, -decayReleaseCurve) * releaseScale;
    }

    lastSustain = sustain;

    switch (stage)
    {
        case attackStage:
            position += attackIncrement;

            if (position < 1.0f)
                return curve (position, attackCurve);

            position = 1.0f;
            stage = decayStage;
            return 1.0f;

        case decayStage:
            position += decayIncrement;

            if (position > sustain)
                return curve ((position - sustain) / (1.0f - sustain), -decayReleaseCurve) * (1.0f - sustain) + sustain;

            if (loop)
            {
                fadeStart = position;
                stage = fadeStage;
                enterReleaseOrFade (decayStage);
                return position;
            }

            position = sustain;
            stage = sustainStage;
            return sustain;

        case sustainStage:
            position = sustain;
            return sustain;

        case fadeStage:
            position -= fadeDecrement;

            if (position <= 0.0f || fadeDecrement <= 0.0f)
            {
                position = 0.0f;
                stage = retriggerPending ? attackStage : idle;
            }

            // The fade is straight: it only has to get out of the way.
            return position;

        case idle:
        default:
            position = 0.0f;
            return 0.0f;
    }
}

void ADSR::Generator::render (float* levels, int n) noexcept
{
    // Each case runs its segment up to its end or the end of the run; a
    // segment's end moves the stage on exactly as getNextSample does, and
    // lastSustain is left as the run's last sample set it.
    for (int i = 0; i < n;)
    {
        switch (stage)
        {
            case attackStage:
            {
                lastSustain = sustain;
                const CurveShape shape (attackCurve);

                for (; i < n; ++i)
                {
                    position += attackIncrement;

                    if (! (position < 1.0f))
                    {
                        position = 1.0f;
                        stage = decayStage;
                        levels[i++] = 1.0f;
                        break;
                    }

                    levels[i] = shape (position);
                }

                break;
            }

            case decayStage:
            {
                lastSustain = sustain;
                const CurveShape shape (-decayReleaseCurve);
                const auto span = 1.0f - sustain;

                for (; i < n; ++i)
                {
                    position += decayIncrement;

                    if (position > sustain)
                    {
                        levels[i] = shape ((position - sustain) / span) * span + sustain;
                        continue;
                    }

                    if (loop)
                    {
                        fadeStart = position;
                        stage = fadeStage;
                        enterReleaseOrFade (decayStage);
                        levels[i++] = position;
                        break;
                    }

                    position = sustain;
                    stage = sustainStage;
                    levels[i++] = sustain;
                    break;
                }

                break;
            }

            case sustainStage:
                lastSustain = sustain;
                position = sustain;
                std::fill (levels + i, levels + n, sustain);
                i = n;
                break;

            case releaseStage:
            {
                lastSustain = fadeStart;
                const CurveShape shape (-decayReleaseCurve);

                for (; i < n; ++i)
                {
                    position -= releaseDecrement;

                    if (position <= 0.0f || releaseDecrement <= 0.0f)
                    {
                        position = 0.0f;
                        stage = idle;
                        levels[i++] = 0.0f;
                        break;
                    }

                    levels[i] = shape (position / releaseScale) * releaseScale;
                }

                break;
            }

            case fadeStage:
                lastSustain = sustain;

                for (; i < n; ++i)
                {
                    position -= fadeDecrement;

                    if (position <= 0.0f || fadeDecrement <= 0.0f)
                    {
                        position = 0.0f;
                        stage = retriggerPending ? attackStage : idle;
                        levels[i++] = 0.0f;
                        break;
                    }

                    levels[i] = position;
                }

                break;

            case idle:
            default:
                lastSustain = sustain;
                position = 0.0f;
                std::fill (levels + i, levels + n, 0.0f);
                i = n;
                break;
        }
    }
}

float ADSR::Generator::levelAt (int stageLeft) const noexcept
{
    switch (stageLeft)
    {
        case attackStage:
            return curve (position, attackCurve);

        case decayStage:
        {
            if (brenvo::approximatelyEqual (lastSustain, 1.0f))
                return 1.0f;

            const auto s = lastSustain;
            return curve ((position - s) / (1.0f - s), -decayReleaseCurve) * (1.0f - s) + s;
        }

        case releaseStage:
            return curve (position / releaseScale, -decayReleaseCurve) * releaseScale;

        default:
            return position;
    }
}

void ADSR::Generator::enterReleaseOrFade (int stageLeft) noexcept
{
    // Both slopes are worked out from the position, but the stage then runs
    // from the level heard, so no step is audible.
    releaseDecrement = position / (sampleRate * release);
    fadeDecrement = position / (sampleRate * fadeTime);

    releaseScale = position = juce::jlimit (0.0001f, 0.9999f, levelAt (stageLeft));
}

void ADSR::Generator::retrigger() noexcept
{
    const auto previous = stage;
    fadeStart = position;
    stage = fadeStage;
    retriggerPending = true;
    enterReleaseOrFade (previous);
}

void ADSR::Generator::noteOff (bool allowTailOff) noexcept
{
    retriggerPending = false;

    if (! allowTailOff)
    {
        const auto previous = stage;
        fadeStart = position;
        stage = fadeStage;
        enterReleaseOrFade (previous);
        return;
    }

    if (stage == idle)
        return;

    const auto previous = stage;
    stage = releaseStage;
    fadeStart = position;
    enterReleaseOrFade (previous);
}

void ADSR::Generator::setStage (int newStage) noexcept
{
    const auto previous = stage;
    stage = newStage;

    if (newStage == releaseStage || newStage == fadeStage)
        enterReleaseOrFade (previous);
}

//==============================================================================
ADSR::ADSR()
{
    allocateStreams (numStreamsUsed);
}

void ADSR::prepare (float newSampleRate, int blockSize)
{
    Source::prepare (newSampleRate, blockSize);
    generator.setSampleRate (newSampleRate);
    controlsSettled = false;
    settled = false;
}

float ADSR::timeOf (float v) const noexcept
{
    if (! synced)
        return range.convertFrom0to1 (v, true) / 1000.0f;

    const auto time = cachedTime.load();
    const auto beats = range.divisions.getBeats (v);
    const auto samples = std::round (60.0f / time.bpm * beats * time.sampleRate);

    return samples > 1.0f ? samples / time.sampleRate : 1.0f / time.sampleRate;
}

bool ADSR::areControlsBound() const noexcept
{
    return isBound (attackStream) && isBound (decayStream) && isBound (sustainStream) && isBound (releaseStream);
}

void ADSR::readSync (int startSample) noexcept
{
    if (isBound (syncStream))
        synced = getStreamValue (syncStream, startSample) > 0.5f;
}

ADSR::Controls ADSR::readControls (int startSample) const noexcept
{
    Controls controls;
    controls.attack = getStreamValue (attackStream, startSample);
    controls.decay = getStreamValue (decayStream, startSample);
    controls.sustain = getStreamValue (sustainStream, startSample);
    controls.release = getStreamValue (releaseStream, startSample);
    controls.attackCurve = isBound (attackCurveStream) ? getStreamValue (attackCurveStream, startSample) : 0.0f;
    controls.decayReleaseCurve = isBound (decayReleaseCurveStream) ? getStreamValue (decayReleaseCurveStream, startSample) : 0.0f;
    const bool loop = isBound (loopStream) && getStreamValue (loopStream, startSample) != 0.0f;
    controls.switches = (loop ? 1 : 0) | (synced ? 2 : 0);

    if (synced)
    {
        const auto time = cachedTime.load();
        controls.bpm = (float) time.bpm;
        controls.timeSampleRate = (float) time.sampleRate;
    }

    return controls;
}

void ADSR::catchUpControls (int startSample, float sustainLastRead) noexcept
{
    if (! areControlsBound())
        return;

    readSync (startSample);
    auto controls = readControls (startSample);
    controls.sustain = sustainLastRead;

    if (controls == lastControls && controlsSettled)
        return;

    // Two updates with the same controls settle the decay slope on their
    // sustain level, as two left-out passes reading them would have.
    updateGenerator (controls);
    updateGenerator (controls);
    lastControls = controls;
    controlsSettled = true;
}

void ADSR::updateGenerator (const Controls& controls) noexcept
{
    const auto a = timeOf (controls.attack);
    const auto d = timeOf (controls.decay);
    const auto r = timeOf (controls.release);

    generator.update (a, d, controls.sustain, r, controls.attackCurve, controls.decayReleaseCurve, (controls.switches & 1) != 0);
    progressIncrement = 1.0f / (a + d + r) / sampleRate;
}

void ADSR::updateSilentFrom (int startSample, int numSamples) noexcept
{
    if (generator.getStage() != Generator::idle)
    {
        silentFrom = startSample + numSamples;
        return;
    }

    const auto* out = output.data();
    auto end = startSample + numSamples;

    while (end > startSample && out[end - 1] == 0.0f)
        --end;

    // A chunk silent throughout keeps the point the chunks before it
    // reached, unless it opens a sub-block.
    if (end > startSample || startSample == 0)
        silentFrom = end;
}

bool ADSR::holdsIdleOutput() const noexcept
{
    // A settled output holds one value per 32-sample stretch: a stretch's
    // first sample stands for all of it.
    const float* depthValues = getStream ((size_t) depthStream);
    const auto size = (int) output.size();

    for (int i = 0; i < size; i += 32)
    {
        const auto value = 0.0f * depthAt (depthValues, i);

        if (value != 0.0f || ! sameBits (output[(size_t) i], value))
            return false;
    }

    return true;
}

void ADSR::process (int startSample, int numSamples)
{
    readSync (startSample);

    // Whether this pass left the generator's settings as they were.
    bool controlsAtRest = true;

    if (areControlsBound())
    {
        const auto controls = readControls (startSample);

        // A release shorter than the comparison time is set again at every
        // update, which restarts a running release's slope: never skipped.
        const bool unchanged = controls == lastControls;
        const bool skip = unchanged && controlsSettled && generator.getRelease() >= releaseCompareTime;
        // The same controls twice running change nothing an idle generator
        // holds, even where a short release is set again at every update.
        controlsAtRest = unchanged && controlsSettled;
        controlsSettled = unchanged;
        lastControls = controls;

        if (! skip)
            updateGenerator (controls);
    }

    // Pointers in locals keep the loops free of reloads through the members.
    const float* depthValues = getStream ((size_t) depthStream);
    auto* out = output.data();
    const auto depthOf = [depthValues] (int i) { return depthAt (depthValues, i); };

    if (generator.getStage() == Generator::idle)
    {
        // An idle envelope stays idle and reads 0 at every sample; the depth
        // still multiplies it, so the output is exactly what the sample loop
        // gives: one value per 32-sample stretch of the depth stream.
        generator.skipIdle();

        if (settled && controlsAtRest && holdsIdleOutput())
        {
            // Still at rest, and the whole output already holds what this
            // pass would write: only the playhead is left.
            progress = 0.0f;
            displayPosition.store (0.0f, std::memory_order_relaxed);
            return;
        }

        const auto end = startSample + numSamples;
        bool allZero = true;

        for (int i = startSample; i < end;)
        {
            const auto stretchEnd = std::min (end, (i / 32 + 1) * 32);
            const auto value = 0.0f * depthOf (i);
            std::fill (out + i, out + stretchEnd, value);
            allZero = allZero && value == 0.0f;
            i = stretchEnd;
        }

        // A chunk silent throughout keeps the point the chunks before it
        // reached, unless it opens a sub-block.
        if (allZero)
        {
            if (startSample == 0)
                silentFrom = 0;
        }
        else
        {
            updateSilentFrom (startSample, numSamples);
        }

        // At rest: idle, no update, and silent from the sub-block's start.
        // The whole output then holds what processing each of its chunks
        // would write, so passes with the same streams can be left out.
        settled = controlsAtRest && allZero && silentFrom == 0;

        if (settled)
        {
            const auto size = (int) output.size();

            for (int i = 0; i < size;)
            {
                const auto stretchEnd = std::min (size, (i / 32 + 1) * 32);
                std::fill (out + i, out + stretchEnd, 0.0f * depthOf (i));
                i = stretchEnd;
            }
        }
    }
    else
    {
        settled = false;
        generator.render (out + startSample, numSamples);

        // Without a depth stream the depth is 1, which leaves every level as it is.
        if (depthValues != nullptr)
        {
            const auto end = startSample + numSamples;

            for (int i = startSample; i < end;)
            {
                const auto stretchEnd = std::min (end, (i / 32 + 1) * 32);
                const auto depth = depthOf (i);

                for (; i < stretchEnd; ++i)
                    out[i] *= depth;
            }
        }

        updateSilentFrom (startSample, numSamples);
    }

    switch (generator.getStage())
    {
        case Generator::attackStage:
        case Generator::decayStage:
        case Generator::releaseStage:
            progress += (float) numSamples * progressIncrement;
            displayPosition.store (std::min (progress, 1.0f), std::memory_order_relaxed);
            break;

        case Generator::idle:
            progress = 0.0f;
            displayPosition.store (0.0f, std::memory_order_relaxed);
            break;

        default:
            break;
    }
}
} // namespace Modulation
