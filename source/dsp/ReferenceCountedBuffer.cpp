/*
 * Clamps negative sizes to zero and clears the samples, which juce::AudioBuffer leaves
 * uninitialised when it allocates.
 */
#include "ReferenceCountedBuffer.h"

ReferenceCountedBuffer::ReferenceCountedBuffer (const juce::String& nameToUse, int numChannels, int numSamples)
    : name (nameToUse),
      buffer (juce::jmax (0, numChannels), juce::jmax (0, numSamples))
{
    buffer.clear();
}

ReferenceCountedBuffer::~ReferenceCountedBuffer() = default;
