#include "dsp/Space.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "dsp/MonoStreamBinding.h"
#include "dsp/Silence.h"
#include "parameters/ParameterIDs.h"

namespace
{
namespace IDs = ParameterIDs;

enum Stream
{
    grainCountStream,
    grainSizeStream,
    feedbackStream,
    reverseStream,
    swirlRateStream,
    swirlDepthStream,
    swirlDirectionStream,
    diffusionStream,
    levelStream,
    streamCount
};
} // namespace

//==============================================================================
void Space::GrainEngine::prepare (float bufferLength, Random15& random)
{
    size = juce::jmax (4, (int) bufferLength);
    buffer.allocate ((size_t) (size + guards)); // zeroed
    written = false;
    fadeLength = juce::jmax (1, (int) (bufferLength * 0.02f));
    fadeScale = 1.0f / (float) fadeLength;

    const auto sizeF = (float) size;
    const auto draw = [&random] { return (float) random.next() / (float) Random15::maximum; };

    for (size_t g = 0; g < (size_t) maxGrains; ++g)
    {
        shortLength[g] = sizeF * 0.08f * draw() + sizeF * 0.02f;
        longLength[g] = sizeF * 0.4f * draw() + sizeF * 0.1f;
        offset[g] = sizeF * draw();
    }

    writeIndex = 0;
    phase.fill (0.0f);
    restingSamples = 0;
}

void Space::GrainEngine::clear() noexcept
{
    clearRecording();

    writeIndex = 0;
    phase.fill (0.0f);
    restingSamples = 0;
}

void Space::GrainEngine::process (const float* input, int grainCount, float grainSize, bool reverse, float feedback,
                                  float* output, int start, int length) noexcept
{
    if (buffer.size() == 0)
        return;

    catchUp();
    written = true;

    const auto numGrains = juce::jlimit (0, maxGrains, grainCount);
    setGrainLengths (numGrains, grainSize);

    plugin::dsp::grainLanes::Grains grains;
    grains.recording = buffer.data() + plugin::dsp::grainLanes::guardBefore;
    grains.size = size;
    grains.writeIndex = &writeIndex;
    grains.phase = phase.data();
    grains.offset = offset.data();
    grains.grainLength = grainLength.data();
    grains.inverseLength = inverseLength.data();
    grains.numGrains = numGrains;
    grains.fadeLength = fadeLength;
    grains.fadeScale = fadeScale;

    plugin::dsp::grainLanes::run (grains, input, feedback, reverse ? -1.0f : 1.0f, output, start, length);
}

void Space::GrainEngine::setGrainLengths (int numGrains, float grainSize) noexcept
{
    for (size_t g = 0; g < (size_t) numGrains; ++g)
    {
        grainLength[g] = (1.0f - grainSize) * shortLength[g] + grainSize * longLength[g];
        inverseLength[g] = 1.0f / grainLength[g];
    }
}

void Space::GrainEngine::advancePhase (size_t g, float step) noexcept
{
    phase[g] = plugin::dsp::grainLanes::nextPhase (phase[g], step, grainLength[g]);
}

void Space::GrainEngine::clearRecording() noexcept
{
    // Only a recording that has taken sound since its last clear holds any.
    if (! std::exchange (written, false))
        return;

    const std::array<plugin::dsp::SpareMemory<float>::Range, 1> whole { { { 0, buffer.size() } } };

    if (! buffer.swapInClean (whole))
        std::fill (buffer.data(), buffer.data() + buffer.size(), 0.0f);
}

float Space::GrainEngine::recordingPeak() const noexcept
{
    if (buffer.size() == 0)
        return 0.0f;

    const auto range = juce::FloatVectorOperations::findMinAndMax (
        buffer.data() + plugin::dsp::grainLanes::guardBefore, size);
    return std::max (std::abs (range.getStart()), std::abs (range.getEnd()));
}

void Space::GrainEngine::skipSilence (int grainCount, float grainSize, bool reverse, int length) noexcept
{
    if (buffer.size() == 0)
        return;

    const auto numGrains = juce::jlimit (0, maxGrains, grainCount);

    if (restingSamples > 0
        && (numGrains != restingGrains || grainSize != restingSize || reverse != restingReverse
            || length > restingLimit - restingSamples))
        catchUp();

    restingGrains = numGrains;
    restingSize = grainSize;
    restingReverse = reverse;
    restingSamples += length;
}

