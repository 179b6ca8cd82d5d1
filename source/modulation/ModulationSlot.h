#pragma once

#include <array>
#include <atomic>

#include <juce_events/juce_events.h>

namespace Modulation
{
/** One of the 17 modulation positions of the matrix (ids 0-16). For each of
    the 16 voices a slot renders the source of its current kind; the
    parameters read those outputs through their mappings right after the
    slots have rendered a control chunk, on the audio thread.

    The sources themselves are not here yet: until they are, a slot's output
    for a voice is a constant that tests and stand-ins set with
    setInterimSourceValue. */
class Slot : public juce::ChangeBroadcaster
{
public:
    static constexpr int numVoices = 16;

    explicit Slot (int slotId);
    ~Slot() override;

    int getId() const noexcept { return id.load (std::memory_order_acquire); }

    /** Audio thread: the output of the current source of that voice at sample
        sampleIndex of the current sub-block; 0 for a voice outside 0-15. */
    float getSourceValue (int voice, int sampleIndex) const noexcept;

    /** Interim stand-in for the sources: every sample of the voice's output
        reads value. Any thread. */
    void setInterimSourceValue (int voice, float value) noexcept;

private:
    std::atomic<int> id;
    std::array<std::atomic<float>, numVoices> interimOutputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slot)
};
} // namespace Modulation
