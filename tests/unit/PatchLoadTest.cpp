// A loaded patch is heard with its own tables from its first block: the
// thread that loads or restores it builds them before the audio thread takes
// the patch. An offline render builds what an automated waveform asks for
// before the block that plays it; in real time the voices keep the old table
// until the message thread has built the new one. The fast build gives the
// tables the framework's own transform gave, so no sound changes.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "dsp/ReferenceCountedMipMapTable.h"
#include "dsp/Voice.h"
#include "dsp/Wavetable.h"
#include "dsp/WavetableOscillator.h"
#include "dsp/YEV_GeneratorStage.h"
#include "dsp/WavetableFFT.h"
#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/PatchFixtures.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

namespace
{
using yev::test::ProcessorHarness;

//==============================================================================
class TableBuild : public ::testing::TestWithParam<float>
{
};

TEST_P (TableBuild, GivesTheTablesOfTheFrameworkTransform)
{
    constexpr int numFrames = ReferenceCountedMipMapTable::numFrames;
    constexpr int tableSize = ReferenceCountedMipMapTable::tableSize;
    constexpr int stride = Wavetable::frameBlockSize;
    const float sampleRate = GetParam();

    // Random frames: every bin carries energy, so every level's cut shows.
    std::vector<float> blocks ((size_t) numFrames * stride, 0.0f);
    std::mt19937 random (27);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    std::vector<float> transform ((size_t) tableSize * 2);

    for (int f = 0; f < numFrames; ++f)
    {
        float* block = blocks.data() + (size_t) f * stride;
        std::generate (block + Wavetable::frameSamplesOffset, block + Wavetable::frameSamplesOffset + tableSize, [&] { return uniform (random); });
        std::fill (transform.begin(), transform.end(), 0.0f);
        std::copy (block + Wavetable::frameSamplesOffset, block + Wavetable::frameSamplesOffset + tableSize, transform.begin());
        getSharedWavetableFFT().performRealOnlyForwardTransform (transform.data(), true);
        std::copy (transform.begin(), transform.begin() + Wavetable::frameSpectrumSize, block);
    }

    const auto table = ReferenceCountedMipMapTable::createBuilt (blocks.data(), (size_t) stride, sampleRate);

    std::vector<float> work ((size_t) tableSize * 2);
    float largestError = 0.0f;

    for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
    {
        const auto kept = (size_t) juce::jmin (ReferenceCountedMipMapTable::numBins,
                                               ReferenceCountedMipMapTable::getFirstClearedBin (
                                                   sampleRate, ReferenceCountedMipMapTable::getLevelFundamental (level)));

        for (const int frame : { 0, 131, 255 })
        {
            const float* spectrum = blocks.data() + (size_t) frame * stride;
            std::copy (spectrum, spectrum + kept * 2, work.begin());
            std::fill (work.begin() + (std::ptrdiff_t) kept * 2, work.end(), 0.0f);
            getSharedWavetableFFT().performRealOnlyInverseTransform (work.data());

            const float* built = table->getTable (level, frame);

            for (int n = 0; n < tableSize; ++n)
                largestError = std::max (largestError, std::abs (built[n] - work[(size_t) n]));
        }
    }

    EXPECT_LT (largestError, 2.0e-5f) << "samples of about 1: float rounding only";

    // A level that keeps the bins of the level below holds the same
    // samples (checked above) and is stored once, in the slots of that level.
    int storedLevels = 0;

    for (int level = 0; level < ReferenceCountedMipMapTable::numLevels; ++level)
    {
        const auto cut = [sampleRate] (int l) { return juce::jmin (ReferenceCountedMipMapTable::numBins,
                                                                   ReferenceCountedMipMapTable::getFirstClearedBin (
                                                                       sampleRate, ReferenceCountedMipMapTable::getLevelFundamental (l))); };

        if (level > 0 && cut (level) == cut (level - 1))
        {
            EXPECT_EQ (table->getTable (level, 7), table->getTable (level - 1, 7)) << "level " << level;
        }
        else
        {
            ++storedLevels;
        }
    }

    EXPECT_EQ (table->getSizeInBytes(), (size_t) storedLevels * numFrames * tableSize * sizeof (float));

    if (sampleRate == 48000.0f)
    {
        EXPECT_EQ (storedLevels, 20) << "levels 19 and 21 are the levels below them";
    }

    // Where a level clears nothing, it gives the frame itself back.
    if (ReferenceCountedMipMapTable::getFirstClearedBin (sampleRate, 27.5f) >= ReferenceCountedMipMapTable::numBins)
    {
        const float* frame = blocks.data() + Wavetable::frameSamplesOffset;
        const float* built = table->getTable (0, 0);

        for (int n = 0; n < tableSize; ++n)
            ASSERT_NEAR (built[n], frame[n], 2.0e-5f) << n;
    }
}

// 48 kHz cuts every level; at 96 kHz level 0 keeps every bin.
INSTANTIATE_TEST_SUITE_P (Rates, TableBuild, ::testing::Values (44100.0f, 48000.0f, 96000.0f));

//==============================================================================
const juce::File buildData { YEV_BUILD_DATA_DIR };

constexpr double rate = 48000.0;
constexpr int hostBlock = 512;

/** One processor on the built archive and factory patches, shared by the suite. */
class PatchLoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = new ProcessorHarness();
        ASSERT_TRUE (harness->installBuiltData (buildData));
        harness->prepare (rate, hostBlock);
    }

    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }

    void TearDown() override
    {
        processor().setNonRealtime (false);

        juce::MidiBuffer cut;
        cut.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        harness->render (hostBlock, cut);
        yev::test::flushMessages (20);
    }

    static PluginProcessor& processor() { return harness->processor(); }

    static juce::File factoryPatchFile (const juce::String& name)
    {
        return harness->folders().sharedData().getChildFile ("Brenvo/YEV/Patches/" + name + ".xml");
    }

    /** Loads the factory patch as a click in the browser does. */
    static void loadAsClicked (const juce::String& name)
    {
        const auto file = factoryPatchFile (name);
        ASSERT_TRUE (file.existsAsFile()) << name;
        processor().getPatchManager().loadPatch (file.getFullPathName());
    }

    /** loadAsClicked, then the message loop until no table is being
        built. */
    static void loadPatch (const juce::String& name)
    {
        loadAsClicked (name);
        ASSERT_TRUE (harness->waitForTableHandOver()) << name;
    }

    /** A host that restores or automates on a thread of its own: the
        waveform listeners then wait for the message thread. */
    template <typename Function>
    static void onHostThread (Function&& function)
    {
        std::thread host (std::forward<Function> (function));
        host.join();
    }

    /** Note 60 at velocity 100 from sample 0, held. */
    static juce::AudioBuffer<float> playNote60 (int numSamples)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        return harness->render (numSamples, midi);
    }

    static double centroid (const juce::AudioBuffer<float>& out, int start, int n)
    {
        return yev::test::spectralCentroid (out.getReadPointer (0, start), n, rate);
    }

    static ProcessorHarness* harness;
};