void Space::GrainEngine::catchUp() noexcept
{
    if (restingSamples <= 0)
        return;

    const auto length = restingSamples;
    restingSamples = 0;

    setGrainLengths (restingGrains, restingSize);
    writeIndex = (int) (((juce::int64) writeIndex + length) % size);

    const auto step = restingReverse ? -1.0f : 1.0f;

    // A jump halved until it is exact and meets no wrap, else one step, and
    // again: the very phases stepping sample by sample gives.
    for (size_t g = 0; g < (size_t) restingGrains; ++g)
    {
        for (auto left = length; left > 0;)
        {
            auto jump = phasesJump ? left : 0;

            while (jump > 0 && ! plugin::dsp::grainLanes::jumpPhase (phase[g], step, grainLength[g], jump))
                jump /= 2;

            if (jump > 0)
            {
                left -= jump;
                continue;
            }

            advancePhase (g, step);
            --left;
        }
    }
}

//==============================================================================
Space::Swirl::Swirl()
{
    lfo1.setMode (brenvo::Basic_LFO::sine);
    lfo2.setMode (brenvo::Basic_LFO::sine);

    allpass1.setType (TptOnePole::Type::allpass);
    allpass2.setType (TptOnePole::Type::allpass);
}

void Space::Swirl::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;
    lfo1.prepare (newSampleRate);
    lfo2.prepare (newSampleRate);
    allpass1.prepare ((double) newSampleRate);
    allpass2.prepare ((double) newSampleRate);
    sweptTo1 = sweptTo2 = std::numeric_limits<float>::quiet_NaN();

    // Both sweeps start where a new instance's do, whatever ran before.
    lfo1.reset();
    lfo2.reset();
}

void Space::Swirl::setMaximumBlockSize (int numSamples)
{
    buffer.setSize (2, numSamples);
    buffer.clear();
}

void Space::Swirl::setRate (float x) noexcept
{
    period1 = period2 = (1.0f - x) * (longestPeriod - shortestPeriod) + shortestPeriod;
    applyPeriods();
}

void Space::Swirl::setDirection (bool shouldReverse) noexcept
{
    direction = shouldReverse;
    applyPeriods();
}

void Space::Swirl::applyPeriods() noexcept
{
    if (direction)
        period1 += directionOffset;
    else
        period2 += directionOffset;

    lfo1.setPeriod (period1);
    lfo2.setPeriod (period2);
}

void Space::Swirl::clearFilters() noexcept
{
    buffer.clear();
    allpass1.reset();
    allpass2.reset();
}

void Space::Swirl::skipSilence (int length) noexcept
{
    // The two sweeps run apart from each other, so they skip side by side.
    // Nobody hears their smoothers until the swirl sounds again, by when
    // the smoothers have forgotten where the rest began.
    if (sweepCatchesUp)
        brenvo::Basic_LFO::rest (lfo1, lfo2, length);
    else
        brenvo::Basic_LFO::skip (lfo1, lfo2, length);
}

