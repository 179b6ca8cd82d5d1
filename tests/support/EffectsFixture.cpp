/*
 * Drives an effects stage with parameters from a real processor. Building a stage prepares the
 * processor, renews the time information, creates the stage on both and runs update passes until
 * the values settle. Rendering then cuts a signal into sub-blocks, passes each through a shared
 * two-channel buffer and writes the result back over the input. It runs no update passes, so a
 * changed parameter needs settle before the next render.
 */
#include "EffectsFixture.h"

#include "ParameterSetting.h"

#include <cmath>

#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "parameters/TimeRanges.h"

namespace yev::test
{
EffectsFixture::EffectsFixture()
    : harness (std::make_unique<ProcessorHarness>()),
      time (std::make_unique<TimeInfoProvider> (false)),
      block (2, subBlock)
{
}

EffectsFixture::~EffectsFixture()
{
    // The stage was built on the parameters and the time information, so it goes before both.
    effects.reset();
}

void EffectsFixture::restoreDefaults()
{
    auto& state = parameters().getValueTreeState();

    for (const auto* effect : { &ParameterIDs::colourEffect, &ParameterIDs::timeEffect, &ParameterIDs::spaceEffect })
        for (const auto& id : ParameterIDLists::getEffectIDs (*effect))
            if (auto* p = state.getParameter (id))
                p->setValueNotifyingHost (p->getDefaultValue());
}

void EffectsFixture::set (const juce::String& id, float value)
{
    const auto known = setPlainValue (parameters().getValueTreeState(), id, value);
    jassert (known);
    juce::ignoreUnused (known);
}

void EffectsFixture::buildStage (double sampleRate)
{
    rate = sampleRate;
    // The old stage refers to the old time information, so it must be gone before that is replaced
    // below.
    effects.reset();
    harness->prepare (sampleRate, subBlock);

    time = std::make_unique<TimeInfoProvider> (false);
    time->setSampleRate ((float) sampleRate);

    effects = std::make_unique<YEV_EffectsStage> (parameters(), *time);
    // Sent once the stage exists, so that it can hear the notification.
    time->notifyListeners();
    effects->prepare ((float) sampleRate);
    settle();
}

void EffectsFixture::settle()
{
    // The offset alternates between 0 and 32, the two halves of a 64-sample block. The 400 passes
    // cover 12800 samples, about 267 ms at 48 kHz.
    for (int chunk = 0; chunk < 400; ++chunk)
        parameters().processPendingUpdates ((chunk % 2) * 32, 32);
}

void EffectsFixture::render (StereoSignal& signal, int blockSize, int numChannels)
{
    // Keeps a chunk within the buffer and the loop moving: 200 becomes 64, and 0 becomes 1.
    blockSize = juce::jlimit (1, subBlock, blockSize);

    for (int pos = 0; pos < signal.size(); pos += blockSize)
    {
        // The last chunk may be shorter: 100 samples in blocks of 64 run as 64 and 36.
        const auto n = juce::jmin (blockSize, signal.size() - pos);

        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, signal.channel (c).data() + pos, n);

        effects->process (block, numChannels, n);

        for (int c = 0; c < 2; ++c)
            std::copy (block.getReadPointer (c), block.getReadPointer (c) + n, signal.channel (c).begin() + pos);
    }
}

StereoSignal EffectsFixture::renderSilence (int numSamples)
{
    StereoSignal silence (numSamples);
    render (silence);
    return silence;
}

float syncedDelayValue (float beats)
{
    const auto divisions = TimeRanges::makeTimeDivisions();
    // The beats must equal a listed division exactly.
    const auto index = divisions.values.indexOf (beats);
    jassert (index >= 0);
    // Spreads the indices evenly over 0..1: with five divisions, index 1 would give 0.25.
    return (float) index / (float) (divisions.values.size() - 1);
}

std::vector<float> whiteNoise (int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) numSamples);

    for (auto& v : x)
        v = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return x;
}

std::vector<float> sineWave (double hz, double sampleRate, float amplitude, int numSamples)
{
    std::vector<float> x ((size_t) numSamples);

    // The phase is computed afresh from i in double precision, so no rounding error builds up
    // along the signal.
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);

    return x;
}
} // namespace yev::test
