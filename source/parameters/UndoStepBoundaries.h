#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  UndoStepBoundaries: makes every edit the user makes in an editor one
    step of the parameter set's undo history.

    The parameter state writes a changed value into its tree (the record the
    undo manager keeps) on its own timer, up to half a second later. Two
    quick clicks on two switches would then land in the second click's undo
    transaction, and a typed value in the step of whatever came before it.
    So, for the gestures the editor makes on the message thread:
    - a gesture's start begins a new transaction (the slider and button
      attachments do so too; typed values and other direct edits do not);
    - a gesture's end writes every pending value into the tree at once, so
      the gesture's values belong to its own transaction, whatever the user
      does next.

    Gestures from other threads (a host) are left alone. Each editor owns
    one, listening to its processor; built and destroyed on the message
    thread.
*/
namespace plugin
{
class UndoStepBoundaries : private juce::AudioProcessorListener
{
public:
    UndoStepBoundaries (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                        juce::UndoManager& undoManager);
    ~UndoStepBoundaries() override;

    /** Writes the values changed since the state's last tree update into the
        tree now, in the current undo transaction. */
    void flushPendingValues();

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    static bool onMessageThread();

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& state;
    juce::UndoManager& undoManager;

    JUCE_DECLARE_NON_COPYABLE (UndoStepBoundaries)
};
} // namespace plugin
