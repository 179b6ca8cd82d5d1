#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "HostTestSupport.h"
#include "support/AudioMeasure.h"

/*  Patch changes the way a host makes them: it restores a patch with
    setStateInformation between two blocks and never runs a message loop
    (an offline bounce, a command-line renderer, a render thread). A note in
    the very next block must be the new patch in every respect: its level,
    pitch and brightness over its first 100 ms are those of a new instance
    that loaded the patch and had all the time in the world to settle, and
    the same render gives the same note every time. A host may also restore
    on its own thread while its audio thread goes on playing: that ends on
    the last patch, whole. */

using namespace yev::test::host;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int ms100 = 4800;

const juce::File buildData { YEV_BUILD_DATA_DIR };

struct NoteMeasure
{
    double levelDb = 0.0;
    double pitchHz = 0.0;
    double centroidHz = 0.0;
};

std::ostream& operator<< (std::ostream& os, const NoteMeasure& m)
{
    return os << m.levelDb << " dB, " << m.pitchHz << " Hz, centroid " << m.centroidHz << " Hz";
}

std::vector<float> midOf (const juce::AudioBuffer<float>& out, int start, int n)
{
    std::vector<float> mid ((size_t) n);
    for (int i = 0; i < n; ++i)
        mid[(size_t) i] = 0.5f * (out.getSample (0, start + i) + out.getSample (1, start + i));
    return mid;
}

/** The first 100 ms from `start`: level of both channels, pitch (near the
    reference's strongest component, or the strongest itself when there is
    no reference yet) and spectral centroid of their sum. */
NoteMeasure measureNote (const juce::AudioBuffer<float>& out, int start, double referencePitch = 0.0, double sampleRate = rate)
{
    double sum = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < ms100; ++i)
            sum += juce::square ((double) out.getSample (c, start + i));

    const auto mid = midOf (out, start, ms100);
    NoteMeasure m;
    m.levelDb = 10.0 * std::log10 (sum / (2.0 * ms100) + 1.0e-30);
    m.pitchHz = referencePitch > 0.0 ? toneNear (mid.data(), ms100, referencePitch, sampleRate).first
                                     : yev::test::frequencyByFFT (mid.data(), ms100, sampleRate);
    m.centroidHz = yev::test::spectralCentroid (mid.data(), ms100, sampleRate);
    return m;
}

void expectSameNote (const NoteMeasure& heard, const NoteMeasure& expected)
{
    EXPECT_NEAR (heard.levelDb, expected.levelDb, 0.5) << "heard " << heard << "; expected " << expected;
    EXPECT_NEAR (yev::test::centsBetween (heard.pitchHz, expected.pitchHz), 0.0, 1.0)
        << "heard " << heard << "; expected " << expected;
    EXPECT_NEAR (heard.centroidHz, expected.centroidHz, 0.02 * expected.centroidHz)
        << "heard " << heard << "; expected " << expected;
}

juce::MidiBuffer noteAt (int note, int onAt, int offAt = -1)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), onAt);
    if (offAt >= 0)
        midi.addEvent (juce::MidiMessage::noteOff (1, note), offAt);
    return midi;
}

class HostPatchChange : public RealHostSuite
{
protected:
    static void SetUpTestSuite()
    {
        RealHostSuite::SetUpTestSuite();

        // The generated sample archive and the factory library, where the
        // plug-in looks for them.
        const auto product = folders->sharedData().getChildFile ("Brenvo/YEV");
        ASSERT_TRUE (product.createDirectory().wasOk());
        ASSERT_TRUE (buildData.getChildFile ("data2.cpt5").createSymbolicLink (product.getChildFile ("data2.cpt5"), true));
        ASSERT_TRUE (buildData.getChildFile ("Patches").copyDirectoryTo (product.getChildFile ("Patches")));
    }

    static void TearDownTestSuite()
    {
        played.reset();
        references.clear();
        RealHostSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        RealHostSuite::SetUp();

        if (! HasFatalFailure() && played == nullptr)
            played = newInstance();
    }

