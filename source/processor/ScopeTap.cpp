/*
 * Keeps the newest output samples where other threads can read them without a lock. An
 * audio-thread push copies a sub-block into a plain buffer, then writes one channel to each ring;
 * a reader works back from the ring's write position. Preparing has to come first, since a push
 * before it finds an empty buffer and returns.
 */
#include "ScopeTap.h"

ScopeTap::RingBuffer::RingBuffer()
    : samples (new std::atomic<float>[(size_t) maxRingSize])
{
    for (int i = 0; i < maxRingSize; ++i)
        samples[(size_t) i].store (0.0f, std::memory_order_relaxed);
}

void ScopeTap::RingBuffer::setSize (int newSize)
{
    ready.store (false);
    numChannels = 1;
    size.store (juce::jlimit (0, maxRingSize, newSize));

    // Clears the full allocation, not just the new length, so a later larger size can't expose old
    // samples.
    for (int i = 0; i < maxRingSize; ++i)
        samples[(size_t) i].store (0.0f, std::memory_order_relaxed);

    writePosition.store (0);
    ready.store (newSize > 0);
}

void ScopeTap::RingBuffer::write (const float* const* source, int n) noexcept
{
    const auto ringSize = size.load();

    if (ringSize <= 0 || n <= 0)
        return;

    n = juce::jmin (n, ringSize);
    auto pos = writePosition.load();

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < n; ++i)
            samples[(size_t) ((pos + i) % ringSize)].store (source[c][i], std::memory_order_relaxed);

    // Stored after the samples with the default sequentially consistent order, so a reader that
    // loads the new position also sees the samples before it.
    writePosition.store ((pos + n) % ringSize);
}

float ScopeTap::RingBuffer::getSample (int index) const noexcept
{
    const auto ringSize = size.load();
    // The second modulo handles negative indices: with size 32, index -4 gives (-4 + 32) % 32 =
    // 28.
    return ringSize > 0 ? samples[(size_t) (((index % ringSize) + ringSize) % ringSize)].load (std::memory_order_relaxed) : 0.0f;
}

void ScopeTap::RingBuffer::readNewest (float* destination, int n) const noexcept
{
    const auto end = writePosition.load();

    for (int i = 0; i < n; ++i)
        destination[i] = getSample (end - n + i);
}

void ScopeTap::prepare (int subBlockSize)
{
    if (buffer.getNumChannels() != 2 || buffer.getNumSamples() != subBlockSize)
        buffer.setSize (2, subBlockSize);

    rings[0].setSize (subBlockSize);
    rings[1].setSize (subBlockSize);
}

void ScopeTap::push (const juce::AudioBuffer<float>& rendered, int n) noexcept
{
    n = juce::jmin (n, buffer.getNumSamples());

    if (n <= 0)
        return;

    // addFrom mixes into what is there, so clearing first turns it into a copy.
    buffer.clear (0, n);

    if (rendered.getNumChannels() == 2)
    {
        buffer.addFrom (0, 0, rendered, 0, 0, n);
        buffer.addFrom (1, 0, rendered, 1, 0, n);

        const float* left[] = { buffer.getReadPointer (0) };
        const float* right[] = { buffer.getReadPointer (1) };
        rings[0].write (left, n);
        rings[1].write (right, n);
    }
    else if (rendered.getNumChannels() > 0)
    {
        buffer.addFrom (0, 0, rendered, 0, 0, n);

        const float* mono[] = { buffer.getReadPointer (0) };
        rings[0].write (mono, n);
        rings[1].write (mono, n);
    }
}
