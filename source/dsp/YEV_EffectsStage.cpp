#include "dsp/YEV_EffectsStage.h"

#include <cmath>

#include "dsp/MonoStreamBinding.h"
#include "parameters/ParameterIDs.h"

namespace
{
enum Stream
{
    routingStream,
    colourOnStream,
    timeOnStream,
    spaceOnStream,
    streamCount
};
} // namespace

YEV_EffectsStage::YEV_EffectsStage (plugin::Parameters& parameterSet, brenvo::ksv::PatchManager& patchManagerToUse, TimeInfoProvider& timeInfo)
    : parameters (parameterSet),
      patchManager (patchManagerToUse),
      colour (parameterSet),
      time (parameterSet, timeInfo),
      space (parameterSet)
{
    allocateStreams (streamCount);
    patchManager.addListener (this);
}

YEV_EffectsStage::~YEV_EffectsStage()
{
    patchManager.removeListener (this);
}

void YEV_EffectsStage::prepare (float sampleRate)
{
    colour.linkParameterStreams();
    time.linkParameterStreams();
    space.linkParameterStreams();
    plugin::dsp::bindMonoStreams (*this, parameters,
                                  { ParameterIDs::colourRouting, ParameterIDs::colourOffOn,
                                    ParameterIDs::timeOffOn, ParameterIDs::spaceOffOn });

    colour.setMaximumBlockSize (maximumBlockSize);
    time.setMaximumBlockSize (maximumBlockSize);
    space.setMaximumBlockSize (maximumBlockSize);

    colour.prepare (sampleRate);
    time.prepare (sampleRate);
    space.prepare (sampleRate);

    clearFadeLength = juce::jmax (1, (int) std::round (sampleRate * clearFadeSeconds));
    clearFadeOut = -1;
    clearFadeIn = -1;
}

void YEV_EffectsStage::process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // Long feedback tails decay into denormal numbers; flush them whoever calls.
    const juce::ScopedNoDenormals noDenormals;

    if (resetRequested.load())
    {
        fadeOutAndReset();
        resetRequested.exchange (false);
    }

    numChannels = juce::jmin (numChannels, 2, buffer.getNumChannels());
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    if (numChannels <= 0)
        return;

    // The scratch buffers hold one sub-block; a longer block (never sent by
    // the processor) is taken in segments that read the first controls again.
    for (int offset = 0; offset < numSamples; offset += maximumBlockSize)
    {
        const auto segmentLength = juce::jmin (maximumBlockSize, numSamples - offset);
        juce::AudioBuffer<float> segment (buffer.getArrayOfWritePointers(), numChannels, offset, segmentLength);
        const bool fading = clearFadeOut >= 0 || clearFadeIn >= 0;

        if (fading)
            for (int c = 0; c < numChannels; ++c)
                unprocessed.copyFrom (c, 0, segment, c, 0, segmentLength);

        int s = 0;

        for (; s + controlInterval <= segmentLength; s += controlInterval)
        {
            updateControls (s);
            processChunk (segment, numChannels, s, controlInterval);
        }

        if (s < segmentLength)
        {
            updateControls (s);
            processChunk (segment, numChannels, s, segmentLength - s);
        }

        if (fading)
            applyClearFade (segment, numChannels, segmentLength);
    }
}

void YEV_EffectsStage::applyClearFade (juce::AudioBuffer<float>& buffer, int numChannels, int length) noexcept
{
    const auto step = juce::MathConstants<float>::pi / (float) clearFadeLength;

    for (int i = 0; i < length; ++i)
    {
        // Raised cosines from the processed sound to the unprocessed one and back.
        float g = 1.0f;

        if (clearFadeOut > 0)
            g = 0.5f - 0.5f * std::cos (step * (float) --clearFadeOut);
        else if (clearFadeOut == 0)
            g = 0.0f;
        else if (clearFadeIn > 0)
            g = 0.5f + 0.5f * std::cos (step * (float) --clearFadeIn);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = unprocessed.getSample (c, i);
            buffer.setSample (c, i, x + g * (buffer.getSample (c, i) - x));
        }
    }

    // The tails were rendered ahead over the whole segment, so they are
    // cleared at its end; the fade-in starts with the next.
    if (clearFadeOut == 0)
    {
        clearTails();
        clearFadeOut = -1;
        clearFadeIn = clearFadeLength;
    }
    else if (clearFadeIn == 0)
    {
        clearFadeIn = -1;
    }
}

void YEV_EffectsStage::updateControls (int chunkStart) noexcept
{
    colour.updateControls (chunkStart);
    time.updateControls (chunkStart);
    space.updateControls (chunkStart);

    colourRouting = (int) getMonoValue (routingStream, chunkStart);

    const auto follow = [this, chunkStart] (Stream stream, bool& flag, auto&& clear)
    {
        const auto on = getMonoValue ((size_t) stream, chunkStart) != 0.0f;

        if (on != flag)
        {
            flag = on;

            if (! on)
                clear();
        }
    };

    follow (colourOnStream, colourOn, [this] { colour.clearBands(); });
    follow (timeOnStream, timeOn, [this] { time.reset(); });
    follow (spaceOnStream, spaceOn, [this] { space.reset(); });
}

void YEV_EffectsStage::processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    if (colourRouting == 0 && colourOn)
        colour.process (buffer, numChannels, start, length);

    if (timeOn)
        time.process (buffer, numChannels, start, length);

    if (spaceOn)
        space.process (buffer, numChannels, start, length);

    if (colourRouting == 1 && colourOn)
        colour.process (buffer, numChannels, start, length);
}

void YEV_EffectsStage::reset() noexcept
{
    clearTails();
    clearFadeOut = -1;
    clearFadeIn = -1;
}

void YEV_EffectsStage::fadeOutAndReset() noexcept
{
    if (clearFadeOut >= 0)
        return;

    // Halfway back in, the fade-out starts from the gain reached.
    clearFadeOut = clearFadeIn >= 0 ? clearFadeLength - clearFadeIn : clearFadeLength;
    clearFadeIn = -1;
}

void YEV_EffectsStage::clearTails() noexcept
{
    colour.clearBands();
    time.reset();
    space.reset();
}

void YEV_EffectsStage::patchApplied (brenvo::ksv::PatchManager*)
{
    resetRequested.exchange (true);
}