    static std::unique_ptr<juce::AudioPluginInstance> newInstance()
    {
        auto instance = createInstance (*description, rate, block);

        if (instance != nullptr)
            instance->prepareToPlay (rate, block);

        return instance;
    }

    static juce::File patchFile (const juce::String& name)
    {
        return folders->sharedData().getChildFile ("Brenvo/YEV/Patches/" + name + ".xml");
    }

    /** What a host holds for an instance that plays the factory patch: its
        parts under "state", the file's path in its metadata. */
    static std::unique_ptr<juce::XmlElement> stateXmlOf (const juce::String& name)
    {
        auto patch = juce::parseXML (patchFile (name));

        if (patch == nullptr)
        {
            ADD_FAILURE() << "no factory patch " << name;
            return std::make_unique<juce::XmlElement> ("state");
        }

        patch->setTagName ("state");

        if (auto* metadata = patch->getChildByName ("metadata"))
            metadata->setAttribute ("path", patchFile (name).getFullPathName());

        return patch;
    }

    /** The patch's state with its noise oscillator silent: its grains start
        at random places, a new instance's at others, and move the pitch
        read from 100 ms of a low note by a cent or two. */
    static juce::MemoryBlock quietStateOf (const juce::String& name)
    {
        auto state = stateXmlOf (name);

        if (auto* parameterData = state->getChildByName ("parameter_data"))
            if (auto* noise = parameterData->getChildByAttribute ("id", "Noise Osc Gain"))
                noise->setAttribute ("value", 0.0);

        return hostStateFor (*state);
    }

    static void restore (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        const auto state = quietStateOf (name);
        instance.setStateInformation (state.getData(), (int) state.getSize());
    }

    static juce::AudioBuffer<float> play (juce::AudioPluginInstance& instance, int numSamples, juce::MidiBuffer midi = {})
    {
        return render (instance, numSamples, { block }, std::move (midi));
    }

    /** Ends every sound, so the next case starts from silence. */
    static void silence (juce::AudioPluginInstance& instance)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        midi.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        play (instance, 2 * ms100, midi);
    }

    /** A new instance that loaded the patch and then had time to settle,
        message thread and all, plays the note: what the patch sounds like. */
    static const NoteMeasure& reference (const juce::String& name, int note)
    {
        const auto key = name + " " + juce::String (note);

        if (const auto found = references.find (key); found != references.end())
            return found->second;

        auto fresh = newInstance();
        restore (*fresh, name);
        play (*fresh, ms100);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        play (*fresh, 4 * ms100);

        const auto out = play (*fresh, 2 * ms100, noteAt (note, 0));
        return references[key] = measureNote (out, 0);
    }

    static inline std::unique_ptr<juce::AudioPluginInstance> played;
    static inline std::map<juce::String, NoteMeasure> references;
};

struct PatchPair
{
    const char* from;
    const char* to;
    int oldNote, newNote;
};

std::ostream& operator<< (std::ostream& os, const PatchPair& pair)
{
    return os << pair.from << " -> " << pair.to;
}

const PatchPair pairs[] = {
    { "Init", "Horizon Line", 60, 57 },
    { "Init", "Press Lead", 60, 57 },
    { "Init", "Wide Pad", 60, 57 },
    { "Init", "Slow Tide", 67, 60 },
    { "Init", "Plain Saw", 60, 57 },
    { "Wide Pad", "Init", 60, 57 },
    { "Horizon Line", "Slow Tide", 67, 60 },
    { "Press Lead", "Round Sub", 64, 57 },
    { "Plain Saw", "Soft Keys", 72, 60 },
};
} // namespace

class HostPatchPairs : public HostPatchChange,
                       public ::testing::WithParamInterface<PatchPair>
{
};

TEST_P (HostPatchPairs, ANoteInTheBlockAfterARestoreIsTheNewPatchEveryTime)
{
    const auto& pair = GetParam();
    const auto& expected = reference (pair.to, pair.newNote);
    std::vector<NoteMeasure> heard;

    for (int run = 0; run < 6; ++run)
    {
        SCOPED_TRACE ("run " + juce::String (run + 1));

        // The old patch plays a note and lets it go; its tail still sounds
        // when the host restores the new patch between two blocks.
        restore (*played, pair.from);
        play (*played, 2 * ms100);
        play (*played, 8 * ms100, noteAt (pair.oldNote, 0, 6 * ms100));

        restore (*played, pair.to);
        const auto out = play (*played, 2 * ms100, noteAt (pair.newNote, 0));
        heard.push_back (measureNote (out, 0, expected.pitchHz));
        expectSameNote (heard.back(), expected);

        silence (*played);
    }

    for (const auto& other : heard)
        expectSameNote (other, heard.front());
}