void Space::Swirl::process (juce::AudioBuffer<float>& wet, int numChannels, int start, int length) noexcept
{
    numChannels = juce::jmin (numChannels, 2, wet.getNumChannels());

    for (int c = 0; c < numChannels; ++c)
        buffer.copyFrom (c, start, wet, c, start, length);

    const auto hi = std::log10 (juce::jmin (sampleRate * 0.49f, 20000.0f));
    const auto lo = std::log10 (20.0f);
    const auto span = hi - lo;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // In pieces: both sweeps first, then the all-passes' coefficients, then
    // the filters, each a loop of its own so that the steps of one sample do
    // not wait on the last (the coefficients' tangents overlap, the filter
    // states stay in registers). Every value is the one a single loop over
    // the samples works out, in the same order per filter.
    constexpr int piece = 64;
    float sweep1[piece], sweep2[piece], coefficient1[piece], coefficient2[piece];

    for (int first = start; first < start + length; first += piece)
    {
        const auto count = juce::jmin (piece, start + length - first);
        brenvo::Basic_LFO::render (lfo1, lfo2, sweep1, sweep2, count);

        for (int i = 0; i < count; ++i)
        {
            const auto a1 = juce::jlimit (0.0f, 1.0f, sweep1[i] + lfoOffset);
            const auto a2 = juce::jlimit (0.0f, 1.0f, sweep2[i] + lfoOffset);

            // The sweep reads its table by whole steps, so it can hold its
            // value for many samples: the cutoff (a power and a tangent) is
            // only worked out again when it moves.
            if (a1 != sweptTo1)
            {
                allpass1.setCutoffFrequency (std::pow (10.0f, span * a1 + lo));
                sweptTo1 = a1;
            }

            if (a2 != sweptTo2)
            {
                allpass2.setCutoffFrequency (std::pow (10.0f, span * a2 + lo));
                sweptTo2 = a2;
            }

            coefficient1[i] = allpass1.getCoefficient();
            coefficient2[i] = allpass2.getCoefficient();
        }

        // The all-pass's steps, as TptOnePole::processSample takes them.
        const auto allpass = [] (float g, float& state, float x)
        {
            const auto v = g * (x - state);
            const auto y = v + state;
            state = y + v;
            return 2 * y - x;
        };

        auto state1 = allpass1.getState (0);
        auto* l = left + first;

        if (numChannels == 2)
        {
            // The two channels' chains side by side.
            auto state2 = allpass2.getState (1);
            auto* r = right + first;

            for (int i = 0; i < count; ++i)
            {
                l[i] = juce::dsp::FastMathApproximations::tanh (allpass (coefficient1[i], state1, l[i]));
                r[i] = juce::dsp::FastMathApproximations::tanh (allpass (coefficient2[i], state2, r[i]));
            }

            allpass2.setState (1, state2);
        }
        else
        {
            for (int i = 0; i < count; ++i)
                l[i] = juce::dsp::FastMathApproximations::tanh (allpass (coefficient1[i], state1, l[i]));
        }

        allpass1.setState (0, state1);
    }

    allpass1.snapToZero();
    allpass2.snapToZero();

    const auto swirlGain = std::sqrt (juce::jlimit (0.0f, 1.0f, depth));
    const auto keepGain = std::sqrt (juce::jlimit (0.0f, 1.0f, 1.0f - depth));

    for (int c = 0; c < numChannels; ++c)
    {
        auto* out = wet.getWritePointer (c, start);
        const auto* swirled = buffer.getReadPointer (c, start);

        for (int i = 0; i < length; ++i)
            out[i] = swirlGain * swirled[i] + keepGain * out[i];
    }
}

//==============================================================================
Space::Space (plugin::Parameters& parameterSet)
    : parameters (parameterSet)
{
    allocateStreams (streamCount);
}

void Space::linkParameterStreams()
{
    plugin::dsp::bindMonoStreams (*this, parameters,
                                  { IDs::spaceGrainCount, IDs::spaceGrainSize, IDs::spaceFeedback, IDs::spaceReverse,
                                    IDs::spaceSwirlRate, IDs::spaceSwirlDepth, IDs::spaceSwirlDirection,
                                    IDs::spaceDiffusion, IDs::spaceLevel });
}

void Space::setMaximumBlockSize (int numSamples)
{
    wetBuffer.setSize (2, numSamples);
    wetBuffer.clear();
    swirl.setMaximumBlockSize (numSamples);
}

void Space::prepare (float newSampleRate)
{
    sampleRate = newSampleRate;

    // Every prepare draws the same grain regions and dither as a new
    // instance's first, so a render after it does not depend on what was
    // played or prepared before. Both channels' dither starts apart.
    random.setSeed (1);
    reverbs[0].setRandomSeed (1);
    reverbs[1].setRandomSeed (2);

    for (auto& engine : grainEngines)
        engine.prepare (newSampleRate, random);

    swirl.prepare (newSampleRate);

    for (auto& reverb : reverbs)
        reverb.setSampleRate (newSampleRate);

    for (auto& blocker : dcBlockers)
        blocker.prepare (newSampleRate);

    controls.forget();
}

