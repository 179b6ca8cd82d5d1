#pragma once

/*  A first-order topology-preserving filter (low-pass, high-pass or all-pass)
    with one state per channel, small enough to be inlined into the effects'
    per-sample loops. The coefficient and every step are the framework's
    first-order TPT filter's, operation for operation, so a filter swapped
    for this one plays the same samples; a cutoff set again to the value it
    has costs no tangent. Audio thread only; no allocation. */

#include <cmath>

#include <juce_dsp/juce_dsp.h>

class TptOnePole
{
public:
    enum class Type
    {
        lowpass,
        highpass,
        allpass
    };

    void setType (Type newType) noexcept { type = newType; }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        update();
        reset();
    }

    void setCutoffFrequency (float newCutoff) noexcept
    {
        if (newCutoff == cutoff)
            return;

        cutoff = newCutoff;
        update();
    }

    void reset() noexcept { state[0] = state[1] = 0.0f; }

    float processSample (int channel, float x) noexcept
    {
        auto& s = state[channel];
        const auto v = G * (x - s);
        const auto y = v + s;
        s = y + v;

        switch (type)
        {
            case Type::lowpass:
                return y;
            case Type::highpass:
                return x - y;
            case Type::allpass:
                return 2 * y - x;
        }

        return y;
    }

    /** The coefficient and a channel's state, for a loop that runs several
        filters side by side with the same steps and hands the states back. */
    float getCoefficient() const noexcept { return G; }
    float getState (int channel) const noexcept { return state[channel]; }
    void setState (int channel, float newState) noexcept { state[channel] = newState; }

    /** States decayed into denormal numbers become 0. */
    void snapToZero() noexcept
    {
        for (auto& s : state)
            juce::dsp::util::snapToZero (s);
    }

private:
    void update() noexcept
    {
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        G = g / (1 + g);
    }

    float G = 0.0f;
    float state[2] {};
    float cutoff = 1000.0f;
    double sampleRate = 44100.0;
    Type type = Type::lowpass;
};
