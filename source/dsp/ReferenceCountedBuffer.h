#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/*  A named audio buffer shared by reference count: a decoded noise sample
    ("Noise buffer"), a decoded wavetable file ("Wavetable sample buffer") or
    a drawn line's source ("Line Source"). The buffer is allocated, cleared,
    by the constructor and keeps its size; whoever fills it does so before
    handing it to another thread. */
class ReferenceCountedBuffer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ReferenceCountedBuffer>;

    ReferenceCountedBuffer (const juce::String& nameToUse, int numChannels, int numSamples);
    ~ReferenceCountedBuffer() override;

    const juce::String& getName() const noexcept { return name; }

    juce::AudioBuffer<float>* getAudioSampleBuffer() noexcept { return &buffer; }
    const juce::AudioBuffer<float>& getBuffer() const noexcept { return buffer; }
    juce::AudioBuffer<float>& getBuffer() noexcept { return buffer; }

    int getNumChannels() const noexcept { return buffer.getNumChannels(); }
    int getNumSamples() const noexcept { return buffer.getNumSamples(); }

private:
    juce::String name;
    juce::AudioBuffer<float> buffer;

    JUCE_DECLARE_NON_COPYABLE (ReferenceCountedBuffer)
};