ProcessorHarness* PatchLoad::harness = nullptr;

constexpr int ms100 = 4800;

// The default patch played before differs from "Plain Saw" in its tables.
class PatchLoadRestore : public PatchLoad,
                         public ::testing::WithParamInterface<bool>
{
};

TEST_P (PatchLoadRestore, ARestoredPatchHasItsSpectrumInTheFirst100msOfABounce)
{
    const bool restoreOnHostThread = GetParam();

    // Without its glide, and the note one block into the bounce: where a
    // first note glides from and how its controls settle is another matter.
    loadPatch ("Plain Saw");
    yev::test::setPlainValue (processor().getParameters().getValueTreeState(), "Portamento Time", 0.0f);
    juce::MemoryBlock plainSaw;
    processor().getStateInformation (plainSaw);

    loadPatch ("Reviri Rorode");

    const auto restore = [&] { processor().setStateInformation (plainSaw.getData(), (int) plainSaw.getSize()); };

    if (restoreOnHostThread)
        onHostThread (restore);
    else
        restore();

    processor().setNonRealtime (true);
    harness->render (hostBlock);
    const auto first = playNote60 (2 * ms100);

    // The same note struck again 3 s later, when every table is long built:
    // its first 100 ms are the patch's own sound. (The old patch's table,
    // still playing, is 390 % off.)
    juce::MidiBuffer cut;
    cut.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    harness->render (hostBlock, cut);
    harness->render ((int) (3.0 * rate));
    const auto again = playNote60 (2 * ms100);

    // From 100 ms on the two strikes are the same sound, apart from what
    // each voice draws at random when it starts (its centroid spreads by
    // about 1 %, now and then up to 3 %). Within the first 100 ms a restore
    // made on the message thread still settles a few of the patch's
    // controls (about 5 % of centroid). Both are far from the old table.
    const auto window = [&] (const juce::AudioBuffer<float>& out, int k) { return centroid (out, k * ms100, ms100); };

    EXPECT_NEAR (window (first, 0), window (again, 0), 0.1 * window (again, 0))
        << "first 100 ms " << window (first, 0) << " Hz, struck again after 3 s " << window (again, 0) << " Hz";
    EXPECT_NEAR (window (first, 1), window (again, 1), 0.05 * window (again, 1))
        << "100 to 200 ms " << window (first, 1) << " Hz, struck again after 3 s " << window (again, 1) << " Hz";
}

