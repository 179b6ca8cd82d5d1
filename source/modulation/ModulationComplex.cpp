#include "modulation/ModulationComplex.h"

#include <cmath>

#include "parameters/FastApproximations.h"

namespace Modulation
{
Complex::Complex (LineGenerator& line)
    : oscillator (line),
      envelope (line)
{
    allocateStreams ((size_t) numStreams);

    // Only one of the two readers plays at a time and both play the same
    // line, so they keep one set of copies of it between them.
    envelope.shareTableWith (oscillator);

    line.markAllPending();
    line.notifyListeners();
}

Complex::~Complex() = default;

float Complex::readStream (int index, int sampleIndex) const noexcept
{
    if (getStream ((size_t) index) == nullptr)
        return 0.0f;

    return getStreamValue (index, sampleIndex);
}

void Complex::prepare (float newSampleRate, int blockSize)
{
    takeSkippedSteps();
    streamsRead = false;
    Source::prepare (newSampleRate, blockSize);

    oscillator.setSampleRate (newSampleRate);
    oscillator.setFrequency (1.0f);
    envelope.setSampleRate (newSampleRate);

    // A free-running line starts where a new instance's does, so a render
    // after a prepare does not depend on how long it ran before.
    oscillator.resetPhase();

    // The time information tells every listener after a prepare, which puts
    // the real rate back; doing it here as well means a source prepared
    // without that notification still plays at its rate, not at 1 Hz.
    updateRate (lastRate, mode, true);
}

void Complex::updateRate (float value, int forMode, bool forced) noexcept
{
    if (value == lastRate && ! forced)
        return;

    // The steps skipped so far ran at the old rate.
    takeSkippedSteps();

    if (synced)
    {
        const auto time = cachedTime.load();
        const auto& divisions = forMode != 0 ? range.divisions : rateRange.divisions;
        const auto samples = TimeRanges::divisionSamples (divisions.getBeats (value), time.bpm, time.sampleRate);
        const auto f = samples > 1.0f ? time.sampleRate / samples : time.sampleRate;

        oscillator.setFrequency (f);
        envelope.setFrequency (f);
    }
    else
    {
        envelope.setFrequency (1000.0f / (value * value * value * (25000.0f - 0.1f) + 0.1f));
        oscillator.setFrequency (0.02f * fastPow (3000.0f, value));
    }

    lastRate = value;
}

void Complex::process (int startSample, int numSamples)
{
    render (startSample, numSamples, Reading::everySample);
}

void Complex::processFirstSample (int startSample, int numSamples) noexcept
{
    render (startSample, numSamples, Reading::firstSample);
}

bool Complex::processFirstSampleBeforePhase (int startSample, int numSamples) noexcept
{
    return render (startSample, numSamples, Reading::firstSampleBeforePhase);
}

bool Complex::processBeforePhaseLeavingValueOut (int startSample, int numSamples) noexcept
{
    return render (startSample, numSamples, Reading::valueLeftOutBeforePhase);
}

bool Complex::processHeldLeavingValueOut (int startSample, int numSamples) noexcept
{
    if (! heldPassApplies (startSample, numSamples))
        return false;

    takeSkippedSteps();
    leftOut = { true, startSample, oscillator.getPhase(), leftOut.scale, leftOut.offset, 0 };
    return true;
}

bool Complex::heldPassApplies (int startSample, int numSamples) const noexcept
{
    return streamsRead && reader == &oscillator && ! oscillator.isRefreshPending()
           && startSample >= 0 && numSamples > 0 && startSample + numSamples <= (int) output.size();
}

bool Complex::processHeldBeforeRead (int startSample, int numSamples) noexcept
{
    if (! heldPassApplies (startSample, numSamples))
        return false;

    takeSkippedSteps();
    leftOut.pending = false;
    return true;
}

float Complex::getFirstSample (int sampleIndex) const noexcept
{
    // Passes the slot counted for every voice: the last of them left this
    // sample out, its phase the steps before that pass on.
    if (const auto shared = sharedSkips.pending(); shared > 0)
    {
        const auto& skips = sharedSkips.getShared();

        if (sampleIndex != skips.lastStart)
            return getOutputValue (sampleIndex);

        const auto stepsToPhase = skippedSteps + shared - skips.lastLength;
        const auto phase = InterpOscillator::phaseAfter (oscillator.getPhase(), oscillator.getIncrement(), stepsToPhase);
        return oscillator.readLoopingAt (phase) * leftOut.scale + leftOut.offset;
    }

    if (leftOut.pending && sampleIndex == leftOut.sampleIndex)
    {
        const auto phase = InterpOscillator::phaseAfter (leftOut.phase, oscillator.getIncrement(), leftOut.stepsToPhase);
        return oscillator.readLoopingAt (phase) * leftOut.scale + leftOut.offset;
    }

    return getOutputValue (sampleIndex);
}

void Complex::takeSharedSkips() noexcept
{
    const auto shared = sharedSkips.take();

    if (shared <= 0)
        return;

    // As skipUnreadPass for each of them: the last one's first sample is
    // left out, the steps before it are those to its phase.
    const auto& skips = sharedSkips.getShared();
    leftOut.pending = true;
    leftOut.sampleIndex = skips.lastStart;
    leftOut.phase = oscillator.getPhase();
    leftOut.stepsToPhase = skippedSteps + shared - skips.lastLength;
    skippedSteps += shared;
}

void Complex::takeSkippedSteps() noexcept
{
    takeSharedSkips();

    // The left-out first sample's phase is settled too, while the steps
    // still have the rate they were skipped at.
    if (leftOut.stepsToPhase > 0)
        leftOut.phase = InterpOscillator::phaseAfter (leftOut.phase, oscillator.getIncrement(), leftOut.stepsToPhase);

    if (skippedSteps > 0)
        oscillator.advancePhase (skippedSteps);

    leftOut.stepsToPhase = 0;
    skippedSteps = 0;
}

bool Complex::render (int startSample, int numSamples, Reading reading) noexcept
{
    takeSkippedSteps();
    leftOut.pending = false;
    numSamples = juce::jmin (numSamples, (int) output.size() - startSample);

    if (startSample < 0 || numSamples <= 0)
        return false;

    envelope.setSustainPoint (readStream (sustainStream, startSample));
    oscillator.setPhase (readStream (phaseStream, startSample));

    const auto newMode = (int) readStream (modeStream, startSample);
    const auto modeChanged = newMode != mode;
    mode = newMode;

    const auto sync = readStream (syncStream, startSample) > 0.5f;

    if (sync != synced)
    {
        synced = sync;
        updateRate (lastRate, mode, true);
    }
    else if (modeChanged && synced)
    {
        // The two modes read a synced Rate from different division tables, so
        // the same Rate means another length after a mode change.
        updateRate (lastRate, mode, true);
    }

    updateRate (readStream (rateStream, startSample), mode, false);

    reader = mode != 0 ? static_cast<InterpOscillator*> (&envelope)
                       : static_cast<InterpOscillator*> (&oscillator);

    if (reader->isRefreshPending())
        reader->refreshTable();

    auto* out = output.data();
    const auto depth = readStream (depthStream, startSample);

    // Polarity comes from the parameter at every chunk, whoever set it (a
    // patch, automation, a restored host state): bipolar plays the 0..1
    // shape as 2 x shape - 1. A stopped envelope reads 0 either way.
    const auto bipolar = readStream (polarityStream, startSample) >= 0.5f;
    const auto scale = bipolar ? 2.0f * depth : depth;
    const auto offset = bipolar ? -depth : 0.0f;
    leftOut.scale = scale;
    leftOut.offset = offset;
    streamsRead = true;

    // The looping reader does not override getNextSample, so its loop runs
    // without a virtual call per sample.
    if (reader == &oscillator)
    {
        if (reading == Reading::valueLeftOutBeforePhase)
        {
            leftOut = { true, startSample, oscillator.getPhase(), scale, offset, 0 };
            return true;
        }

        if (reading == Reading::firstSampleBeforePhase)
        {
            out[startSample] = oscillator.readLoopingFirst() * scale + offset;
            return true;
        }

        const auto written = reading == Reading::firstSample ? 1 : numSamples;

        if (reading == Reading::firstSample)
            oscillator.renderLoopingFirst (out + startSample, numSamples);
        else
            oscillator.renderLooping (out + startSample, numSamples);

        for (int i = startSample; i < startSample + written; ++i)
            out[i] = out[i] * scale + offset;
    }
    else
    {
        for (int i = startSample; i < startSample + numSamples; ++i)
        {
            const auto sounding = envelope.getStage() != LineGenerator::Envelope::stopped;
            const auto value = reader->getNextSample();
            out[i] = sounding ? value * scale + offset : 0.0f;
        }
    }

    publishPosition();
    return false;
}

void Complex::noteStarted() noexcept
{
    if (readStream (modeStream, 0) == 1.0f)
        envelope.start();
    else if (readStream (retriggerStream, 0) != 0.0f)
    {
        takeSkippedSteps();
        oscillator.resetPhase();
    }
}

void Complex::noteStopped (bool)
{
    envelope.release();
}

void Complex::timeInfoChanged (TimeInfoProvider::TimeInfo)
{
    updateRate (lastRate, mode, true);
}
} // namespace Modulation
