#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "modulation/Modulators.h"
#include "parameters/Parameters.h"
#include "support/AllocationCounter.h"
#include "support/BitCompare.h"
#include "support/ProcessorFixture.h"
#include "support/ParameterSetting.h"

/*  Several instances of the synthesiser in one process, as in a host with
    many tracks: they share the read-only sample data (decoded waveforms,
    their band-limited tables, noise samples) and must still sound exactly
    as one instance alone, whatever the others do, load or let go. */

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int hostBlock = 64;
constexpr int performanceLength = 24000;

const juce::File buildData { YEV_BUILD_DATA_DIR };

/** The factory's default patch on the built archive, arpeggiator off, every
    voice's noise seeded alike: three table oscillators and the noise play
    from the archive, so every kind of shared data is in use. */
std::unique_ptr<ProcessorHarness> makeInstance()
{
    auto harness = std::make_unique<ProcessorHarness>();

    if (! harness->installBuiltData (buildData))
        return nullptr;

    auto& patches = harness->processor().getPatchManager();
    patches.loadPatch (patches.getDefaultPatchFile().getFullPathName());
    auto& tree = harness->processor().getParameters().getValueTreeState();
    yev::test::setPlainValue (tree, IDs::arpBypass, 0.0f);
    yev::test::setPlainValue (tree, IDs::noiseOscGain, 0.5f);

    harness->prepare (rate, hostBlock);
    yev::test::seedNoiseAlike (harness->processor());

    // Tables are built before the first block, as in a bounce: the sound
    // does not depend on when the message thread gets to them.
    harness->processor().setNonRealtime (true);
    return harness;
}

/** A chord pressed at 0 and released half way. */
juce::MidiBuffer performance()
{
    juce::MidiBuffer midi;

    for (const int note : { 48, 55, 60, 64 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), performanceLength / 2);
    }

    return midi;
}

/** The events of the host block that starts at pos, at their places in it. */
void eventsOfBlock (const juce::MidiBuffer& midi, int pos, juce::MidiBuffer& out)
{
    out.clear();

    for (const auto event : midi)
        if (event.samplePosition >= pos && event.samplePosition < pos + hostBlock)
            out.addEvent (event.data, event.numBytes, event.samplePosition - pos);
}

/** Plays the performance on every instance block by block, in turn, the way
    a host runs its tracks; `betweenBlocks` runs after each round. */
std::vector<juce::AudioBuffer<float>> playTogether (const std::vector<ProcessorHarness*>& instances,
                                                    const std::function<void (int block)>& betweenBlocks = {})
{
    std::vector<juce::AudioBuffer<float>> out;
    const auto midi = performance();

    for (size_t i = 0; i < instances.size(); ++i)
        out.emplace_back (2, performanceLength);

    juce::AudioBuffer<float> block (2, hostBlock);
    juce::MidiBuffer blockMidi;

    for (int pos = 0, round = 0; pos < performanceLength; pos += hostBlock, ++round)
    {
        for (size_t i = 0; i < instances.size(); ++i)
        {
            if (instances[i] == nullptr)
                continue;

            block.clear();
            eventsOfBlock (midi, pos, blockMidi);
            instances[i]->processBlock (block, blockMidi);

            for (int c = 0; c < 2; ++c)
                out[i].copyFrom (c, pos, block, c, 0, hostBlock);
        }

        if (betweenBlocks)
            betweenBlocks (round);
    }

    return out;
}

class SharedInstances : public ::testing::Test
{
protected:
    /** The performance on one instance alone, the sound every test compares with. */
    static void SetUpTestSuite()
    {
        auto alone = makeInstance();
        ASSERT_NE (alone, nullptr);
        reference = std::make_unique<juce::AudioBuffer<float>> (playTogether ({ alone.get() })[0]);
        ASSERT_GT (reference->getMagnitude (0, performanceLength), 0.01f) << "the performance is heard";
    }

    static void TearDownTestSuite() { reference.reset(); }

