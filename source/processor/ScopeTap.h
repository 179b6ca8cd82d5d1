#pragma once

#include <atomic>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>

/** The processor's output tap: each sub-block's output is copied into it and
    written to two rings (left, right) that the level meters of the editor read
    every 20 ms without a lock. The rings are allocated once for the largest
    sub-block, so preparing again never frees memory a meter may be reading;
    samples, the write position and the ready flag are atomics. */
class ScopeTap
{
public:
    static constexpr int maxRingSize = 64;

    class RingBuffer
    {
    public:
        RingBuffer();

        /** Sets the ring's length (at most maxRingSize), zeroes it, rewinds
            and marks it ready. Message thread, while no block runs. */
        void setSize (int newSize);

        /** Audio thread: appends n samples of every channel, wrapping. */
        void write (const float* const* source, int n) noexcept;

        int getSize() const noexcept { return size.load(); }
        int getWritePosition() const noexcept { return writePosition.load(); }
        bool isReady() const noexcept { return ready.load(); }

        /** Reader side: sample i of the ring (channel 0). */
        float getSample (int index) const noexcept;

        /** Copies the newest n samples that end at the write position. */
        void readNewest (float* destination, int n) const noexcept;

    private:
        std::atomic<int> size { 0 };
        int numChannels = 0;
        std::unique_ptr<std::atomic<float>[]> samples;
        std::atomic<int> writePosition { 0 };
        std::atomic<bool> ready { false };
    };

    ScopeTap() = default;

    void prepare (int subBlockSize);

    /** Audio thread: takes the first n samples of a rendered sub-block. */
    void push (const juce::AudioBuffer<float>& rendered, int n) noexcept;

    const RingBuffer& getRing (int channel) const noexcept { return rings[channel == 0 ? 0 : 1]; }
    juce::AudioBuffer<float>& getBuffer() noexcept { return buffer; }

private:
    juce::AudioBuffer<float> buffer;
    RingBuffer rings[2];
};
