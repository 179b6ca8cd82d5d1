#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/TestFolders.h"

/*  A small VST3 host inside the test suite: it loads the built YEV.vst3 the
    way a DAW does, through JUCE's VST3 hosting, and plays it. These are the
    helpers every real-host test shares: finding and creating the plug-in,
    rendering it block by block, and the host's wrapping of its state. */
namespace yev::test::host
{
/** The instrument's own parameters as a host lists them for automation:
    every automatable parameter but the wrapper's bypass. The wrapper's
    controller mapping adds parameters of its own ("MIDI CC c|n"), which it
    flags as not automatable, so hosts and this list leave them out. */
juce::Array<juce::AudioProcessorParameter*> productParameters (juce::AudioPluginInstance& instance);

/** The built YEV.vst3 bundle, or the one YEV_HOST_TEST_BUNDLE names. */
const juce::File& bundle();

/** The plug-in's description as a host scans it; nullptr when not found. */
std::unique_ptr<juce::PluginDescription> findDescription();

std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::PluginDescription& description,
                                                           double sampleRate = 48000.0,
                                                           int blockSize = 512);

/** Renders in blocks of the size the instance was prepared with. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples, juce::MidiBuffer midi = {});

/** Renders in host blocks whose sizes repeat the given pattern, the way a host
    with a varying buffer (or an automation split) calls the plug-in. MIDI is
    cut into each block at its own positions. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples,
                                 const std::vector<int>& blockSizes, juce::MidiBuffer midi = {});

/** Makes one block's processBlock call: a host that renders each block on
    whichever of its render threads is free runs it there. */
using BlockRunner = std::function<void (const std::function<void()>& processOneBlock)>;

/** render, each block's call made through runBlock. */
juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance, int numSamples,
                                 const std::vector<int>& blockSizes, juce::MidiBuffer midi, const BlockRunner& runBlock);

/** JUCE's VST3 host keeps a plug-in's state as XML "VST3PluginState" with
    the component's own bytes in base64 under "IComponent". */
juce::MemoryBlock wrapAsHostState (const juce::MemoryBlock& componentState);

/** The component's own bytes inside what the host stored; empty when absent. */
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState);

/** The plug-in's own state inside what the host stored. */
std::unique_ptr<juce::XmlElement> pluginStateOf (const juce::MemoryBlock& hostState);

/** Stores a tree the way the plug-in stores its state (binary-wrapped XML)
    and wraps it as a host would hold it. */
juce::MemoryBlock hostStateFor (const juce::XmlElement& pluginState);

/** A sample archive whose only Osc A waveform is a sine in all 256 frames,
    written where the plug-in looks for its samples. Osc B, the modulation
    oscillator and the noise have no samples, so a note is a plain sine. */
juce::File writeSineArchive (const ScopedTestFolders& folders);

/** Links the built factory data (the sample archive and the factory
    patches) into a shared data folder, where an installer puts them. */
void installFactoryData (const juce::File& sharedData);

/** Writes the per-user properties file (a zlib-compressed value tree) with
    the given "userSettings" tree, as the plug-in stores it; a new instance
    reads it. */
bool writeStoredUserSettings (const ScopedTestFolders& folders, const juce::ValueTree& userSettings);

/** The plug-in's VST3 component (a Steinberg::Vst::IComponent*) behind a
    hosted instance, for checks that go past JUCE's hosting layer. */
void* componentOf (juce::AudioPluginInstance& instance);

/** 12-tone equal temperament at A4 = 440 Hz. */
double noteHz (int note);

/** The strongest component within rangeCents of hz: its frequency (the
    peak of Hann-windowed single-bin DFTs in quarter-cent steps, refined by
    a parabola) and its amplitude. */
std::pair<double, double> toneNear (const float* samples, int n, double hz, double sampleRate, double rangeCents = 100.0);

/** Index of the first sample that is NaN, infinite or denormal (non-zero
    and smaller in magnitude than FLT_MIN), or -1 when every sample is a
    normal number or zero. */
int firstBadSample (const float* samples, int n);

/** Each suite gets its own temporary folders and the scanned description. */
class RealHostSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static inline std::unique_ptr<ScopedTestFolders> folders;
    static inline std::unique_ptr<juce::PluginDescription> description;
};
} // namespace yev::test::host
