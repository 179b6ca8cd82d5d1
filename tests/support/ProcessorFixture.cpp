/*
 * Runs the plugin processor for tests without a host. The harness owns a set of temporary folders
 * and the processor that lives in them; the usual order is construct, optionally install data,
 * prepare, choose tables and a plain voice, then render. Installing data replaces the processor,
 * so it needs preparing again and references to the old one dangle. Rendering cuts a long run into
 * host-sized blocks and joins the output again.
 */
#include "ProcessorFixture.h"

#include "Waiting.h"

#include <cmath>
#include <vector>

#include "WavFixtures.h"
#include "ParameterSetting.h"
#include "dsp/Voice.h"
#include "modulation/ModulationSource.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"

namespace yev::test
{
ProcessorHarness::ProcessorHarness (bool standalone)
    : testFolders (std::make_unique<ScopedTestFolders>()),
      proc (std::make_unique<PluginProcessor> (standalone))
{
}

ProcessorHarness::~ProcessorHarness()
{
    // The processor goes before the folders, because its destructor still writes its properties
    // file into them.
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
        // The last block may be short: 1000 samples at a block size of 512 run as 512 and then
        // 488. The final true keeps the memory, so resizing does not allocate again.
        block.setSize (numChannels, n, false, false, true);
        block.clear();
        blockMidi.clear();

        // Positions become relative to the block, so an event at 600 lands at 88 in the block that
        // starts at 512. Events at or beyond numSamples are left out.
        for (const auto event : midi)
            if (event.samplePosition >= pos && event.samplePosition < pos + n)
                blockMidi.addEvent (event.data, event.numBytes, event.samplePosition - pos);

        proc->processBlock (block, blockMidi);

        for (int c = 0; c < numChannels; ++c)
            out.copyFrom (c, pos, block, c, 0, n);
    }

    return out;
}

void ProcessorHarness::useSineWavetables() { yev::test::useSineWavetables (*proc); }

bool waitForTableHandOver (PluginProcessor& processor)
{
    return runMessagesUntil ([&processor] { return ! processor.isBuildingTablesInBackground(); }, 30000);
}

void useSineWavetables (PluginProcessor& processor)
{
    auto* proc = &processor;

    // Built on the first call and shared by later ones; being static, it can be used by the reader
    // lambda below without a capture.
    static const juce::MemoryBlock sineBank = []
    {
        std::vector<float> samples ((size_t) Wavetable::samplesPerFile);

        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (float) std::sin (juce::MathConstants<double>::twoPi * (double) (i % Wavetable::frameSize)
                                           / Wavetable::frameSize);

        return wavBytes (samples);
    }();

    auto& samples = proc->getSynth().getSampleManager();
    const juce::StringArray folders { "OSCA", "OSCB", "MOD" };
    Wavetable* banks[] = { &samples.getBankA(), &samples.getBankB(), &samples.getBankMod() };

    for (int b = 0; b < 3; ++b)
    {
        // The voices already asked for waveform 0 when no file was there, so
        // the sine goes in at index 1, which they have not asked for yet.
        banks[b]->setFileNames ({ folders[b] + "/001 Empty.wav", folders[b] + "/002 Sine.wav" });
        banks[b]->setFileReader ([] (const juce::String&) { return sineBank; });
    }

    for (auto* voice : proc->getSynth().getVoiceList())
    {
        auto& generator = voice->getGeneratorStage();
        generator.getOscA().setWaveform (1);
        generator.getOscB().setWaveform (1);
        generator.getModOsc().setWaveform (1);
    }
}

void ProcessorHarness::useOscAWaveform (const std::function<float (double phase)>& shape)
{
    std::vector<float> samples ((size_t) Wavetable::samplesPerFile);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = shape ((double) (i % Wavetable::frameSize) / Wavetable::frameSize);

    auto& bank = proc->getSynth().getSampleManager().getBankA();
    // The sine is read through the old reader before that is replaced, so useSineWavetables must
    // have run first.
    const auto sine = bank.readFile (1);
    const auto custom = wavBytes (samples);

    bank.setFileNames ({ "OSCA/001 Empty.wav", "OSCA/002 Sine.wav", "OSCA/003 Custom.wav" });
    // Files are told apart by name alone; anything but the 003 file still gets the sine, as index
    // 1 did before.
    bank.setFileReader ([sine, custom] (const juce::String& name) { return name.contains ("003") ? custom : sine; });

    for (auto* voice : proc->getSynth().getVoiceList())
        voice->getGeneratorStage().getOscA().setWaveform (2);
}

void ProcessorHarness::rebuild (bool standalone)
{
    // Destroyed before the new one is made: a plain assignment would construct the new processor
    // while the old one had yet to write its settings.
    proc.reset();
    proc = std::make_unique<PluginProcessor> (standalone);
}

bool ProcessorHarness::installFactoryLibrary (const juce::File& dataFolder, double sampleRate, int maxBlockSize)
{
    if (! installBuiltData (dataFolder))
        return false;

    prepare (sampleRate, maxBlockSize);
    return proc->getPatchManager().refreshLibrary (nullptr);
}

bool ProcessorHarness::installBuiltData (const juce::File& dataFolder)
{
    const auto product = testFolders->sharedData().getChildFile ("Brenvo/YEV");

    // The archive is linked, not copied, while the patches are real copies that a test can change.
    // The first step that fails skips the others.
    if (! product.createDirectory().wasOk()
        || ! dataFolder.getChildFile ("data2.cpt5").createSymbolicLink (product.getChildFile ("data2.cpt5"), true)
        || ! dataFolder.getChildFile ("Patches").copyDirectoryTo (product.getChildFile ("Patches")))
        return false;

    rebuild();
    return true;
}

void seedNoiseAlike (PluginProcessor& processor)
{
    juce::int64 seed = 0x2545f491;

    // The seed goes up by one per voice, so voices get different noise seeds while the same voice
    // in two processors gets the same one.
    for (auto* voice : processor.getSynth().getVoiceList())
        voice->getGeneratorStage().getNoise().setRandomSeed (seed++);
}

void ProcessorHarness::resetToPlainVoice() { yev::test::resetToPlainVoice (*proc); }

void resetToPlainVoice (PluginProcessor& processor)
{
    auto* proc = &processor;

    proc->getUserSettings().getTree().setProperty (StateIDs::mpe, false, nullptr);

    for (auto* parameter : proc->getParameters().getParameterList())
    {
        auto& host = parameter->getHostParameter();
        host.setValueNotifyingHost (host.getDefaultValue());

        // Modulation amounts are separate from the parameter value, so restoring the default does
        // not clear them.
        for (int slot = 0; slot < Modulation::numSlots; ++slot)
            if (parameter->getModAmount (slot) != 0.0f)
                parameter->setModAmount (slot, 0.0f);
    }

    const auto set = [proc] (const juce::String& id, float value)
    {
        setPlainValue (proc->getParameters().getValueTreeState(), id, value);
    };

    // These come after the loop above, which would otherwise put the defaults back over them.
    set (ParameterIDs::oscBGain, 0.0f);
    set (ParameterIDs::modOscGain, 0.0f);
    set (ParameterIDs::noiseOscGain, 0.0f);
    set (ParameterIDs::oscAGain, 1.0f);
    set (ParameterIDs::masterVolume, 1.0f);
    set (ParameterIDs::vcaMode, 1.0f);
    set (ParameterIDs::voices, 16.0f);
}
} // namespace yev::test
