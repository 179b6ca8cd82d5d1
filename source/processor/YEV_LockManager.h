#pragma once

/*  YEV_LockManager: the four lock groups of the instance settings ("ArpLock",
    "ColourLock", "TimeLock", "SpaceLock").

    It listens to the instance-settings tree and sets or clears the lock flag
    of every parameter of the changed section; a locked parameter keeps its
    value through patch loads and ignores other changes. A locked arpeggiator
    also keeps its generative pattern ("isLocked" of "ArpState"). The lock
    state has no copy here: it is the settings keys plus the flags in the
    parameters. Message thread only.
*/

#include <juce_audio_processors/juce_audio_processors.h>

class YEV_LockManager : private juce::ValueTree::Listener
{
public:
    YEV_LockManager (juce::AudioProcessorValueTreeState& state, juce::ValueTree instanceSettings,
                     juce::ValueTree& arpeggiatorState);
    ~YEV_LockManager() override;

    void setParametersLocked (const juce::StringArray& parameterIDs, bool shouldBeLocked);
    void setArpLocked (bool shouldBeLocked);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::ValueTree settings;
    juce::ValueTree& arpState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_LockManager)
};
