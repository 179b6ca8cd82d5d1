#pragma once

#include <atomic>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

namespace plugin::dsp
{
/** A triangle tone the user tunes against. Its on/off state and frequency are
    the instance settings "referenceToneState" and "referenceToneTuning"; the
    tone follows them on the message thread and hands them to the audio thread
    through atomics. The processor adds the tone after its output gain. */
class ReferenceTone : private juce::ValueTree::Listener
{
public:
    static constexpr int tableSize = 65536;
    static constexpr float level = 0.7f;

    explicit ReferenceTone (juce::ValueTree instanceSettingsTree);
    ~ReferenceTone() override;

    /** Re-reads every property of the settings tree. */
    void syncFromTree();

    /** Message thread, from prepareToPlay. */
    void prepare (double newSampleRate);

    /** Audio thread: adds the tone to every channel while it is on. The phase
        keeps its value while the tone is off. */
    void addTo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    bool isOn() const noexcept { return on.load(); }
    float getPhaseIncrement() const noexcept { return phaseIncrement.load(); }
    const std::vector<float>& getTable() const noexcept { return table; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void updateIncrement();

    juce::ValueTree settings;
    std::atomic<bool> on { false };
    std::atomic<float> phaseIncrement { 0.0f };
    std::atomic<float> frequency { 440.0f };
    std::atomic<float> sampleRate { 44100.0f };
    float phase = 0.0f;
    std::vector<float> table;

    JUCE_DECLARE_NON_COPYABLE (ReferenceTone)
};
} // namespace plugin::dsp
