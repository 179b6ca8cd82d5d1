#pragma once

#include <atomic>
#include <cstring>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

namespace Modulation
{
/** The 17 positions of the modulation matrix. The id is also the index of the
    slot in plugin::Modulators and of the mapping in every parameter. */
enum Slot_ID
{
    ModWheelSlot = 0,
    KeytrackSlot,
    VelocitySlot,
    ReleaseVelocitySlot,
    PressureSlot,
    TimbreSlot,
    EnvASlot,
    EnvBSlot,
    EnvCSlot,
    LfoASlot,
    LfoBSlot,
    LfoCSlot,
    NoiseLfoSlot,
    OscPadXSlot,
    OscPadYSlot,
    FilterPadXSlot,
    FilterPadYSlot,
    numSlots
};

/** Source kinds; the value of getType. Kind 6 has no class, so every slot's
    list of that kind stays empty. */
enum SourceKind
{
    modWheelKind = 0,
    keytrackKind = 1,
    velocityKind = 2,
    releaseVelocityKind = 3,
    pressureKind = 4,
    timbreKind = 5,
    unusedKind = 6,
    envelopeKind = 7,
    lfoKind = 8,
    noiseLfoKind = 9,
    macroKind = 10,
    oscPadXKind = 11,
    oscPadYKind = 12,
    filterPadXKind = 13,
    filterPadYKind = 14,
    numSourceKinds = 15
};

//==============================================================================
/** One voice's modulation signal of one kind. Every slot owns one source of
    every kind per voice and renders only the kind selected for it; the
    parameters read output through their mappings right after each control
    chunk.

    Everything but displayPosition belongs to the audio thread (and to prepare,
    which runs while no block is processed).

    Kinds with parameter streams also derive from ParameterStreamLinker; the
    envelope, LFO and noise-LFO kinds also from TimeInfoProvider::Listener. */
class Source
{
public:
    Source() = default;
    virtual ~Source() = default;

    /** Stores the sample rate and sizes output for the sub-block, so that
        process never allocates. New values are 0. */
    virtual void prepare (float newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate;
        output.resize ((size_t) juce::jmax (0, blockSize), 0.0f);
        holding = false;
    }

    /** Writes output[startSample .. startSample + numSamples - 1]. */
    virtual void process (int startSample, int numSamples) = 0;

    /** Whether the last process left the source at rest: with the same
        parameter streams and no note or controller event, another process
        of any range would change none of its state and write exactly what
        the whole output already holds. The slot leaves the passes of such
        sources out. */
    virtual bool isSettled() const noexcept { return false; }

    /** Feeds a plain input to the kinds that take one (the velocity source
        passes it to its setValue); the others ignore it. */
    virtual void setInput (float) {}

    /** Only the envelopes react; allowTailOff chooses release or a short fade. */
    virtual void noteStopped (bool allowTailOff) { juce::ignoreUnused (allowTailOff); }

    virtual int getType() const = 0;

    /** Multiplies the channel by output over the range (the voice applies its
        amplitude envelope this way). */
    void applyToBuffer (juce::AudioBuffer<float>& buffer, int channel, int startSample, int numSamples) const noexcept
    {
        auto* data = buffer.getWritePointer (channel);

        for (int i = startSample; i < startSample + numSamples; ++i)
            data[i] *= output[(size_t) i];
    }

    float getOutputValue (int sampleIndex) const noexcept { return output[(size_t) sampleIndex]; }
    const float* getOutput() const noexcept { return output.data(); }
    int getOutputSize() const noexcept { return (int) output.size(); }
    float getSampleRate() const noexcept { return sampleRate; }

    /** 0..1 playhead of the envelope and LFO kinds for the editor. */
    float getDisplayPosition() const noexcept { return displayPosition.load (std::memory_order_relaxed); }

protected:
    /** Fills the whole output with value, unless it holds exactly those bits
        already. Only for sources whose value cannot change between the
        chunks of a sub-block: nothing reads a chunk's samples before that
        chunk has been processed, so writing them early changes no reading. */
    void holdOutput (float value) noexcept
    {
        if (holding && sameBits (value, heldValue))
            return;

        std::fill (output.begin(), output.end(), value);
        heldValue = value;
        holding = true;
    }

    void releaseHold() noexcept { holding = false; }
    bool isHolding() const noexcept { return holding; }

    static bool sameBits (float a, float b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    /** Written on the audio thread, read by the editor. */
    std::atomic<float> displayPosition { 0.0f };
    float sampleRate = -1.0f;
    std::vector<float> output;

private:
    float heldValue = 0.0f;
    bool holding = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Source)
};
} // namespace Modulation
