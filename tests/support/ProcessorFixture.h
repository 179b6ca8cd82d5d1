#pragma once

#include <functional>
#include <memory>

#include "TestFolders.h"
#include "processor/PluginProcessor.h"

namespace yev::test
{
/** Gives the three wavetable banks one sine waveform (the tests run without
    the sample archive) and loads it into every voice's Osc A, Osc B and Mod
    Osc. Message thread, while no block runs. */
void useSineWavetables (PluginProcessor& processor);

/** Seeds every voice's noise generator from one fixed sequence, so two
    processors prepared alike render the same noise. */
void seedNoiseAlike (PluginProcessor& processor);

/** Every parameter back to its default with no modulation, "mpe" off, then
    one plain voice: only Osc A at full level, master at 0 dB, the gate
    envelope as amplitude ("Vca Mode" on) and all sixteen voices. Render
    tests start from it so a level or a pitch means one thing. */
void resetToPlainVoice (PluginProcessor& processor);

/** After a patch load from the library (a browser click, selectPatch): runs
    the message loop until the voices have the tables of the patch's new
    waveforms, which are built in the background meanwhile. Returns at once
    when nothing is being built; false when the hand-over did not come. */
bool waitForTableHandOver (PluginProcessor& processor);

/** A processor on the heap with all its folders in a fresh temporary folder,
    prepared at a given rate and block size, fed MIDI and rendered block by
    block. Render tests and the benchmarks share it. */
class ProcessorHarness
{
public:
    explicit ProcessorHarness (bool standalone = false);
    ~ProcessorHarness();

    PluginProcessor& processor() { return *proc; }
    const ScopedTestFolders& folders() const { return *testFolders; }

    void prepare (double sampleRate, int maxBlockSize);

    double sampleRate() const noexcept { return rate; }

    /** Renders numSamples in host blocks of blockSize (default: the prepared
        maximum). Events of `midi` are given at their absolute sample
        positions and delivered in the block they fall into. */
    juce::AudioBuffer<float> render (int numSamples, const juce::MidiBuffer& midi = {}, int blockSize = 0);

    /** Renders one host block in place. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** The free functions above, on this harness's processor. */
    void useSineWavetables();
    bool waitForTableHandOver() { return yev::test::waitForTableHandOver (processor()); }

    /** After useSineWavetables: one more waveform for bank A, every frame
        one cycle of shape (phase 0..1), played by every voice's Osc A. Once
        per processor: the bank keeps the first shape it loaded. */
    void useOscAWaveform (const std::function<float (double phase)>& shape);

    void resetToPlainVoice();

    /** Destroys the processor (which writes its properties file) and builds a
        new one in the same folders. */
    void rebuild (bool standalone = false);

    /** Installs a built sample archive and factory library (dataFolder holds
        "data2.cpt5" and "Patches") as the install step does, into the shared
        product folder, then rebuilds the processor so that it finds them.
        False when they could not be put in place. */
    bool installBuiltData (const juce::File& dataFolder);

    /** installBuiltData, then prepare, then the patch library read, so that
        its factory patches can be selected by path. False on a failure. */
    bool installFactoryLibrary (const juce::File& dataFolder, double sampleRate, int maxBlockSize);

private:
    std::unique_ptr<ScopedTestFolders> testFolders;
    std::unique_ptr<PluginProcessor> proc;
    double rate = 48000.0;
    int maxBlock = 512;
};
} // namespace yev::test
