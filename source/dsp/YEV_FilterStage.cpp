/*
 * Reads one voice's controls from its parameter streams and runs channel 0 of the voice buffer
 * through the gain stage and the filters in place. updateControls settles switches and settings in
 * the live chain; processChunk, or a caller using the single steps, then renders with them. While
 * a switch fades, a second chain with the former switches renders the same input into its own
 * buffer and the two are blended. Both chains run through the same functions and share the two
 * parallel copies.
 */
#include "dsp/YEV_FilterStage.h"

#include <algorithm>

#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterIDs.h"

namespace
{
// Stream entries; entry 2 stays unbound.
constexpr size_t gainStream = 0;
constexpr size_t gainStageStream = 1;
constexpr size_t routingStream = 3;
constexpr size_t filterAFirstStream = 4;  // the 18 Filter A IDs in list order
// The 18 Filter A entries fill 4 to 21, so Filter B's six run from 22 to 27, the last of the 28
// allocated.
constexpr size_t filterBFirstStream = 22; // the six Filter B IDs in list order

// Frequencies start at 4, gains at 9, Qs at 14, so the third band (n = 2) reads entries 6, 11 and
// 16. These positions repeat the order of the ID lists; a reordered list would feed the wrong
// control.
constexpr size_t bandFrequencyStream = filterAFirstStream;
constexpr size_t bandGainStream = filterAFirstStream + 5;
constexpr size_t bandQStream = filterAFirstStream + 10;
constexpr size_t band1HighpassStream = 19;
constexpr size_t band5LowpassStream = 20;
constexpr size_t filterAOnStream = 21;
constexpr size_t fmAmountStream = 22;
constexpr size_t frequencyStream = 23;
constexpr size_t resonanceStream = 24;
constexpr size_t modeStream = 25;
constexpr size_t polesStream = 26;
constexpr size_t filterBOnStream = 27;
} // namespace

YEV_FilterStage::YEV_FilterStage (juce::AudioProcessorValueTreeState& state,
                                  plugin::Parameters& parameterSet,
                                  int voice)
    : YEV_ProcessorBase (state, parameterSet, voice)
{
    allocateStreams (streamCount);
}

YEV_FilterStage::~YEV_FilterStage() = default;

void YEV_FilterStage::linkParameterStreams()
{
    linkStream (gainStream, ParameterIDs::gain);
    linkStream (gainStageStream, ParameterIDs::gainStage);
    linkStream (routingStream, ParameterIDs::filterRouting);

    const auto filterAIDs = ParameterIDLists::getFilterAIDs();
    for (int k = 0; k < filterAIDs.size(); ++k)
        linkStream (filterAFirstStream + (size_t) k, filterAIDs[k]);

    const auto filterBIDs = ParameterIDLists::getFilterBIDs();
    for (int k = 0; k < filterBIDs.size(); ++k)
        linkStream (filterBFirstStream + (size_t) k, filterBIDs[k]);
}

void YEV_FilterStage::prepare (float newSampleRate, float newBlockSize)
{
    YEV_ProcessorBase::prepare (newSampleRate, newBlockSize);

    chain.gainStage.prepare (newSampleRate);
    chain.filterA.prepare (newSampleRate, blockSize);
    chain.filterB1.prepare (newSampleRate);
    chain.filterB2.prepare (newSampleRate);

    // Parallel routing filters copies of channel 0 in place at the voice
    // buffer's own indices (Filter B's modulation is indexed that way); so
    // does the rendering before a switch.
    const auto copyLength = juce::jmax (blockSize, controlChunkSize);
    // Room is needed up to start + n, not just n: a chunk of 32 samples starting at 96 takes 128.
    copyA.setSize (1, copyLength);
    copyB.setSize (1, copyLength);
    copyA.clear();
    copyB.clear();
    beforeSwitchBuffer.setSize (1, copyLength);
    beforeSwitchBuffer.clear();

    switchFade.prepare (newSampleRate);
    // Parks the fade at its new end; with switchesTaken false, the next updateControls adopts its
    // switches without a fade.
    switchFade.jumpTo (1.0f);
    switchesTaken = false;
}

void YEV_FilterStage::setFilterBModSource (const float* source) noexcept
{
    chain.filterB1.setModSource (source);
    chain.filterB2.setModSource (source);
}

