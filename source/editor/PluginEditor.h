#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

/** The window the host or the standalone window shows for the processor. It
    keeps no state of its own: everything that must outlive it lives in the
    processor's trees. On opening it re-sends every user and instance setting
    so that all listeners start from the current values. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::DragAndDropContainer
{
public:
    static constexpr int designWidth = 2600;
    static constexpr int designHeightCollapsed = 1204;

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