INSTANTIATE_TEST_SUITE_P (FactoryPatches, HostPatchPairs, ::testing::ValuesIn (pairs),
                          [] (const auto& info)
                          {
                              return (juce::String (info.param.from) + "To" + info.param.to).removeCharacters (" ").toStdString();
                          });

TEST_F (HostPatchChange, TwoNewInstancesPlayTheSameSamplesWhereThePatchDrawsNothingAtRandom)
{
    // The noise oscillator's grains start at random places, as they should;
    // with it silent, nothing else may differ between two instances: the
    // oscillators, LFOs and effects all start from fixed phases and seeds.
    const auto quiet = quietStateOf ("Wide Pad");

    const auto chord = []
    {
        juce::MidiBuffer midi;
        for (const int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        for (const int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 20 * ms100);
        return midi;
    }();

    std::vector<juce::AudioBuffer<float>> outs;

    for (int i = 0; i < 2; ++i)
    {
        auto instance = newInstance();
        ASSERT_NE (instance, nullptr);
        instance->setStateInformation (quiet.getData(), (int) quiet.getSize());
        outs.push_back (play (*instance, 30 * ms100, chord));
    }

    float largest = 0.0f, loudest = 0.0f;

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < outs[0].getNumSamples(); ++i)
        {
            largest = std::max (largest, std::abs (outs[0].getSample (c, i) - outs[1].getSample (c, i)));
            loudest = std::max (loudest, std::abs (outs[0].getSample (c, i)));
        }
    }

    EXPECT_GT (loudest, 0.01f);
    EXPECT_EQ (largest, 0.0f) << "the two instances differ by " << juce::Decibels::gainToDecibels (largest) << " dBFS";
}

TEST_F (HostPatchChange, TheOldPatchsTailsFadeOutWithItsOwnSettings)
{
    // A chord released, and the next patch restored while the old one's
    // voices and effects still sound: they fade out as they were made, with
    // no step above the signal's own local slope, while the new patch's
    // values land at once.
    struct Change
    {
        const char* from;
        const char* to;
    };

    for (const auto& change : { Change { "Wide Pad", "Init" }, Change { "Midnight Arp", "Init" }, Change { "Stack Chords", "Tail Lights" } })
    {
        SCOPED_TRACE (juce::String (change.from) + " to " + change.to);
        restore (*played, change.from);
        play (*played, 2 * ms100);

        juce::MidiBuffer chord;
        for (const int note : { 60, 64, 67, 72 })
        {
            chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
            chord.addEvent (juce::MidiMessage::noteOff (1, note), 6 * ms100);
        }

        const auto before = play (*played, 13 * ms100, chord);
        restore (*played, change.to);
        const auto after = play (*played, 2 * ms100);

        for (int c = 0; c < 2; ++c)
        {
            std::vector<float> out (before.getReadPointer (c), before.getReadPointer (c) + before.getNumSamples());
            out.insert (out.end(), after.getReadPointer (c), after.getReadPointer (c) + after.getNumSamples());
            const auto loadedAt = before.getNumSamples();

            ASSERT_GT (yev::test::peak (out.data() + loadedAt - ms100 / 10, ms100 / 10), 1.0e-4f) << "a tail sounds at the change";
            EXPECT_LT (yev::test::largestStepOverLocalSlope (out.data(), (int) out.size(), loadedAt - ms100 / 10, (int) out.size(), ms100 / 10),
                       1.3)
                << "channel " << c;
        }

        silence (*played);
    }
}

