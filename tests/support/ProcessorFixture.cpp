#include "ProcessorFixture.h"

namespace yev::test
{
ProcessorHarness::ProcessorHarness (bool standalone)
    : testFolders (std::make_unique<ScopedTestFolders>()),
      proc (std::make_unique<PluginProcessor> (standalone))
{
}

ProcessorHarness::~ProcessorHarness()
{
    proc.reset();
    testFolders.reset();
}

void ProcessorHarness::prepare (double sampleRate, int maxBlockSize)
{
    rate = sampleRate;
    maxBlock = maxBlockSize;
    proc->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    proc->prepareToPlay (sampleRate, maxBlockSize);
}

void ProcessorHarness::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    proc->processBlock (buffer, midi);
}

juce::AudioBuffer<float> ProcessorHarness::render (int numSamples, const juce::MidiBuffer& midi, int blockSize)
{
    if (blockSize <= 0)
        blockSize = maxBlock;

    const auto numChannels = proc->getTotalNumOutputChannels();
    juce::AudioBuffer<float> out (numChannels, numSamples);
    out.clear();

    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer blockMidi;

    for (int pos = 0; pos < numSamples; pos += blockSize)
    {
        const auto n = std::min (blockSize, numSamples - pos);
        block.setSize (numChannels, n, false, false, true);
        block.clear();
        blockMidi.clear();

        for (const auto event : midi)
            if (event.samplePosition >= pos && event.samplePosition < pos + n)
                blockMidi.addEvent (event.data, event.numBytes, event.samplePosition - pos);

        proc->processBlock (block, blockMidi);

        for (int c = 0; c < numChannels; ++c)
            out.copyFrom (c, pos, block, c, 0, n);
    }

    return out;
}

void ProcessorHarness::rebuild (bool standalone)
{
    proc.reset();
    proc = std::make_unique<PluginProcessor> (standalone);
}
} // namespace yev::test
