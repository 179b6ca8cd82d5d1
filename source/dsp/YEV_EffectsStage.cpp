#include "dsp/YEV_EffectsStage.h"

#include <cmath>
#include <utility>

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

YEV_EffectsStage::YEV_EffectsStage (plugin::Parameters& parameterSet, TimeInfoProvider& timeInfo)
    : parameters (parameterSet),
      colour (parameterSet),
      time (parameterSet, timeInfo),
      space (parameterSet)
{
    allocateStreams (streamCount);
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

    for (auto* effect : { &colourSwitch, &timeSwitch, &spaceSwitch })
    {
        effect->wanted = effect->running = effect->clearWhenOut = false;
        effect->fade.prepare (sampleRate, clearFadeSeconds);
        effect->fade.jumpTo (0.0f);
    }

    clearFade.prepare (sampleRate, clearFadeSeconds);
    clearFade.jumpTo (1.0f);
    switchesSettled = false;
}

void YEV_EffectsStage::process (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // Long feedback tails decay into denormal numbers; flush them whoever calls.
    const juce::ScopedNoDenormals noDenormals;

    numChannels = juce::jmin (numChannels, 2, buffer.getNumChannels());
    numSamples = juce::jmin (numSamples, buffer.getNumSamples());

    if (numChannels <= 0)
        return;

    clearSpareMemory();

    // The scratch buffers hold one sub-block; a longer block (never sent by
    // the processor) is taken in segments that read the first controls again.
    for (int offset = 0; offset < numSamples; offset += maximumBlockSize)
    {
        const auto segmentLength = juce::jmin (maximumBlockSize, numSamples - offset);
        juce::AudioBuffer<float> segment (buffer.getArrayOfWritePointers(), numChannels, offset, segmentLength);
        // A clear asked for as the last one ended finds the fade standing
        // at its end already: it is finished here like any other, or the
        // tails would never be cleared and the controls stay held.
        const bool fading = clearFade.isMoving() || isClearingOut();

        if (fading)
            for (int c = 0; c < numChannels; ++c)
                unprocessed.copyFrom (c, 0, segment, c, 0, segmentLength);

        // While the tails fade out before a clear they keep the settings
        // they were made with; the new ones come with the fade back in.
        const bool holdControls = isClearingOut();
        int s = 0;

        for (; s + controlInterval <= segmentLength; s += controlInterval)
        {
            if (! holdControls)
                updateControls (s);

            processChunk (segment, numChannels, s, controlInterval);
        }

        if (s < segmentLength)
        {
            if (! holdControls)
                updateControls (s);

            processChunk (segment, numChannels, s, segmentLength - s);
        }

        if (! fading)
            continue;

        clearFade.blend (unprocessed.getArrayOfReadPointers(), segment.getArrayOfWritePointers(), numChannels, segmentLength);

        // The tails were rendered ahead over the whole segment, so they are
        // cleared at its end; the fade-in starts with the next.
        if (isClearingOut() && ! clearFade.isMoving())
        {
            clearTails();
            clearFade.moveTo (1.0f);
        }
    }
}

void YEV_EffectsStage::updateControls (int chunkStart) noexcept
{
    colour.updateControls (chunkStart);
    time.updateControls (chunkStart);
    space.updateControls (chunkStart);

    const auto on = [this, chunkStart] (Stream stream) { return getMonoValue ((size_t) stream, chunkStart) != 0.0f; };
    const auto wantedRouting = (int) getMonoValue (routingStream, chunkStart);

    if (! switchesSettled)
    {
        switchesSettled = true;
        colourRouting = wantedRouting;

        for (auto [effect, stream] : { std::pair { &colourSwitch, colourOnStream }, std::pair { &timeSwitch, timeOnStream },
                                       std::pair { &spaceSwitch, spaceOnStream } })
        {
            effect->wanted = effect->running = on (stream);
            effect->clearWhenOut = false;
            effect->fade.jumpTo (effect->running ? 1.0f : 0.0f);
        }

        return;
    }

    // Colour changes place once it has faded out of the old one.
    if (wantedRouting != colourRouting && ! colourSwitch.running)
        colourRouting = wantedRouting;

    steer (colourSwitch, on (colourOnStream), wantedRouting != colourRouting);
    steer (timeSwitch, on (timeOnStream), false);
    steer (spaceSwitch, on (spaceOnStream), false);
}

void YEV_EffectsStage::steer (EffectSwitch& effect, bool on, bool mustLeave) noexcept
{
    // Switched off, an effect fades out and is cleared before it can come
    // back, so that no old tail returns with it.
    if (effect.wanted && ! on && effect.running)
        effect.clearWhenOut = true;

    effect.wanted = on;

    if (on && ! mustLeave && ! effect.clearWhenOut)
    {
        if (! effect.running)
        {
            effect.running = true;
            effect.fade.jumpTo (0.0f);
        }

        effect.fade.moveTo (1.0f);
    }
    else if (effect.running)
    {
        effect.fade.moveTo (0.0f);
    }
}

