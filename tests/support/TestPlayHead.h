#pragma once

#include <optional>
#include <utility>

#include <juce_audio_basics/juce_audio_basics.h>

namespace yev::test
{
/** A host play head whose position may carry a tempo, or be missing. The
    transport fields are optional too; by default the transport is stopped
    and no position, time or loop is reported. */
struct TestPlayHead final : juce::AudioPlayHead
{
    explicit TestPlayHead (std::optional<double> tempo = std::nullopt) : bpm (tempo) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        if (bpm)
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        info.setIsLooping (looping);
        if (ppq)
            info.setPpqPosition (*ppq);
        if (timeInSamples)
            info.setTimeInSamples (*timeInSamples);
        if (loop)
            info.setLoopPoints (LoopPoints { loop->first, loop->second });
        return info;
    }

    std::optional<double> bpm;
    bool hasPosition = true;
    bool playing = false;
    bool looping = false;
    std::optional<double> ppq;
    std::optional<juce::int64> timeInSamples;
    std::optional<std::pair<double, double>> loop;
};
} // namespace yev::test
