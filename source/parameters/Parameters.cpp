/*
 * Connects the host's parameters to the audio thread's update pass. The constructor gives its
 * parameters the shared queue, the held-voice mask and the mono voice, queues them all and
 * attaches the modulation slots; prepareToPlay then lays their streams out in one block of memory.
 * From there changes wait in the queue until processPendingUpdates works through it, unless a
 * patch is being applied, in which case the values wait for jumpToValues. Three patch counters
 * carry that hold from the thread that loads a patch to the audio thread.
 */
#include "Parameters.h"

#include <cstdint>
#include <memory>

#include "dsp/Prefetch.h"
#include "modulation/ModulationSlot.h"
#include "modulation/Modulators.h"
#include "parameters/ParameterFloat.h"
#include "parameters/ParameterIDs.h"
#include "parameters/ParameterLayout.h"
#include "processor/StateIDs.h"

namespace plugin
{
Parameters::Parameters (juce::AudioProcessor& processor, Modulators& mods)
    : valueTreeState (processor, this, StateIDs::parameterData, ParameterLayout::createParameterLayout (&valueTreeState)),
      modulators (&mods)
{
    for (auto* hostParameter : processor.getParameters())
    {
        auto* parameter = dynamic_cast<ParameterBase*> (hostParameter);
        jassert (parameter != nullptr);

        if (parameter == nullptr)
            continue;

        parameter->setOwner (&changeQueue);
        parameter->shareHeldVoices (&heldVoices);
        parameter->shareMonoVoice (&monoVoice);
        parameter->setUndoManager (this);
        parameterList.push_back (parameter);
        // An entry is added even when the cast gives null, so index i means the same parameter in
        // hostSides and parameterList.
        hostSides.push_back (dynamic_cast<brenvo::ProcessorParameterBase*> (hostParameter));
    }

    // Every parameter starts out queued, so the first update pass computes the whole set instead
    // of waiting for changes.
    for (auto index : changeQueue.resize (parameterList))
    {
        parameterList[(size_t) index]->setQueueIndex (index);
        changeQueue.push ((unsigned) index);
    }

    for (int slotId = 0; slotId < Modulators::numSlots; ++slotId)
    {
        for (auto* parameter : parameterList)
        {
            if (auto* floatParameter = dynamic_cast<ParameterFloat*> (parameter))
                floatParameter->attachModulationSlot (modulators->getSlot (slotId));
            else
                parameter->attachSlot (modulators->getSlot (slotId));
        }
    }

    voicesValue = valueTreeState.getRawParameterValue (ParameterIDs::voices);

    // Joined last, because a tick walks the two lists filled above.
    sharedTick->add (*this);
}

Parameters::~Parameters()
{
    sharedTick->remove (*this);
}

void Parameters::reportSnappedValues()
{
    for (size_t i = 0; i < parameterList.size(); ++i)
    {
        if (hostSides[i] == nullptr || ! hostSides[i]->takePendingSnapReport())
            continue;

        auto& hostParameter = parameterList[i]->getHostParameter();
        hostParameter.sendValueChangedMessageToListeners (hostParameter.getValue());
    }
}

void Parameters::prepareToPlay (float sampleRate, int blockSize)
{
    heldVoices = 0;

    constexpr size_t floatsPerLine = 64 / sizeof (float);
    // Rounds up to whole cache lines of 16 floats: a storage size of 100 becomes 115 / 16 * 16 =
    // 112.
    const auto perParameter = (ParameterBase::getStreamStorageSize ((size_t) blockSize) + floatsPerLine - 1)
                              / floatsPerLine * floatsPerLine;

    // The old memory goes only once every stream has moved to the new.
    auto memory = std::make_unique<float[]> (perParameter * parameterList.size() + floatsPerLine);
    // The block is allocated one line too long so that its start can be moved up to a line
    // boundary: a misalignment of 5 floats skips 11.
    const auto misalignment = (reinterpret_cast<std::uintptr_t> (memory.get()) / sizeof (float)) % floatsPerLine;
    auto* first = memory.get() + (misalignment == 0 ? 0 : floatsPerLine - misalignment);

    for (size_t i = 0; i < parameterList.size(); ++i)
    {
        parameterList[i]->useStreamStorage (first + i * perParameter, perParameter);
        parameterList[i]->prepare (sampleRate, (size_t) blockSize);
    }

    // Moving the pointer leaves the new block at its address, so the streams handed out above stay
    // valid while the old block is freed.
    streamMemory = std::move (memory);
    streamMemorySize = perParameter * parameterList.size() + floatsPerLine;

    linkModulationSourceStreams();
}

void Parameters::prefetchStreams() const noexcept
{
    plugin::dsp::prefetchRange (streamMemory.get(), sizeof (float) * streamMemorySize);
}

void Parameters::updateActiveVoiceCount() noexcept
{
    if (voicesValue == nullptr)
        return;

    const auto count = (int) voicesValue->load();

    if (count == cachedVoiceCount)
        return;

    for (auto* parameter : parameterList)
        parameter->setActiveVoiceCount (count);

    cachedVoiceCount = count;
}

void Parameters::processPendingUpdates (int startSample, int numSamples) noexcept
{
    // Runs before the hold is checked, so a new voice count takes effect even while a patch is
    // being applied.
    updateActiveVoiceCount();

    // A patch is being applied: its values land together when it is taken.
    if (patchesBegun.load (std::memory_order_acquire) != patchesTaken)
        return;

    changeQueue.processQueued (startSample, numSamples);
}

void Parameters::jumpToValues() noexcept
{
    // Only a queued parameter can have a ramp to land: a value set queues
    // its parameter, and one that ramps or is modulated stays queued. The
    // others (all that a patch left as they were) are not touched.
    constexpr uint32_t prefetchDistance = 4;
    // If a second patch begins after the first is ready, patchesBegun is 2 while this takes 1; the
    // two differ, so processPendingUpdates goes on waiting for the second.
    patchesTaken = patchesReady.load (std::memory_order_acquire);

    changeQueue.visitQueued ([this] (uint32_t index) { parameterList[index]->jumpToValue(); },
                             [this] (uint32_t index) { parameterList[index]->prefetchForUpdate(); },
                             prefetchDistance);
}

void Parameters::releaseVoiceStreams (std::uint32_t voices) noexcept
{
    // With voices 1 and 2 held (binary 110), a request for 011 releases only 010 and leaves 100
    // held.
    voices &= heldVoices;

    if (voices == 0)
        return;

    heldVoices &= ~voices;

    for (auto* parameter : parameterList)
        parameter->releaseHeldVoices (voices);
}

void Parameters::setMonoVoice (int voice) noexcept
{
    // The voice is shared: any parameter of the set moves them all.
    if (! parameterList.empty())
        parameterList.front()->setMonoVoice (voice);
}

void Parameters::markChanged (ParameterBase& parameter) noexcept
{
    changeQueue.push ((unsigned) parameter.getQueueIndex());
}

ParameterBase* Parameters::getParameter (const juce::String& parameterID) const
{
    return dynamic_cast<ParameterBase*> (valueTreeState.getParameter (parameterID));
}

float* Parameters::getVoiceStream (const juce::String& parameterID, int voice) const
{
    if (auto* parameter = getParameter (parameterID))
        return parameter->getVoiceStream (voice);

    return nullptr;
}

void Parameters::linkModulationSourceStreams()
{
    modulators->linkSourceStreams (*this);
}

juce::ValueTree Parameters::createPatchState() const
{
    juce::ValueTree tree (StateIDs::parameterData);

    for (auto* parameter : parameterList)
        tree.appendChild (parameter->createStateTree(), nullptr);

    return tree;
}

// Does not touch the patch counters: for the values to land together, the caller puts this between
// holdUpdatesForPatch and patchReadyToTake.
void Parameters::applyPatchState (const juce::ValueTree& tree)
{
    for (const auto& child : tree)
    {
        if (auto* parameter = getParameter (child.getProperty ("id").toString()))
            parameter->applyStateTree (child);
    }
}
} // namespace plugin