INSTANTIATE_TEST_SUITE_P (HostAndMessageThread, PatchLoadRestore, ::testing::Bool(),
                          [] (const auto& restoreCase) { return restoreCase.param ? "OnTheHostsThread" : "OnTheMessageThread"; });

TEST_F (PatchLoad, AWaveformAutomatedDuringABounceIsHeardInTheNextBlock)
{
    loadPatch ("Plain Saw");
    processor().setNonRealtime (true);

    // Half a second of "Sine To Saw", then the host moves Osc A to "FM
    // Index" between two blocks.
    const auto before = playNote60 (48 * hostBlock);

    onHostThread ([] { yev::test::setPlainValue (processor().getParameters().getValueTreeState(), "Osc A Waveform", 3.0f); });

    const auto after = harness->render (96 * hostBlock);

    const auto old = centroid (before, 47 * hostBlock, hostBlock);
    const auto next = centroid (after, 0, hostBlock);
    double settled = 0.0;

    for (int k = 80; k < 96; ++k)
        settled += centroid (after, k * hostBlock, hostBlock) / 16.0;

    EXPECT_GT (std::abs (settled - old), 0.5 * old) << "the two tables must sound apart";
    EXPECT_NEAR (next, settled, 0.1 * settled) << "before " << old << " Hz, next block " << next << " Hz, settled " << settled << " Hz";
}

TEST_F (PatchLoad, APatchLoadedFromTheLibraryIsHeardWholeOnceItsTablesAreHandedOver)
{
    // The browser loads on the message thread; the host renders on, and the
    // message thread gets its turn only to hand the new waveforms' tables
    // over. The old patch's note still rings when the new one loads, and
    // the next block strikes a note.
    struct Change
    {
        const char* from;
        const char* to;
    };

    for (const auto& change : { Change { "Init", "Wide Pad" }, Change { "Wide Pad", "Plain Saw" } })
    {
        SCOPED_TRACE (juce::String (change.from) + " to " + change.to);

        loadPatch (change.from);
        harness->render (ms100);
        playNote60 (3 * ms100);

        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
        harness->render (hostBlock, off);

        // The noise grains start alike in both notes compared, whichever
        // voice plays them.
        const auto seedNoise = [this]
        {
            for (auto* voice : harness->processor().getSynth().getVoiceList())
                voice->getGeneratorStage().getNoise().setRandomSeed (0x2545f491);
        };

        loadPatch (change.to);
        seedNoise();
        const auto first = playNote60 (ms100);

        // The same note in an instance that loaded the patch and settled,
        // the message thread too.
        juce::MidiBuffer cut;
        cut.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        harness->render (hostBlock, cut);
        loadPatch (change.to);
        yev::test::flushMessages (50);
        harness->render ((int) rate);
        seedNoise();
        const auto settled = playNote60 (ms100);

        // The old note's cut fades out over the first 4 ms: the new note is
        // measured after it, on both channels, so its place in the stereo
        // image counts as well as its level.
        const auto fadedOut = (int) std::lround (rate * plugin::dsp::Voice::cutFadeSeconds);

        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE ("channel " + juce::String (channel));
            const auto level = [&] (const juce::AudioBuffer<float>& out)
            { return juce::Decibels::gainToDecibels (yev::test::rms (out.getReadPointer (channel, fadedOut), ms100 - fadedOut)); };

            EXPECT_NEAR (level (first), level (settled), 0.5);
        }

        EXPECT_NEAR (centroid (first, fadedOut, ms100 - fadedOut), centroid (settled, fadedOut, ms100 - fadedOut),
                     0.02 * centroid (settled, fadedOut, ms100 - fadedOut));

        harness->render (hostBlock, cut);
    }
}