    static void expectSameAsAlone (const juce::AudioBuffer<float>& rendered, const juce::String& what, int length = performanceLength)
    {
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (yev::test::firstBitDifference (reference->getReadPointer (c), rendered.getReadPointer (c), length), -1)
                << what << ", channel " << c;
    }

    static std::unique_ptr<juce::AudioBuffer<float>> reference;
};

std::unique_ptr<juce::AudioBuffer<float>> SharedInstances::reference;

TEST_F (SharedInstances, TwoAndFourInstancesEachSoundAsOneAlone)
{
    for (const size_t count : { 2u, 4u })
    {
        std::vector<std::unique_ptr<ProcessorHarness>> owned;
        std::vector<ProcessorHarness*> instances;

        for (size_t i = 0; i < count; ++i)
        {
            owned.push_back (makeInstance());
            ASSERT_NE (owned.back(), nullptr);
            instances.push_back (owned.back().get());
        }

        const auto rendered = playTogether (instances);

        for (size_t i = 0; i < count; ++i)
            expectSameAsAlone (rendered[i], "instance " + juce::String (i + 1) + " of " + juce::String (count));

        // One copy of each table and noise sample for all of them.
        for (size_t i = 1; i < count; ++i)
        {
            auto& first = owned[0]->processor().getSynth().getSampleManager();
            auto& other = owned[i]->processor().getSynth().getSampleManager();
            EXPECT_EQ (other.getBankA().getCurrentTable(), first.getBankA().getCurrentTable());
            EXPECT_EQ (other.getBankB().getCurrentTable(), first.getBankB().getCurrentTable());
            EXPECT_EQ (other.getBankMod().getCurrentTable(), first.getBankMod().getCurrentTable());
            EXPECT_EQ (other.getNoisePool().getCurrentSample(), first.getNoisePool().getCurrentSample());
            EXPECT_EQ (other.getBankA().getFrameBlock (7), first.getBankA().getFrameBlock (7)) << "display frames too";
            EXPECT_EQ (owned[i]->processor().getModulators().getWavetables().getSineTable(),
                       owned[0]->processor().getModulators().getWavetables().getSineTable()) << "and the fixed tables";
        }
    }
}

