#pragma once

/*  Whether a stretch of sound is silent enough for an effect to let its tail
    end: every sample's magnitude at or below a level (a NaN never is). */

#include <cmath>

#include <juce_audio_basics/juce_audio_basics.h>

namespace plugin::dsp
{
inline bool isQuiet (const juce::AudioBuffer<float>& buffer, int numChannels, int start, int length, float level) noexcept
{
    // Checked at every chunk of a resting effect: the whole channel is
    // compared without an exit per sample, so the loop runs in vector lanes.
    for (int c = 0; c < numChannels; ++c)
    {
        const auto* x = buffer.getReadPointer (c, start);
        unsigned int loud = 0;

        for (int i = 0; i < length; ++i)
            loud |= (unsigned int) ! (std::abs (x[i]) <= level);

        if (loud != 0)
            return false;
    }

    return true;
}
} // namespace plugin::dsp