void Space::updateControls (int chunkStart) noexcept
{
    // Everything below follows from these values alone, except the
    // swirl's periods in the update that turns it round.
    if (! controls.read (*this, chunkStart) && ! swirlJustTurned)
        return;

    const auto value = [this] (Stream s) { return controls[(size_t) s]; };
    const auto wasReversed = swirl.isReversed();

    grainCount = (int) value (grainCountStream);
    grainSize = juce::jlimit (0.0f, 1.0f, value (grainSizeStream));
    feedback = value (feedbackStream) * 0.85f;
    reverse = value (reverseStream) != 0.0f;
    swirl.depth = std::pow (value (swirlDepthStream), 3.0f);
    swirl.setRate (value (swirlRateStream));
    swirl.setDirection (value (swirlDirectionStream) != 0.0f);

    for (auto& reverb : reverbs)
        reverb.setDiffusion (value (diffusionStream));

    level = std::pow (value (levelStream), levelPower);
    swirlJustTurned = swirl.isReversed() != wasReversed;
}

void Space::process (juce::AudioBuffer<float>& buffer, int numChannels, int start, int length) noexcept
{
    numChannels = juce::jmin (numChannels, 2, buffer.getNumChannels());
    const bool quiet = plugin::dsp::isQuiet (buffer, numChannels, start, length, silenceLevel);

    if (idle)
    {
        if (quiet)
        {
            skipSilence (numChannels, length);
            return;
        }

        idle = false;
    }

    for (int c = 0; c < numChannels; ++c)
        wetBuffer.copyFrom (c, start, buffer, c, start, length);

    for (int c = 0; c < numChannels; ++c)
        grainEngines[(size_t) c].process (buffer.getReadPointer (c), grainCount, grainSize, reverse, feedback,
                                          wetBuffer.getWritePointer (c), start, length);

    swirl.process (wetBuffer, numChannels, start, length);

    if (numChannels == 2)
        DiffusionReverb::processPair (reverbs[0], reverbs[1], wetBuffer, start, length);
    else if (numChannels == 1)
        reverbs[0].process (wetBuffer, 0, start, length);

    for (int c = 0; c < numChannels; ++c)
    {
        dcBlockers[(size_t) c].process (wetBuffer.getWritePointer (c, start), length);
        buffer.addFrom (c, start, wetBuffer, c, start, length, level);
    }

    followSilence (quiet, numChannels, start, length);
}

void Space::followSilence (bool quiet, int numChannels, int start, int length) noexcept
{
    if (! tailsCanEnd || ! quiet || ! plugin::dsp::isQuiet (wetBuffer, numChannels, start, length, silenceLevel))
    {
        quietSamples = 0;
        return;
    }

    quietSamples += length;

    // The recording is a second long and the reverb rings for less than
    // another; the recording itself is looked at once that time has passed.
    if ((float) quietSamples <= 2.0f * sampleRate)
        return;

    quietSamples = 0;

    for (const auto& engine : grainEngines)
        if (! (engine.recordingPeak() <= silenceLevel))
            return;

    wetBuffer.clear();

    for (auto& engine : grainEngines)
        engine.clearRecording();

    swirl.clearFilters();

    for (auto& reverb : reverbs)
        reverb.clearMemory();

    for (auto& blocker : dcBlockers)
        blocker.reset();

    idle = true;
}

void Space::skipSilence (int numChannels, int length) noexcept
{
    // As processing silence would: the swirl's two sweeps move on whatever
    // the channel count, the grains and the reverb of each channel played.
    for (int c = 0; c < numChannels; ++c)
    {
        grainEngines[(size_t) c].skipSilence (grainCount, grainSize, reverse, length);
        reverbs[(size_t) c].skipSilence (length);
    }

    swirl.skipSilence (length);
}

size_t Space::clearSpare (size_t budget) noexcept
{
    size_t done = 0;

    for (auto& engine : grainEngines)
        done += sizeof (float) * engine.clearSpare ((budget - done) / sizeof (float));

    for (auto& reverb : reverbs)
        done += sizeof (double) * reverb.clearSpare ((budget - done) / sizeof (double));

    return done;
}

void Space::reset() noexcept
{
    wetBuffer.clear();
    quietSamples = 0;

    // Everything below is cleared as a rest clears it: with nothing
    // recorded and nothing ringing there is no tail to wait for, and the
    // first sound wakes it.
    idle = tailsCanEnd;

    for (auto& engine : grainEngines)
        engine.clear();

    swirl.clear();

    for (auto& reverb : reverbs)
        reverb.reset();

    for (auto& blocker : dcBlockers)
        blocker.reset();
}