TEST_F (PatchLoad, ALibraryLoadHostRestoreAndOfflineLoadEachReturnWithTheNewWaveformsInEveryVoice)
{
    // "Wide Pad" plays Osc B waveform 4, "Plain Saw" waveform 0; nothing is
    // kept beyond what plays, so each change builds.
    const auto allVoicesPlay = [] (const ReferenceCountedMipMapTable::Ptr& table)
    {
        for (auto* voice : processor().getSynth().getVoiceList())
            if (voice->getGeneratorStage().getOscB().getTable() != table)
                return false;
        return true;
    };

    const auto expectWholeOn = [&] (int index, const char* what)
    {
        SCOPED_TRACE (what);
        EXPECT_FALSE (processor().isBuildingTablesInBackground());
        EXPECT_EQ (processor().getSynth().getSampleManager().getBankB().getCurrentIndex(), index);
        EXPECT_TRUE (allVoicesPlay (processor().getSynth().getSampleManager().getBankB().getCurrentTable()));
    };

    loadPatch ("Plain Saw");
    juce::MemoryBlock plainSaw;
    processor().getStateInformation (plainSaw);

    // A click in the browser: the table is built beside the rest of the
    // load, and handed over before the patch is.
    Wavetable::getSharedWaveforms().releaseKept();
    loadAsClicked ("Wide Pad");
    expectWholeOn (4, "library load");

    // The host restores "Plain Saw" on the message thread, then a load in an
    // offline render.
    Wavetable::getSharedWaveforms().releaseKept();
    processor().setStateInformation (plainSaw.getData(), (int) plainSaw.getSize());
    expectWholeOn (0, "host restore");

    processor().setNonRealtime (true);
    Wavetable::getSharedWaveforms().releaseKept();
    loadAsClicked ("Wide Pad");
    expectWholeOn (4, "offline library load");
}

TEST_F (PatchLoad, AChordHeldThroughALibraryLoadIsTakenByTheNewPatchOnItsOwnWaveforms)
{
    // Greenhouse and Soft Keys play different Osc A waveforms, and nothing
    // is kept beyond what plays, so each load builds. The host renders on
    // from the block after the load, without waiting for the message
    // thread. Soft Keys' settings on Greenhouse's waveform sound three to
    // four times as bright as either patch. The noise is muted: its grains
    // start at random places.
    const auto mutedCopy = [] (const juce::String& name)
    {
        auto patch = juce::parseXML (factoryPatchFile (name));
        EXPECT_NE (patch, nullptr) << name;

        if (auto* parameterData = patch != nullptr ? patch->getChildByName ("parameter_data") : nullptr)
            if (auto* noise = parameterData->getChildByAttribute ("id", ParameterIDs::noiseOscGain))
                noise->setAttribute ("value", 0.0);

        const auto file = harness->folders().root().getChildFile ("Muted noise").getChildFile (name + ".xml");
        file.getParentDirectory().createDirectory();

        if (patch != nullptr)
            patch->writeTo (file);

        return file.getFullPathName();
    };

    const auto chord = [] (bool on)
    {
        juce::MidiBuffer midi;

        for (const auto note : { 48, 55, 60, 64 })
            midi.addEvent (on ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, note), 0);

        return midi;
    };

    const auto silence = [&]
    {
        harness->render (hostBlock, chord (false));
        juce::MidiBuffer cut;
        cut.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        harness->render (ms100, cut);
    };

    const auto load = [] (const juce::String& path) { processor().getPatchManager().loadPatch (path); };
    const auto fadedOut = (int) std::lround (rate * plugin::dsp::Voice::cutFadeSeconds);
    const auto measured = ms100 / 2;

    for (const auto& [from, to] : { std::pair { "Greenhouse", "Soft Keys" }, std::pair { "Soft Keys", "Greenhouse" } })
    {
        SCOPED_TRACE (juce::String (from) + " to " + to);
        const auto fromFile = mutedCopy (from), toFile = mutedCopy (to);

        // The chord struck in the new patch after it settled, from silence.
        load (toFile);
        ASSERT_TRUE (harness->waitForTableHandOver());
        silence();
        const auto struck = harness->render (ms100, chord (true));
        silence();

        load (fromFile);
        ASSERT_TRUE (harness->waitForTableHandOver());
        silence();
        harness->render (4 * ms100, chord (true));

        Wavetable::getSharedWaveforms().releaseKept();
        load (toFile);
        const auto taken = harness->render (ms100);

        const auto struckBrightness = centroid (struck, fadedOut, measured);
        EXPECT_NEAR (centroid (taken, fadedOut, measured), struckBrightness, 0.05 * struckBrightness);
        silence();
    }
}