TEST_F (HostPatchChange, AnOfflineRenderStartedStraightAfterARestoreOrAPreparePlaysThePatchFromItsFirstNote)
{
    // A bounce the way a command-line exporter runs one: a fresh instance,
    // switched to non-realtime, restored and prepared (in either order, the
    // second prepare at the session's own rate or at another), then
    // rendered at once on the host's thread, with no message loop turning
    // in the host, beside a duplicate of it that was restored but never
    // activated (a track switched off). Every block of the bounce is
    // whole: the note struck in the first block is the patch's own, in
    // every one of 20 runs.
    struct Start
    {
        const char* what;
        bool restoreFirst;
        double sampleRate;
    };

    const Start starts[] = { { "prepared, then restored", false, rate },
                             { "restored, then prepared", true, rate },
                             { "restored, then prepared at 44.1 kHz", true, 44100.0 } };
    const auto& expected = reference ("Plain Saw", 57);

    for (int run = 0; run < 20; ++run)
    {
        const auto& start = starts[run % 3];
        SCOPED_TRACE (juce::String (start.what) + ", run " + juce::String (run + 1));

        auto instance = createInstance (*description, rate, block);
        auto switchedOff = createInstance (*description, rate, block);
        ASSERT_NE (instance, nullptr);
        ASSERT_NE (switchedOff, nullptr);
        restore (*switchedOff, "Plain Saw");
        instance->setNonRealtime (true);

        if (start.restoreFirst)
            restore (*instance, "Plain Saw");

        instance->prepareToPlay (start.sampleRate, block);

        if (! start.restoreFirst)
            restore (*instance, "Plain Saw");

        const auto out = play (*instance, 2 * ms100, noteAt (57, 0));
        const auto heard = measureNote (out, 0, expected.pitchHz, start.sampleRate);

        // The rate's band limit moves the brightness a little; the level and
        // the pitch stay.
        EXPECT_NEAR (heard.levelDb, expected.levelDb, 0.5) << "heard " << heard << "; expected " << expected;
        EXPECT_NEAR (yev::test::centsBetween (heard.pitchHz, expected.pitchHz), 0.0, 1.0)
            << "heard " << heard << "; expected " << expected;
        EXPECT_NEAR (heard.centroidHz, expected.centroidHz, 0.05 * expected.centroidHz)
            << "heard " << heard << "; expected " << expected;
    }
}

TEST_F (HostPatchChange, ABounceOnTheHostsRenderThreadsPlaysTheSavedPatchFromItsFirstNote)
{
    // A project exporter the way Ardour runs one: it makes the instance and
    // a duplicate on a track that is switched off, prepares both, gives
    // them the state the plug-in saved with "Plain Saw" chosen, plays a few
    // real-time blocks while the session comes up, then bounces with every
    // block marked offline, each block on whichever of its render threads
    // is free, never on the thread that restored and with no message loop
    // turning in the host. The first note of the bounce is the patch's own,
    // in every one of 20 runs.
    static constexpr int hostBlock = 1024;
    const auto& expected = reference ("Plain Saw", 57);

    juce::MemoryBlock saved;
    {
        auto chooser = newInstance();
        ASSERT_NE (chooser, nullptr);
        restore (*chooser, "Plain Saw");
        play (*chooser, block);
        chooser->getStateInformation (saved);
    }

    // A pool of render threads: each block on a new one.
    const auto onAnotherThread = [] (const std::function<void()>& processOneBlock)
    {
        std::thread renderer (processOneBlock);
        renderer.join();
    };

    const auto renderOnThreads = [&onAnotherThread] (juce::AudioPluginInstance& instance, int numSamples, juce::MidiBuffer midi)
    {
        return render (instance, numSamples, { hostBlock }, std::move (midi), onAnotherThread);
    };

    int silent = 0;

    for (int run = 0; run < 20; ++run)
    {
        SCOPED_TRACE ("run " + juce::String (run + 1));

        auto instance = createInstance (*description, rate, hostBlock);
        auto switchedOff = createInstance (*description, rate, hostBlock);
        ASSERT_NE (instance, nullptr);
        ASSERT_NE (switchedOff, nullptr);

        for (auto* each : { instance.get(), switchedOff.get() })
        {
            each->prepareToPlay (rate, hostBlock);
            each->setStateInformation (saved.getData(), (int) saved.getSize());
        }

        renderOnThreads (*instance, 4 * hostBlock, {});
        instance->setNonRealtime (true);

        const auto out = renderOnThreads (*instance, 2 * ms100, noteAt (57, 0));
        const auto heard = measureNote (out, 0, expected.pitchHz);

        if (yev::test::peak (out.getReadPointer (0), out.getNumSamples()) == 0.0f)
            ++silent;

        EXPECT_NEAR (heard.levelDb, expected.levelDb, 0.5) << "heard " << heard << "; expected " << expected;
        EXPECT_NEAR (yev::test::centsBetween (heard.pitchHz, expected.pitchHz), 0.0, 1.0)
            << "heard " << heard << "; expected " << expected;
    }

    EXPECT_EQ (silent, 0) << "bounces of exact silence, of 20";
}

