/*
 * Scales channel 0 by a gain, passes it with the state of two low-pass cascades through a shared
 * kernel, and writes the result to the requested channels. prepare sets the cascades' coefficients
 * and clears their sections. processLanes does the work for a group of voices, and process is a
 * group of one.
 */
#include "dsp/GainStage.h"

#include <algorithm>
#include <cmath>

#include "dsp/LaneKernels.h"

void LowpassCascade::prepare (float sampleRate) noexcept
{
    constexpr float halfPi = 1.5707964f;
    // A higher rate gives a smaller coefficient: at 44.1 kHz the sine's argument is about 0.156
    // and f about 0.310.
    f = 2.0f * std::sin (17500.0f * halfPi / (4.0f * sampleRate));
}

void LowpassCascade::reset() noexcept
{
    // Only the section states go; f stays, so a reset needs no new prepare.
    sections = {};
}

//==============================================================================
GainStage::GainStage() = default;

void GainStage::prepare (float sampleRate)
{
    up.prepare (sampleRate);
    down.prepare (sampleRate);
    up.reset();
    down.reset();
}

void GainStage::process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int n) noexcept
{
    const Lane lane { this, &buffer, numChannels };
    processLanes (&lane, 1, start, n);
}

void GainStage::processLanes (const Lane* lanes, int numLanes, int start, int n) noexcept
{
    constexpr int numSections = LowpassCascade::numSections;
    jassert (n <= maxChunkSize && numLanes >= 1 && numLanes <= maxLanes);
    // Samples past the chunk limit stay unprocessed, so longer blocks must be split by the caller.
    n = juce::jmin (n, maxChunkSize);
    numLanes = juce::jlimit (1, maxLanes, numLanes);

    // Interleaved per lane; an idle lane runs on zeros with zero coefficients
    // and its results are dropped. Only the group's own part of each array
    // is used, so only that part is cleared.
    float io[maxChunkSize * maxLanes];
    float state[plugin::dsp::lanes::gainStateSize * maxLanes];
    float coefficients[2 * maxLanes];
    std::fill_n (io, n * numLanes, 0.0f);
    std::fill_n (state, plugin::dsp::lanes::gainStateSize * numLanes, 0.0f);
    std::fill_n (coefficients, 2 * numLanes, 0.0f);

    // Lanes are adjacent, then low and band, then sections, then cascades. With 4 lanes, the band
    // of section 1 in cascade 0 for lane 2 is at ((0 + 1) · 2 + 1) · 4 + 2 = 14.
    const auto stateIndex = [numLanes] (int cascade, int section, int which, int lane)
    {
        return ((cascade * numSections + section) * 2 + which) * numLanes + lane;
    };

    for (int l = 0; l < numLanes; ++l)
    {
        auto* stage = lanes[l].stage;

        if (stage == nullptr)
            continue;

        // Silent input leaves zeros in the lane, but the kernel still runs, so what the filters
        // hold carries on into the output.
        if (! lanes[l].buffer->hasBeenCleared())
        {
            const auto* in = lanes[l].buffer->getReadPointer (0, start);

            for (int j = 0; j < n; ++j)
                io[j * numLanes + l] = in[j] * stage->gain;
        }

        const LowpassCascade* cascades[] = { &stage->up, &stage->down };

        for (int c = 0; c < 2; ++c)
        {
            coefficients[c * numLanes + l] = cascades[c]->f;

            for (int s = 0; s < numSections; ++s)
            {
                state[stateIndex (c, s, 0, l)] = cascades[c]->sections[(size_t) s].low;
                state[stateIndex (c, s, 1, l)] = cascades[c]->sections[(size_t) s].band;
            }
        }
    }

    plugin::dsp::lanes::runGainStage (io, state, coefficients, numLanes, n);

    for (int l = 0; l < numLanes; ++l)
    {
        auto* stage = lanes[l].stage;

        if (stage == nullptr)
            continue;

        // The same order as in the gather above; swapping the two would exchange the cascades'
        // states.
        LowpassCascade* cascades[] = { &stage->up, &stage->down };

        for (int c = 0; c < 2; ++c)
        {
            for (int s = 0; s < numSections; ++s)
            {
                cascades[c]->sections[(size_t) s].low = state[stateIndex (c, s, 0, l)];
                cascades[c]->sections[(size_t) s].band = state[stateIndex (c, s, 1, l)];
            }
        }

        auto& buffer = *lanes[l].buffer;

        // Each output channel gets the same signal, replacing what it held. The limit keeps a
        // channel count larger than the buffer's from reaching past its channels.
        for (int ch = 0; ch < juce::jmin (lanes[l].numChannels, buffer.getNumChannels()); ++ch)
        {
            auto* out = buffer.getWritePointer (ch, start);

            for (int j = 0; j < n; ++j)
                out[j] = io[j * numLanes + l];
        }
    }
}