TEST_F (PatchLoad, InRealTimeTheVoicesKeepTheOldTableUntilTheNewOneIsBuilt)
{
    loadPatch ("Plain Saw");
    const auto before = playNote60 (48 * hostBlock);

    onHostThread ([] { yev::test::setPlainValue (processor().getParameters().getValueTreeState(), "Osc A Waveform", 3.0f); });

    // Real time: the audio thread never builds, so until the message thread
    // runs, the complete old table plays on, never silence.
    const auto waiting = harness->render (48 * hostBlock);

    const auto old = centroid (before, 40 * hostBlock, 8 * hostBlock);
    EXPECT_NEAR (centroid (waiting, 40 * hostBlock, 8 * hostBlock), old, 0.1 * old) << "the new table sounds three times as bright";
    EXPECT_GT (yev::test::rms (waiting.getReadPointer (0, 40 * hostBlock), 8 * hostBlock),
               0.5f * yev::test::rms (before.getReadPointer (0, 40 * hostBlock), 8 * hostBlock));

    // The message thread builds once and every voice takes the new table.
    const auto allVoicesAsked = []
    {
        for (auto* voice : processor().getSynth().getVoiceList())
            if (voice->getGeneratorStage().getOscA().getWaveformIndex() != 3)
                return false;
        return true;
    };

    for (int waited = 0; waited < 10000 && ! allVoicesAsked(); waited += 20)
        yev::test::flushMessages (20);

    ASSERT_TRUE (allVoicesAsked());
    const auto built = harness->render (48 * hostBlock);

    EXPECT_GT (std::abs (centroid (built, 40 * hostBlock, 8 * hostBlock) - old), 0.5 * old);
}

TEST_F (PatchLoad, ARateChangeWithWaveformChangesWaitingBuildsEachBanksTableOnce)
{
    // The host sets the three waveforms on its own thread, so they wait for
    // the message thread, and prepares at a new rate on that thread while
    // the message thread delivers them: every table the prepare needs is
    // built once, whichever thread asks first, and shared by every voice.
    loadPatch ("Plain Saw");
    harness->render (hostBlock);
    auto& state = processor().getParameters().getValueTreeState();

    const struct
    {
        const char* id;
        int waveform;
        WavetableOscillator& (*oscillatorOf) (YEV_GeneratorStage&);
    } sections[] = {
        { "Osc A Waveform", 2, [] (YEV_GeneratorStage& g) -> WavetableOscillator& { return g.getOscA(); } },
        { "Osc B Waveform", 4, [] (YEV_GeneratorStage& g) -> WavetableOscillator& { return g.getOscB(); } },
        { "Mod Osc Waveform", 5, [] (YEV_GeneratorStage& g) -> WavetableOscillator& { return g.getModOsc(); } },
    };

    onHostThread ([&]
                  {
                      for (const auto& section : sections)
                          yev::test::setPlainValue (state, section.id, (float) section.waveform);
                  });

    const auto buildsBefore = Wavetable::getSharedWaveforms().getNumBuilds();
    std::atomic<bool> prepared { false };
    std::thread host ([&] { processor().prepareToPlay (44100.0, hostBlock); prepared = true; });

    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return prepared.load(); }, 120000));
    host.join();
    yev::test::flushMessages (50);

    // One table per bank, waveform and rate: the three the parameters hold
    // at 44.1 kHz, and at 48 kHz only for a change the message thread
    // delivered before the prepare reached its bank.
    EXPECT_LE (Wavetable::getSharedWaveforms().getNumBuilds() - buildsBefore, 6);
    EXPECT_LE (Wavetable::getSharedWaveforms().getLiveBytes(), Wavetable::keptWaveformBytes) << "the 48 kHz tables are kept only within the budget";

    for (const auto& section : sections)
    {
        SCOPED_TRACE (section.id);
        const auto& voices = processor().getSynth().getVoiceList();
        auto& first = section.oscillatorOf (voices.front()->getGeneratorStage());

        for (auto* voice : voices)
        {
            auto& osc = section.oscillatorOf (voice->getGeneratorStage());
            EXPECT_EQ (osc.getWaveformIndex(), section.waveform);
            EXPECT_EQ (osc.getSampleRate(), 44100.0f);
            EXPECT_EQ (osc.getTable(), first.getTable()) << "every voice plays one table";
        }
    }

    processor().prepareToPlay (rate, hostBlock);
}
} // namespace