TEST_F (HostPatchChange, RestoresOnTheHostsThreadWhileItsAudioPlaysEndOnTheLastPatchWithItsControlsLive)
{
    // A preset changed during playback, as Ardour changes it: its GUI
    // thread restores the state while its audio thread goes on calling
    // process. Sixteen restores of patches of every kind (poly, mono,
    // arpeggiated, effects-heavy), each soon after the last, while a held
    // chord plays: every block plays normal numbers, the instance ends on
    // the last patch, whose note is that patch's own, and the master volume
    // the host turns down afterwards lands as on an instance that only ever
    // loaded that patch.
    const auto& expected = reference ("Plain Saw", 57);

    const auto turnedDown = [] (juce::AudioPluginInstance& instance)
    {
        silence (instance);

        for (auto* parameter : productParameters (instance))
            if (parameter->getName (64) == "Master Volume")
                parameter->setValueNotifyingHost (0.1f * parameter->getValue());

        play (instance, ms100);
        return measureNote (play (instance, 2 * ms100, noteAt (57, 0)), 0);
    };

    NoteMeasure expectedTurnedDown;
    {
        auto fresh = newInstance();
        ASSERT_NE (fresh, nullptr);
        restore (*fresh, "Plain Saw");
        play (*fresh, ms100);
        expectedTurnedDown = turnedDown (*fresh);
    }

    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    restore (*instance, "Init");
    play (*instance, block);

    std::atomic<bool> stop { false };
    std::atomic<int> blocksDone { 0 }, badBlocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;

        for (int b = 0; ! stop.load(); ++b)
        {
            midi.clear();

            if (b == 0)
                for (const int note : { 48, 60, 64, 67 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            buffer.clear();
            instance->processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                if (firstBadSample (buffer.getReadPointer (c), block) >= 0 || yev::test::peak (buffer.getReadPointer (c), block) > 8.0f)
                    ++badBlocks;

            ++blocksDone;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    const char* const patches[] = { "Wind Choir", "Init", "Wide Pad", "Glass Bell", "Midnight Arp", "Press Lead", "Pollen Drift", "Plain Saw" };
    std::mt19937 random (45);
    int blocksBeside = 0;

    for (int i = 0; i < 16; ++i)
    {
        const auto before = blocksDone.load();
        restore (*instance, patches[i % 8]);
        blocksBeside += blocksDone.load() - before;
        std::this_thread::sleep_for (std::chrono::microseconds (std::uniform_int_distribution<int> (0, 4000) (random)));
    }

    for (const auto after = blocksDone.load(); blocksDone.load() < after + 20;)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    stop.store (true);
    audio.join();

    EXPECT_EQ (badBlocks.load(), 0) << "blocks with samples that are not normal numbers, of " << blocksDone.load();
    ASSERT_GT (blocksBeside, 0) << "no block ran while a restore was under way";

    silence (*instance);
    const auto heard = measureNote (play (*instance, 2 * ms100, noteAt (57, 0)), 0, expected.pitchHz);
    expectSameNote (heard, expected);

    const auto quieter = turnedDown (*instance);
    EXPECT_LT (quieter.levelDb, heard.levelDb - 3.0) << "heard " << quieter << " after " << heard;
    expectSameNote (quieter, expectedTurnedDown);
}
