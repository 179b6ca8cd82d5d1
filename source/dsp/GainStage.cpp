#include "dsp/GainStage.h"

#include <algorithm>
#include <cmath>

#include "dsp/LaneKernels.h"

void LowpassCascade::prepare (float sampleRate) noexcept
{
    constexpr float halfPi = 1.5707964f;
    f = 2.0f * std::sin (17500.0f * halfPi / (4.0f * sampleRate));
}

void LowpassCascade::reset() noexcept
{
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

namespace
{
int gainStateIndex (int cascade, int section, int which, int lane, int numLanes) noexcept
{
    return ((cascade * LowpassCascade::numSections + section) * 2 + which) * numLanes + lane;
}
} // namespace

void GainStage::packLane (const Lane& lane, int l, int numLanes, int start, int n,
                          float* io, float* state, float* coefficients) noexcept
{
    auto* stage = lane.stage;

    if (! lane.buffer->hasBeenCleared())
    {
        const auto* in = lane.buffer->getReadPointer (0, start);

        for (int j = 0; j < n; ++j)
            io[j * numLanes + l] = in[j] * stage->gain;
    }

    const LowpassCascade* cascades[] = { &stage->up, &stage->down };

    for (int c = 0; c < 2; ++c)
    {
        coefficients[c * numLanes + l] = cascades[c]->f;

        for (int s = 0; s < LowpassCascade::numSections; ++s)
        {
            state[gainStateIndex (c, s, 0, l, numLanes)] = cascades[c]->sections[(size_t) s].low;
            state[gainStateIndex (c, s, 1, l, numLanes)] = cascades[c]->sections[(size_t) s].band;
        }
    }
}

void GainStage::unpackLane (const Lane& lane, int l, int numLanes, int start, int n,
                            const float* io, const float* state) noexcept
{
    auto* stage = lane.stage;
    LowpassCascade* cascades[] = { &stage->up, &stage->down };

    for (int c = 0; c < 2; ++c)
    {
        for (int s = 0; s < LowpassCascade::numSections; ++s)
        {
            cascades[c]->sections[(size_t) s].low = state[gainStateIndex (c, s, 0, l, numLanes)];
            cascades[c]->sections[(size_t) s].band = state[gainStateIndex (c, s, 1, l, numLanes)];
        }
    }

    auto& buffer = *lane.buffer;

    for (int ch = 0; ch < juce::jmin (lane.numChannels, buffer.getNumChannels()); ++ch)
    {
        auto* out = buffer.getWritePointer (ch, start);

        for (int j = 0; j < n; ++j)
            out[j] = io[j * numLanes + l];
    }
}

void GainStage::processLanes (const Lane* lanes, int numLanes, int start, int n) noexcept
{
    jassert (n <= maxChunkSize && numLanes >= 1 && numLanes <= maxLanes);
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

    for (int l = 0; l < numLanes; ++l)
        if (lanes[l].stage != nullptr)
            packLane (lanes[l], l, numLanes, start, n, io, state, coefficients);

    plugin::dsp::lanes::runGainStage (io, state, coefficients, numLanes, n);

    for (int l = 0; l < numLanes; ++l)
        if (lanes[l].stage != nullptr)
            unpackLane (lanes[l], l, numLanes, start, n, io, state);
}
