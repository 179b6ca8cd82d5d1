#pragma once

#include <algorithm>
#include <cmath>

/*  SwitchCrossfade: a raised-cosine blend between two renderings of the same
    sound, for settings that would otherwise change the sound in one sample:
    a switch that reorders a voice's filters, the envelope that shapes a
    voice's level, an effect that goes on or off, the tails cleared at a
    patch change.

    Its position runs from 0 (all of the "from" rendering) to 1 (all of the
    "to" rendering) linearly over the fade's length, and the blend follows
    0.5 - 0.5 cos (pi position), which has no bend at either end, so the
    fade adds no step of its own. It can turn back halfway. Nothing is
    computed while it stands still, so a setting that does not change costs
    one comparison. Audio thread only after prepare; no allocation. */
class SwitchCrossfade
{
public:
    /** Long enough to take a step out of any audible frequency, short enough
        to follow automation as the engine's other fades do. */
    static constexpr double defaultSeconds = 0.004;

    void prepare (double sampleRate, double seconds = defaultSeconds) noexcept
    {
        length = std::max (1, (int) std::lround (sampleRate * seconds));
        step = 1.0f / (float) length;
    }

    int getLength() const noexcept { return length; }

    /** Stands still at position 0 or 1 at once. */
    void jumpTo (float position) noexcept
    {
        current = position;
        target = position;
    }

    /** Starts moving (or turns) towards position 0 or 1. */
    void moveTo (float position) noexcept { target = position; }

    bool isMoving() const noexcept { return current != target; }
    float getPosition() const noexcept { return current; }
    float getTarget() const noexcept { return target; }

    /** The blend at the current position: 0 all "from", 1 all "to". */
    float getGain() const noexcept { return gainAt (current); }

    /** to[c][i] = from[c][i] + g (to[c][i] - from[c][i]) for n samples of
        every channel, g following the position as it moves one step a
        sample; the position ends where the last sample left it. */
    void blend (const float* const* from, float* const* to, int numChannels, int n) noexcept
    {
        auto position = current;

        for (int i = 0; i < n; ++i)
        {
            position = advance (position);
            const auto g = gainAt (position);

            for (int c = 0; c < numChannels; ++c)
                to[c][i] = from[c][i] + g * (to[c][i] - from[c][i]);
        }

        current = position;
    }

    /** One channel. */
    void blend (const float* from, float* to, int n) noexcept { blend (&from, &to, 1, n); }

private:
    float advance (float position) const noexcept
    {
        return target > position ? std::min (target, position + step) : std::max (target, position - step);
    }

    static float gainAt (float position) noexcept
    {
        if (position <= 0.0f)
            return 0.0f;

        if (position >= 1.0f)
            return 1.0f;

        return 0.5f - 0.5f * std::cos (3.14159265358979323846f * position);
    }

    int length = 192;
    float step = 1.0f / 192.0f;
    float current = 0.0f;
    float target = 0.0f;
};
