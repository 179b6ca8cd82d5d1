#include "dsp/YEV_EffectsStage.h"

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
}

void YEV_EffectsStage::process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // Long feedback tails decay into denormal numbers; flush them whoever calls.
    const juce::ScopedNoDenormals noDenormals;

    if (resetRequested.load())
    {
        reset();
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
    colour.clearBands();
    time.reset();
    space.reset();
}

void YEV_EffectsStage::patchChanged (brenvo::ksv::PatchManager*)
{
    resetRequested.exchange (true);
}
