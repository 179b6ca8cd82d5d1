/*
 * Wires four parameters to a change queue, an undo manager and modulation slots, so that tests can
 * run parameter updates without a full plugin. The constructor does the wiring in order,
 * prepareParameters() passes on the sample rate and block size, and runSubBlock() and
 * runUntilIdle() then work through the queue that the constructor filled.
 */
#include "support/ParameterTestProcessor.h"

namespace yev::test
{
ParameterTestProcessor::ParameterTestProcessor()
{
    for (int id = 0; id < 17; ++id)
        slots[(size_t) id] = std::make_unique<Modulation::Slot> (id);

    // Runs createLayout(), which sets the four typed pointers, and registers the parameters with
    // this processor. getParameters() below depends on that.
    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undo, "parameter_data", createLayout());

    for (auto* parameter : getParameters())
    {
        auto* base = dynamic_cast<ParameterBase*> (parameter);
        jassert (base != nullptr);
        base->setOwner (&changeQueue);
        base->setUndoManager (&undo);
        parameterList.push_back (base);
    }

    // Each index is both the parameter's place in parameterList and its number in the queue. The
    // parameter learns it before it is queued for its first update.
    for (auto index : changeQueue.resize (parameterList))
    {
        parameterList[(size_t) index]->setQueueIndex (index);
        changeQueue.push ((unsigned) index);
    }

    // Needs the complete parameter list: 17 slots times 4 parameters makes 68 attachments.
    for (auto& slot : slots)
        for (auto* parameter : parameterList)
            parameter->attachSlot (*slot);
}

ParameterTestProcessor::~ParameterTestProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout ParameterTestProcessor::createLayout()
{
    auto cutoffOwned = std::make_unique<ParameterFloat> (juce::ParameterID { "Cutoff", 1 }, "Cutoff",
                                                         juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f,
                                                         juce::AudioParameterFloatAttributes());
    auto levelOwned = std::make_unique<ParameterFloat> (juce::ParameterID { "Level", 1 }, "Level",
                                                        juce::NormalisableRange<float> (-1.0f, 1.0f), 0.0f,
                                                        juce::AudioParameterFloatAttributes());
    auto voicesOwned = std::make_unique<ParameterInt> (juce::ParameterID { "Voices", 1 }, "Voices", 1, 16, 16,
                                                       juce::AudioParameterIntAttributes());
    auto modeOwned = std::make_unique<ParameterInt> (juce::ParameterID { "Mode", 1 }, "Mode", 0, 2, 1,
                                                     juce::AudioParameterIntAttributes());

    // Taken before the moves below, which leave the owning pointers null. The layout passes
    // ownership on, so these members only observe.
    cutoffParameter = cutoffOwned.get();
    levelParameter = levelOwned.get();
    voicesParameter = voicesOwned.get();
    modeParameter = modeOwned.get();

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (cutoffOwned), std::move (levelOwned), std::move (voicesOwned), std::move (modeOwned));
    return layout;
}

void ParameterTestProcessor::prepareParameters (float sampleRate, int subBlockSize)
{
    for (auto* parameter : parameterList)
        parameter->prepare (sampleRate, (size_t) subBlockSize);
}

int ParameterTestProcessor::runSubBlock (int subBlockSize)
{
    int passes = 0;

    // Splits the sub-block into chunks of 32 samples with a shorter last one: 70 samples give
    // passes at 0, 32 and 64, the last 6 long. A size of 0 runs none.
    for (int start = 0; start < subBlockSize; start += 32)
    {
        changeQueue.processQueued (start, juce::jmin (32, subBlockSize - start));
        ++passes;
    }

    return passes;
}

int ParameterTestProcessor::runUntilIdle (int subBlockSize, int maxPasses)
{
    int passes = 0;

    // The limit ends the loop when parameters keep queuing themselves again. subBlockSize must be
    // positive, since an empty sub-block adds no passes and leaves the queue as it is.
    while (changeQueue.getNumQueued() > 0 && passes < maxPasses)
        passes += runSubBlock (subBlockSize);

    return passes;
}

void ParameterTestProcessor::setDenormalised (juce::RangedAudioParameter& parameter, float value)
{
    // Hosts work in 0 to 1, so the value is converted first: 0.5 on "Level", which spans -1 to 1,
    // is sent as 0.75.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
} // namespace yev::test