void YEV_FilterStage::updateControls (int sampleIndex)
{
    const auto value = [this, sampleIndex] (size_t i) { return getStreamValue ((int) i, sampleIndex); };

    // Comes before the setters below: applySwitches may copy the chain, and the copy has to hold
    // the previous settings. It gets no new controls afterwards, so the old sound fades out with
    // the values it had.
    applySwitches ({ (int) value (gainStageStream), (int) value (routingStream), value (filterAOnStream) != 0.0f,
                     value (filterBOnStream) != 0.0f, value (polesStream) != 0.0f,
                     value (band1HighpassStream) != 0.0f, value (band5LowpassStream) != 0.0f });

    chain.gainStage.setGain (value (gainStream));

    auto& filterA = chain.filterA;

    for (int n = 0; n < FilterA::numBands; ++n)
        filterA.getBand (n).setCutoff (value (bandFrequencyStream + (size_t) n));

    for (int n = 0; n < FilterA::numBands; ++n)
        filterA.getBand (n).setGain (value (bandGainStream + (size_t) n));

    for (int n = 0; n < FilterA::numBands; ++n)
        filterA.getBand (n).setQ (value (bandQStream + (size_t) n));

    // Taken from the chain's switches, not the streams: a band mode changed during a fade must not
    // reach the band before applySwitches accepts it.
    filterA.getBand (0).setHighpass (chain.switches.band1Highpass);
    filterA.getBand (FilterA::numBands - 1).setLowpass (chain.switches.band5Lowpass);

    const auto fmAmount = value (fmAmountStream);
    const auto frequency = value (frequencyStream);
    const auto resonance = value (resonanceStream);
    const auto mode = value (modeStream);

    // The second section is kept up to date even in two-pole mode, so it has current settings when
    // the poles switch brings it in.
    for (auto* section : { &chain.filterB1, &chain.filterB2 })
    {
        section->setFmAmount (fmAmount);
        section->setFrequency (frequency);
        section->setResonance (resonance);
        section->setMode (mode);
    }
}

void YEV_FilterStage::applySwitches (const Switches& wanted) noexcept
{
    if (wanted == chain.switches)
        return;

    // The first controls after prepare are taken as they are: the filters
    // have played nothing yet.
    if (switchesTaken)
    {
        // The request is not stored. updateControls compares the streams afresh at each call, so a
        // switch still wanted after the fade is picked up then, and one flipped back meanwhile is
        // never applied.
        if (switchFade.isMoving())
            return;

        // Copied before the new switches are written below, filter states included, so the old
        // path carries on from where it stood.
        beforeSwitch = chain;
        switchFade.jumpTo (0.0f);
        switchFade.moveTo (1.0f);
    }

    chain.switches = wanted;
    switchesTaken = true;
}

// Has to finish before the live chain is filtered: it needs the chunk's untouched input, and in
// parallel routing it uses copyA and copyB, which the live chain then fills for itself.
void YEV_FilterStage::renderBeforeSwitch (const juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    if (! switchFade.isMoving() || start + n > beforeSwitchBuffer.getNumSamples())
        return;

    beforeSwitchBuffer.copyFrom (0, start, buffer, 0, start, n);
    processChain (beforeSwitch, beforeSwitchBuffer, 1, start, n);
}

void YEV_FilterStage::blendSwitch (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    if (! switchFade.isMoving() || start + n > beforeSwitchBuffer.getNumSamples())
        return;

    switchFade.blend (beforeSwitchBuffer.getReadPointer (0, start), buffer.getWritePointer (0, start), n);

    // Only channel 0 has been blended, so the other channels take a copy of the result.
    for (int c = 1; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, start, buffer, 0, start, n);
}

FilterBSection::Lane YEV_FilterStage::filterBLane (juce::AudioBuffer<float>& buffer, bool afterFilterA,
                                                   FilterBSection::Coefficients& c, int start, int n) noexcept
{
    return filterBLane (chain, buffer, afterFilterA, c, start, n);
}

