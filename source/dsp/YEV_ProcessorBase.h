#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterStreamLinker.h"

namespace plugin
{
class Parameters;
}

/*  Base of the two per-voice stages, the generator stage and the filter stage.

    Each of the 16 voices owns one stage of each kind. A stage reads its
    controls from its voice's parameter streams, which it binds by parameter
    ID whenever it is prepared (the parameter set replaces the streams on its
    own prepare, so the binding must follow every prepare).

    process() cuts a call into control chunks of 32 samples counted from the
    call's first sample; before each chunk the stage reads the stream values
    of the 32-sample period that holds the chunk's first sample.

    Threads: built and prepared on the message thread while no block runs;
    process, processChunk and updateControls run on the audio thread only.
*/
class YEV_ProcessorBase : public ParameterStreamLinker
{
public:
    static constexpr int controlChunkSize = 32;

    YEV_ProcessorBase (juce::AudioProcessorValueTreeState& parameterState,
                       plugin::Parameters& parameters,
                       int voiceIndex);
    ~YEV_ProcessorBase() override;

    /** Stores the rate and the largest call size, then binds the streams.
        Stages extend it with their own preparation. */
    virtual void prepare (float newSampleRate, float newBlockSize);

    virtual void process (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples);

    /** Calls fn (chunkStart, chunkLength) for each control chunk of a call,
        in order: whole chunks from startSample, then the rest. */
    template <typename Function>
    static void forEachChunk (int startSample, int numSamples, Function&& fn)
    {
        const auto wholeChunks = numSamples / controlChunkSize;

        for (int k = 0; k < wholeChunks; ++k)
            fn (startSample + controlChunkSize * k, controlChunkSize);

        if (const auto rest = numSamples % controlChunkSize; rest != 0)
            fn (startSample + numSamples - rest, rest);
    }
    virtual void processChunk (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples) = 0;
    virtual void linkParameterStreams() = 0;
    virtual void updateControls (int sampleIndex) = 0;

    int getVoiceIndex() const noexcept { return voiceIndex; }
    float getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }

protected:
    /** Binds entry i to this voice's stream of the parameter with the given ID. */
    void linkStream (size_t i, const juce::String& parameterID);

    juce::AudioProcessorValueTreeState& parameterState;
    plugin::Parameters& parameters;
    const int voiceIndex;
    float sampleRate = -1.0f;
    int blockSize = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_ProcessorBase)
};