TEST_F (SharedInstances, DestroyingInstancesInAnyOrderLeavesTheOthersPlayingUntouched)
{
    const auto tablesBefore = Wavetable::getSharedWaveforms().getNumLiveEntries();
    const auto samplesBefore = NoisePool::getSharedSamples().getNumLiveEntries();

    // Each order destroys instances one by one, between blocks, on this
    // thread while the survivors play on their own audio thread.
    const std::vector<std::vector<int>> orders { { 3, 1, 0, 2 }, { 0, 2, 3, 1 } };
    constexpr int roundsBetween = 40;

    for (const auto& order : orders)
    {
        std::vector<std::unique_ptr<ProcessorHarness>> owned;

        for (int i = 0; i < 4; ++i)
        {
            owned.push_back (makeInstance());
            ASSERT_NE (owned.back(), nullptr);
            owned.back()->processor().setNonRealtime (false);
        }

        // Everything is built; from here on the audio thread must only read.
        std::vector<juce::AudioBuffer<float>> rendered;
        std::atomic<int> roundsDone { 0 };
        std::atomic<int> allowedRounds { roundsBetween };
        std::vector<std::atomic<ProcessorHarness*>> playing (4);

        for (int i = 0; i < 4; ++i)
            playing[(size_t) i] = owned[(size_t) i].get();

        size_t allocations = 0;

        std::thread audio ([&]
        {
            const auto midi = performance();
            juce::AudioBuffer<float> block (2, hostBlock);
            juce::MidiBuffer blockMidi;
            blockMidi.ensureSize (1024);

            for (int i = 0; i < 4; ++i)
                rendered.emplace_back (2, performanceLength);

            for (int pos = 0; pos < performanceLength; pos += hostBlock)
            {
                while (roundsDone.load() >= allowedRounds.load())
                    std::this_thread::yield();

                // Counted from the first block: a new audio thread allocates
                // nothing either.
                if (pos == 0)
                    yev::test::AllocationCounter::reset();

                for (int i = 0; i < 4; ++i)
                {
                    auto* instance = playing[(size_t) i].load();

                    if (instance == nullptr)
                        continue;

                    block.clear();
                    eventsOfBlock (midi, pos, blockMidi);

                    {
                        yev::test::AllocationCounter::Section section;
                        instance->processBlock (block, blockMidi);
                    }

                    for (int c = 0; c < 2; ++c)
                        rendered[(size_t) i].copyFrom (c, pos, block, c, 0, hostBlock);
                }

                roundsDone.fetch_add (1);
            }

            allocations = yev::test::AllocationCounter::count() + yev::test::AllocationCounter::countC();
        });

        // Each instance is taken off the audio thread's list (as a host stops
        // calling a track it deletes) and destroyed here, while the audio
        // thread goes on playing the others.
        std::vector<int> stoppedAfter (4, performanceLength / hostBlock);

        for (size_t k = 0; k < order.size(); ++k)
        {
            while (roundsDone.load() < allowedRounds.load())
                std::this_thread::yield();

            const auto victim = (size_t) order[k];
            playing[victim] = nullptr;
            stoppedAfter[victim] = roundsDone.load();

            if (k + 1 < order.size())
                allowedRounds.fetch_add (roundsBetween);

            owned[victim].reset();
        }

        allowedRounds = performanceLength; // let the thread run out
        audio.join();

        EXPECT_EQ (allocations, 0u) << "allocations on the audio thread";

        for (int i = 0; i < 4; ++i)
            expectSameAsAlone (rendered[(size_t) i], "instance " + juce::String (i + 1) + " until it was destroyed",
                               stoppedAfter[(size_t) i] * hostBlock);

        // The last instance let go of everything it shared.
        EXPECT_EQ (Wavetable::getSharedWaveforms().getNumLiveEntries(), tablesBefore);
        EXPECT_EQ (NoisePool::getSharedSamples().getNumLiveEntries(), samplesBefore);
    }
}

TEST_F (SharedInstances, AWaveformOneInstanceChangesIsItsOwnUntilAnotherLoadsTheSame)
{
    auto changed = makeInstance();
    auto untouched = makeInstance();
    ASSERT_NE (changed, nullptr);
    ASSERT_NE (untouched, nullptr);

    auto& changedBankA = changed->processor().getSynth().getSampleManager().getBankA();
    auto& untouchedBankA = untouched->processor().getSynth().getSampleManager().getBankA();
    const auto sharedTable = untouchedBankA.getCurrentTable();
    ASSERT_EQ (changedBankA.getCurrentTable(), sharedTable);

    // A waveform of the user's own for Osc A in one instance only.
    const auto square = [] (double phase) { return phase < 0.5 ? 0.5f : -0.5f; };
    changed->useOscAWaveform (square);
    EXPECT_NE (changedBankA.getCurrentTable(), sharedTable);
    EXPECT_EQ (untouchedBankA.getCurrentTable(), sharedTable) << "the other instance keeps its table";

    const auto rendered = playTogether ({ untouched.get(), changed.get() });
    expectSameAsAlone (rendered[0], "the instance that kept its waveform");

    bool differs = false;
    for (int i = 0; i < performanceLength && ! differs; ++i)
        differs = rendered[1].getSample (0, i) != reference->getSample (0, i);
    EXPECT_TRUE (differs) << "the changed instance plays its new waveform";

    // A third instance that loads the same waveform shares it.
    auto third = makeInstance();
    ASSERT_NE (third, nullptr);
    third->useOscAWaveform (square);
    EXPECT_EQ (third->processor().getSynth().getSampleManager().getBankA().getCurrentTable(), changedBankA.getCurrentTable());
}
} // namespace
