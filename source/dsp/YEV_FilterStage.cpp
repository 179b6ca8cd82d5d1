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
constexpr size_t filterBFirstStream = 22; // the six Filter B IDs in list order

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

    gainStage.prepare (newSampleRate);
    filterA.prepare (newSampleRate, blockSize);
    filterB1.prepare (newSampleRate);
    filterB2.prepare (newSampleRate);

    // Parallel routing filters copies of channel 0 in place at the voice
    // buffer's own indices (Filter B's modulation is indexed that way).
    const auto copyLength = juce::jmax (blockSize, controlChunkSize);
    copyA.setSize (1, copyLength);
    copyB.setSize (1, copyLength);
    copyA.clear();
    copyB.clear();
}

void YEV_FilterStage::setFilterBModSource (const float* source) noexcept
{
    filterB1.setModSource (source);
    filterB2.setModSource (source);
}

void YEV_FilterStage::updateControls (int sampleIndex)
{
    const auto value = [this, sampleIndex] (size_t i) { return getStreamValue ((int) i, sampleIndex); };

    gainStage.setGain (value (gainStream));
    gainStagePosition = (int) value (gainStageStream);
    routing = (int) value (routingStream);

    for (int n = 0; n < FilterA::numBands; ++n)
        filterA.getBand (n).setCutoff (value (bandFrequencyStream + (size_t) n));

    for (int n = 0; n < FilterA::numBands; ++n)
        filterA.getBand (n).setGain (value (bandGainStream + (size_t) n));

    for (int n = 0; n < FilterA::numBands; ++n)
        filterA.getBand (n).setQ (value (bandQStream + (size_t) n));

    filterA.getBand (0).setHighpass (value (band1HighpassStream) != 0.0f);
    filterA.getBand (FilterA::numBands - 1).setLowpass (value (band5LowpassStream) != 0.0f);
    filterAOn = value (filterAOnStream) != 0.0f;

    const auto fmAmount = value (fmAmountStream);
    const auto frequency = value (frequencyStream);
    const auto resonance = value (resonanceStream);
    const auto mode = value (modeStream);

    for (auto* section : { &filterB1, &filterB2 })
    {
        section->setFmAmount (fmAmount);
        section->setFrequency (frequency);
        section->setResonance (resonance);
        section->setMode (mode);
    }

    fourPoles = value (polesStream) != 0.0f;
    filterBOn = value (filterBOnStream) != 0.0f;
}

FilterBSection::Lane YEV_FilterStage::filterBLane (juce::AudioBuffer<float>& buffer, bool afterFilterA,
                                                   FilterBSection::Coefficients& c, int start, int n) noexcept
{
    if (! filterBOn)
        return {}; // the sections keep their states

    juce::AudioBuffer<float>* target = nullptr;

    if (routing == aThenB && afterFilterA)
        target = &buffer;
    else if (routing == bThenA && ! afterFilterA)
        target = &buffer;
    else if (routing == parallel && ! afterFilterA && start + n <= copyB.getNumSamples())
        target = &copyB;

    if (target == nullptr)
        return {};

    // Both sections follow the same controls, so one set of coefficients
    // serves the two.
    filterB1.computeCoefficients (c, start, n);
    return { &filterB1, fourPoles ? &filterB2 : nullptr, target->getWritePointer (0), &c };
}

void YEV_FilterStage::processFilterB (juce::AudioBuffer<float>& buffer, bool afterFilterA, int start, int n) noexcept
{
    FilterBSection::Coefficients coefficients;

    for (int run = start; run < start + n; run += FilterBSection::maxRun)
    {
        const auto length = std::min (FilterBSection::maxRun, start + n - run);
        const auto lane = filterBLane (buffer, afterFilterA, coefficients, run, length);

        if (lane.channel == nullptr)
            return;

        FilterBSection::processLanes (&lane, 1, run, length);
    }
}

void YEV_FilterStage::processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int start, int n)
{
    if (gainStagePosition == 0)
        gainStage.process (buffer, numChannels, start, n);

    processFilters (buffer, start, n);

    if (gainStagePosition == 1)
        gainStage.process (buffer, numChannels, start, n);
}

void YEV_FilterStage::processFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    auto* target = beginFilters (buffer, start, n);
    processFilterB (buffer, false, start, n);

    if (target != nullptr)
        filterA.process (*target, start, n, filterAOn);

    processFilterB (buffer, true, start, n);
    endFilters (buffer, start, n);
}

juce::AudioBuffer<float>* YEV_FilterStage::beginFilters (juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    switch (routing)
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
    if (routing == parallel && start + n <= copyA.getNumSamples())
    {
        auto* out = buffer.getWritePointer (0);
        const auto* a = copyA.getReadPointer (0);
        const auto* b = copyB.getReadPointer (0);

        for (int i = start; i < start + n; ++i)
            out[i] = (float) (0.5 * (double) a[i] + 0.5 * (double) b[i]);
    }
}
