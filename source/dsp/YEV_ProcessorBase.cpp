/*
 * Renders a voice stage chunk by chunk, leaving the sound and the stream bindings to the derived
 * class through its virtual functions.
 */
#include "dsp/YEV_ProcessorBase.h"

#include "parameters/Parameters.h"

YEV_ProcessorBase::YEV_ProcessorBase (juce::AudioProcessorValueTreeState& state,
                                      plugin::Parameters& parameterSet,
                                      int voice)
    : parameterState (state), parameters (parameterSet), voiceIndex (voice)
{
}

YEV_ProcessorBase::~YEV_ProcessorBase() = default;

void YEV_ProcessorBase::prepare (float newSampleRate, float newBlockSize)
{
    sampleRate = newSampleRate;
    blockSize = (int) newBlockSize;
    // Runs last, so a stage's override can already read the new rate and block size.
    linkParameterStreams();
}

void YEV_ProcessorBase::process (juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples)
{
    // With startSample 0 and numSamples 70 the chunks are 0 to 31, 32 to 63 and 64 to 69.
    forEachChunk (startSample, numSamples, [&] (int chunkStart, int chunkLength)
    {
        updateControls (chunkStart);
        processChunk (buffer, numChannels, chunkStart, chunkLength);
    });
}

void YEV_ProcessorBase::linkStream (size_t i, const juce::String& parameterID)
{
    jassert (i < getNumStreams());
    setStream (i, parameters.getVoiceStream (parameterID, voiceIndex));
}
