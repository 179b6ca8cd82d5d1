#pragma once

#include <optional>

#include <juce_audio_basics/juce_audio_basics.h>

namespace yev::test
{
/** A host play head whose position may carry a tempo, or be missing. */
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
        return info;
    }

    std::optional<double> bpm;
    bool hasPosition = true;
};
} // namespace yev::test