// Filter B has two possible turns per chunk: after Filter A for A then B, before it otherwise.
// With routing 1, afterFilterA false yields the buffer and true an idle lane. In parallel it takes
// the early turn on copyB, which beginFilters must have filled.
FilterBSection::Lane YEV_FilterStage::filterBLane (Chain& c, juce::AudioBuffer<float>& buffer, bool afterFilterA,
                                                   FilterBSection::Coefficients& coefficients, int start, int n) noexcept
{
    const auto& switches = c.switches;

    if (! switches.filterBOn)
        return {}; // the sections keep their states

    juce::AudioBuffer<float>* target = nullptr;

    if (switches.routing == aThenB && afterFilterA)
        target = &buffer;
    else if (switches.routing == bThenA && ! afterFilterA)
        target = &buffer;
    else if (switches.routing == parallel && ! afterFilterA && start + n <= copyB.getNumSamples())
        target = &copyB;

    if (target == nullptr)
        return {};

    // Both sections follow the same controls, so one set of coefficients
    // serves the two.
    c.filterB1.computeCoefficients (coefficients, start, n);
    // The lane points into the chain and the caller's coefficients, so both must outlive its use.
    // The channel pointer is that of sample 0, as the run's start is passed to processLanes
    // separately.
    return { &c.filterB1, switches.fourPoles ? &c.filterB2 : nullptr, target->getWritePointer (0), &coefficients };
}

void YEV_FilterStage::processFilterB (Chain& c, juce::AudioBuffer<float>& buffer, bool afterFilterA, int start, int n) noexcept
{
    FilterBSection::Coefficients coefficients;

    // A lane covers at most maxRun samples, so longer chunks are split: n = 2 * maxRun + 5 gives
    // three runs, the last of 5 samples.
    for (int run = start; run < start + n; run += FilterBSection::maxRun)
    {
        const auto length = std::min (FilterBSection::maxRun, start + n - run);
        const auto lane = filterBLane (c, buffer, afterFilterA, coefficients, run, length);

        // Switches stay fixed during the call, so once a lane is idle the later runs would be too.
        if (lane.channel == nullptr)
            return;

        FilterBSection::processLanes (&lane, 1, run, length);
    }
}

void YEV_FilterStage::processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int n)
{
    renderBeforeSwitch (buffer, start, n);
    processChain (chain, buffer, numChannels, start, n);
    blendSwitch (buffer, start, n);
}

void YEV_FilterStage::processChain (Chain& c, juce::AudioBuffer<float>& buffer, int numChannels, int start, int n) noexcept
{
    if (c.switches.gainStagePosition == 0)
        c.gainStage.process (buffer, numChannels, start, n);

    processFilters (c, buffer, start, n);

    if (c.switches.gainStagePosition == 1)
        c.gainStage.process (buffer, numChannels, start, n);
}

void YEV_FilterStage::processFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    processFilters (chain, buffer, start, n);
}

void YEV_FilterStage::processFilters (Chain& c, juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    // Goes first: in parallel routing it fills copyB, which the Filter B pass right after works on
    // in place.
    auto* target = beginFilters (c, buffer, start, n);
    processFilterB (c, buffer, false, start, n);

    if (target != nullptr)
        c.filterA.process (*target, start, n, c.switches.filterAOn);

    // Does work only for A then B; elsewhere the lane comes back idle.
    processFilterB (c, buffer, true, start, n);
    endFilters (c, buffer, start, n);
}

juce::AudioBuffer<float>* YEV_FilterStage::beginFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    return beginFilters (chain, buffer, start, n);
}

// Both serial routings return the same buffer, because their order is decided in filterBLane.
juce::AudioBuffer<float>* YEV_FilterStage::beginFilters (const Chain& c, juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    switch (c.switches.routing)
    {
        case aThenB:
            return &buffer;

        case bThenA:
            return &buffer;

        case parallel:
            jassert (start + n <= copyA.getNumSamples());

            if (start + n > copyA.getNumSamples())
                return nullptr; // a call larger than prepared: leave the chunk unfiltered rather than write out of bounds

            copyA.copyFrom (0, start, buffer, 0, start, n);
            copyB.copyFrom (0, start, buffer, 0, start, n);
            return &copyA;

        default:
            return nullptr; // no filter
    }
}

void YEV_FilterStage::endFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    endFilters (chain, buffer, start, n);
}

void YEV_FilterStage::endFilters (const Chain& c, juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    // Mirrors the size check in beginFilters: an oversized chunk made no copies, and mixing would
    // replace its input with old samples.
    if (c.switches.routing == parallel && start + n <= copyA.getNumSamples())
    {
        auto* out = buffer.getWritePointer (0);
        const auto* a = copyA.getReadPointer (0);
        const auto* b = copyB.getReadPointer (0);

        // Halving each side keeps the level where both paths agree: 0.6 and 0.6 give 0.6, while
        // 0.8 and 0.2 give 0.5.
        for (int i = start; i < start + n; ++i)
            out[i] = (float) (0.5 * (double) a[i] + 0.5 * (double) b[i]);
    }
}