// A table is band-limited for the rate it was built at. A processor that the
// host prepares again at a lower rate must not keep playing the harmonics
// the higher rate had room for: they would fold back as aliases, between
// the note's harmonics.
TEST (PatchTablesAtANewRate, APreparedAgainAtALowerRatePlaysTablesBuiltForIt)
{
    // Note 100 (2637 Hz): nine harmonics below 24 kHz, eighteen below 48 kHz.
    const auto note = 100;
    const auto f0 = 440.0 * std::pow (2.0, (note - 69) / 12.0);

    const auto strongestAlias = [f0] (double firstRate)
    {
        ProcessorHarness harness;
        EXPECT_TRUE (harness.installBuiltData (buildData));
        harness.prepare (firstRate, hostBlock);

        // Another waveform first, so that Plain Saw's is built at this rate.
        for (const auto* name : { "Low Beam", "Plain Saw" })
        {
            const auto file = harness.folders().sharedData().getChildFile ("Brenvo/YEV/Patches/" + juce::String (name) + ".xml");
            harness.processor().getPatchManager().loadPatch (file.getFullPathName());
            harness.render (hostBlock);
        }

        // Plain Saw's noise starts its grains at random places: its lines
        // would move the measure from run to run. The tables alone are heard.
        yev::test::setPlainValue (harness.processor().getParameters().getValueTreeState(), "Noise Osc Gain", 0.0f);

        harness.prepare (rate, hostBlock);
        harness.render ((int) (0.2 * rate));

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        const auto out = harness.render (16384 + ms100, midi);
        EXPECT_GT (yev::test::peak (out.getReadPointer (0, ms100), 16384), 0.01f) << "the note sounds";
        const auto spectrum = yev::test::magnitudeSpectrum (out.getReadPointer (0, ms100), 16384);
        const auto binHz = rate / 16384.0;

        // The strongest line more than 100 Hz from every harmonic, against
        // the strongest line of all.
        float strongest = 0.0f, alias = 0.0f;

        for (size_t bin = 1; bin < spectrum.size(); ++bin)
        {
            const auto hz = (double) bin * binHz;
            const auto fromHarmonic = std::abs (hz - f0 * std::round (hz / f0));
            strongest = std::max (strongest, spectrum[bin]);

            if (fromHarmonic > 100.0 && hz > 100.0)
                alias = std::max (alias, spectrum[bin]);
        }

        return juce::Decibels::gainToDecibels (alias / strongest);
    };

    const auto fresh = strongestAlias (rate);
    const auto moved = strongestAlias (2.0 * rate);

    // Plain Saw's tables alias below -70 dBc at the rate they were built
    // for; the 96 kHz table played at 48 kHz adds aliases up to -30 dBc.
    EXPECT_LT (fresh, -60.0f);
    EXPECT_NEAR (moved, fresh, 3.0f) << "first prepared at 96 kHz, then at 48 kHz";
}