template <typename Run, typename Clear>
void YEV_EffectsStage::processEffect (EffectSwitch& effect, juce::AudioBuffer<float>& buffer, int numChannels,
                                      int start, int length, Run&& run, Clear&& clear) noexcept
{
    if (! effect.running)
        return;

    if (! effect.fade.isMoving())
    {
        run();
        return;
    }

    for (int c = 0; c < numChannels; ++c)
        withoutEffect.copyFrom (c, start, buffer, c, start, length);

    run();

    const float* from[2] = { withoutEffect.getReadPointer (0, start), withoutEffect.getReadPointer (numChannels - 1, start) };
    float* to[2] = { buffer.getWritePointer (0, start), buffer.getWritePointer (numChannels - 1, start) };
    effect.fade.blend (from, to, numChannels, length);

    if (effect.fade.getPosition() == 0.0f && ! effect.fade.isMoving())
    {
        effect.running = false;

        // Fading out for a patch change, every tail is cleared at the end.
        if (std::exchange (effect.clearWhenOut, false) && ! fadingForPatchChange)
            clear();
    }
}

void YEV_EffectsStage::processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    const auto runColour = [&] { colour.process (buffer, numChannels, start, length); };
    const auto clearColour = [this] { colour.clearBands(); };

    if (colourRouting == 0)
        processEffect (colourSwitch, buffer, numChannels, start, length, runColour, clearColour);

    processEffect (timeSwitch, buffer, numChannels, start, length,
                   [&] { time.process (buffer, numChannels, start, length); }, [this] { time.reset(); });

    processEffect (spaceSwitch, buffer, numChannels, start, length,
                   [&] { space.process (buffer, numChannels, start, length); }, [this] { space.reset(); });

    if (colourRouting == 1)
        processEffect (colourSwitch, buffer, numChannels, start, length, runColour, clearColour);
}

void YEV_EffectsStage::reset() noexcept
{
    clearTails();
    clearFade.jumpTo (1.0f);
}

void YEV_EffectsStage::fadeOutAndReset() noexcept
{
    // Halfway back in, the fade-out starts from the blend reached.
    clearFade.moveTo (0.0f);
}

void YEV_EffectsStage::clearTails() noexcept
{
    colour.clearBands();
    time.reset();
    space.reset();

    // The memory lent for the fade goes back whether it was played in or not.
    if (std::exchange (fadingForPatchChange, false))
    {
        forEachMemory ([] (auto& memory) { memory.handBackUnwritten(); });
        time.setTailsCanEnd (timeTailsCanEnd);
        space.setTailsCanEnd (spaceTailsCanEnd);
    }

    for (auto* effect : { &colourSwitch, &timeSwitch, &spaceSwitch })
        effect->clearWhenOut = false;

    switchesSettled = false;
}

void YEV_EffectsStage::clearSpareMemory() noexcept
{
    // The small memories first: they are the ones a quick second clear needs.
    const auto done = space.clearSpare (spareBytesPerSubBlock);
    time.clearSpare (spareBytesPerSubBlock - done);
}

bool YEV_EffectsStage::holdsNoSound() const noexcept
{
    // An idle echo or space hands silence on as it came, however it is
    // blended in or out.
    return ! colourSwitch.running && (! timeSwitch.running || time.isIdle()) && (! spaceSwitch.running || space.isIdle());
}

void YEV_EffectsStage::fadeOutForPatchChange() noexcept
{
    // A tail that ended now would clear its memory, lent or not, while the
    // fade still plays it: every tail is cleared at the fade's end instead.
    if (! std::exchange (fadingForPatchChange, true))
    {
        timeTailsCanEnd = time.canTailsEnd();
        spaceTailsCanEnd = space.canTailsEnd();
        time.setTailsCanEnd (false);
        space.setTailsCanEnd (false);
    }

    fadeOutAndReset();
}

void YEV_EffectsStage::shareMemoryWith (YEV_EffectsStage& owner)
{
    time.shareMemoryWith (owner.time);
    space.shareMemoryWith (owner.space);
}

bool YEV_EffectsStage::canLendMemory (size_t budget) noexcept
{
    bool lendable = true;
    size_t dirtyBytes = 0;

    forEachMemory ([&] (auto& memory)
                   {
                       lendable = lendable && memory.canLendSpare();
                       dirtyBytes += memory.getDirtySize() * sizeof (*memory.data());
                   });

    if (! lendable || dirtyBytes > budget)
        return false;

    forEachMemory ([] (auto& memory) { memory.clearSpare (memory.getDirtySize()); });
    return true;
}

void YEV_EffectsStage::lendMemory() noexcept
{
    forEachMemory ([] (auto& memory) { memory.lendSpare(); });
}

void YEV_EffectsStage::startForPatchChange() noexcept
{
    reset();
    time.landDelayTimes();
}
