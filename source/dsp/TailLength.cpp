/*
 * Estimates from the current parameter values how long sound goes on after the last note-off. The
 * release, the echoes and the space stage are timed separately and added, since each later stage
 * may still be fed until the one before has died away. Both effects reduce themselves to a loop
 * time, a gain per pass and an output gain, which ringSeconds turns into a time. An endless ring
 * in either one carries through the sum as infinity.
 */
#include "TailLength.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "parameters/ParameterIDs.h"
#include "parameters/TimeRanges.h"

namespace
{
namespace IDs = ParameterIDs;

constexpr double gateReleaseSeconds = 0.003;
constexpr double grainMemorySeconds = 1.0;
constexpr double spaceFeedbackScale = 0.85;

/** The diffusion reverb's longest path through its three stages at its
    44.1 kHz network rate, and its regeneration per pass at full diffusion. */
constexpr double reverbLoopSeconds = (3407.0 + 4801.0 + 7607.0) / 44100.0;
constexpr double reverbRegenScale = 0.8;

double beatsToSeconds (float beats, double bpm) noexcept
{
    // At 120 bpm one beat lasts 0.5 s. Without a tempo a synced time counts as 0 instead of
    // dividing by zero.
    return bpm > 0.0 ? 60.0 / bpm * (double) beats : 0.0;
}
} // namespace

TailLength::TailLength (juce::AudioProcessorValueTreeState& stateToRead)
    : state (stateToRead)
{
}

float TailLength::value (const juce::String& id) const noexcept
{
    // JUCE returns a null pointer for an ID the state does not hold; such a parameter reads as 0.
    if (auto* raw = state.getRawParameterValue (id))
        return raw->load();

    return 0.0f;
}

double TailLength::ringSeconds (double loopSeconds, double gain, double outputGain) noexcept
{
    gain = std::abs (gain);
    outputGain = std::abs (outputGain);

    if (loopSeconds <= 0.0 || outputGain <= endLevel)
        return 0.0;

    if (gain >= 1.0)
        return std::numeric_limits<double>::infinity();

    const auto target = endLevel / outputGain;
    // A gain no higher than the target is already below the end level after the first pass. The
    // test also keeps a gain of 0 away from the logarithm.
    const auto passes = gain > target ? std::ceil (std::log (target) / std::log (gain)) : 0.0;
    return loopSeconds * (1.0 + passes);
}

double TailLength::seconds (double bpm) const noexcept
{
    const auto total = releaseSeconds (bpm) + timeSeconds (bpm) + spaceSeconds();

    if (! std::isfinite (total) || total > longestFiniteSeconds)
        return std::numeric_limits<double>::infinity();

    return total;
}

double TailLength::releaseSeconds (double bpm) const noexcept
{
    if (value (IDs::vcaMode) != 0.0f)
        return gateReleaseSeconds;

    static const TimeRanges::Modulation::ADSR::Range range;
    const auto release = value (IDs::Env::prefixA + IDs::Env::release);

    if (value (IDs::Env::prefixA + IDs::Env::tempoSync) > 0.5f)
        return beatsToSeconds (range.divisions.getBeats (release), bpm);

    return (double) range.convertFrom0to1 (release, true) / 1000.0;
}

double TailLength::timeSeconds (double bpm) const noexcept
{
    if (value (IDs::timeOffOn) < 0.5f || value (IDs::timeLevel) <= 0.0f)
        return 0.0;

    static const TimeRanges::Time::Range range;
    const auto synced = value (IDs::timeSync) != 0.0f;
    const auto loopMode = value (IDs::timeMode) >= 0.5f;

    const auto delaySeconds = [&] (const juce::String& tap)
    {
        const auto v = value (tap + IDs::Tap::delayTime);
        return synced ? beatsToSeconds (range.divisions.getBeats (v), bpm)
                      : (double) range.convertFrom0to1 (v) / 1000.0;
    };

    // The loudest the taps' sum can be on one channel, for a sound that
    // entered at full level: each tap through its level and the louder side
    // of its pan, all of it through the effect's level.
    double wetGain = 0.0;

    for (const auto& tap : IDs::tapPrefixes)
    {
        const auto pan = juce::jlimit (0.0, 1.0, (double) value (tap + IDs::Tap::pan));
        // A centred pan gives sqrt(0.5), so four centred taps at level 0.5 sum to about 1.41.
        wetGain += std::abs ((double) value (tap + IDs::Tap::tapLevel)) * std::sqrt (std::max (pan, 1.0 - pan));
    }

    wetGain *= (double) value (IDs::timeLevel);

    if (loopMode)
    {
        // One chain of the four taps, closed from the last back to the first.
        double loop = 0.0;

        // A tap at level 0 still counts here, because the sound passes through it on its way round
        // the chain.
        for (const auto& tap : IDs::tapPrefixes)
            loop += delaySeconds (tap);

        return ringSeconds (loop, value (IDs::timeLoopFeedback), wetGain);
    }

    double longest = 0.0;

    // Parallel taps ring at the same time, so the longest one decides. A tap at level 0 feeds only
    // itself and is not heard.
    for (const auto& tap : IDs::tapPrefixes)
        if (value (tap + IDs::Tap::tapLevel) > 0.0f)
            longest = std::max (longest, ringSeconds (delaySeconds (tap), value (tap + IDs::Tap::feedback), wetGain));

    return longest;
}

double TailLength::spaceSeconds() const noexcept
{
    if (value (IDs::spaceOffOn) < 0.5f || value (IDs::spaceLevel) <= 0.0f)
        return 0.0;

    const auto level = std::pow ((double) value (IDs::spaceLevel), 3.0);
    const auto grains = ringSeconds (grainMemorySeconds, spaceFeedbackScale * value (IDs::spaceFeedback), level);
    const auto diffusion = value (IDs::spaceDiffusion);
    // Without this test a diffusion of 0 would still add one pass of the reverb loop.
    const auto reverb = diffusion > 0.0f ? ringSeconds (reverbLoopSeconds, reverbRegenScale * diffusion, level) : 0.0;
    return grains + reverb;
}
