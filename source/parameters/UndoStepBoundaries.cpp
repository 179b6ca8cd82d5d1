#include "parameters/UndoStepBoundaries.h"

namespace plugin
{
UndoStepBoundaries::UndoStepBoundaries (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& s,
                                        juce::UndoManager& um)
    : processor (p), state (s), undoManager (um)
{
    processor.addListener (this);
}

UndoStepBoundaries::~UndoStepBoundaries()
{
    processor.removeListener (this);
}

bool UndoStepBoundaries::onMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}

void UndoStepBoundaries::flushPendingValues()
{
    // The state's one public way to bring its tree up to date; the copy it
    // returns is not needed.
    juce::ignoreUnused (state.copyState());
}

void UndoStepBoundaries::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int)
{
    if (onMessageThread())
        undoManager.beginNewTransaction();
}

void UndoStepBoundaries::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int)
{
    if (onMessageThread())
        flushPendingValues();
}
} // namespace plugin
