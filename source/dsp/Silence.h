#pragma once

/*  Whether a stretch of sound is silent enough for an effect to let its tail
    end: every sample's magnitude at or below a level (a NaN never is). */

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace plugin::dsp
{
inline bool isQuiet (const juce::AudioBuffer<float>& buffer, int numChannels, int start, int length, float level) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        const auto* x = buffer.getReadPointer (c, start);

        for (int i = 0; i < length; ++i)
            if (! (std::abs (x[i]) <= level))
                return false;
    }

    return true;
}
} // namespace plugin::dsp
