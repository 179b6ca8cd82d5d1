// Patch changes while a chord is held, restored the way a host restores a
// project's state between two blocks, one after another: every 100 ms and
// every 10 ms. What the musician hears at each change is the old patch
// fading out and the new one taking the held keys, with no sample step
// larger than twice the largest the two patches make alone when the chord
// is struck and held; a change of Voice Mode, which lets the held chord go,
// fades it out without first raising it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/AudioMeasure.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Waiting.h"

namespace
{
using juce::MidiMessage;

const juce::File buildData { YEV_BUILD_DATA_DIR };

constexpr double rate = 48000.0;
constexpr int blockSize = 64;
const int chordNotes[] { 48, 55, 60, 64 };

int samples (double seconds) { return (int) std::lround (seconds * rate); }

float largestStep (const juce::AudioBuffer<float>& out, int from = 1)
{
    float largest = 0.0f;

    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        const auto* x = out.getReadPointer (c);

        for (int i = std::max (1, from); i < out.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    }

    return largest;
}

float bufferPeak (const juce::AudioBuffer<float>& out, int start, int n)
{
    float result = 0.0f;

    for (int c = 0; c < out.getNumChannels(); ++c)
        result = std::max (result, yev::test::peak (out.getReadPointer (c, start), n));

    return result;
}

class PatchChangeClickTest : public yev::test::SharedProcessorSuite
{
protected:
    static void SetUpTestSuite()
    {
        SharedProcessorSuite::SetUpTestSuite();
        ASSERT_TRUE (harness->installFactoryLibrary (buildData, rate, blockSize));
    }

    /** What a host holds for an instance that plays the factory patch, with
        the noise oscillator silent: its grains start at random places and
        step by themselves. */
    static juce::MemoryBlock stateOf (const juce::String& name)
    {
        const auto file = harness->folders().sharedData().getChildFile ("Brenvo/YEV/Patches").getChildFile (name + ".xml");
        auto patch = juce::parseXML (file);

        if (patch == nullptr)
        {
            ADD_FAILURE() << "no factory patch " << name;
            return {};
        }

        patch->setTagName ("state");

        if (auto* metadata = patch->getChildByName ("metadata"))
            metadata->setAttribute ("path", file.getFullPathName());

        if (auto* parameterData = patch->getChildByName ("parameter_data"))
            if (auto* noise = parameterData->getChildByAttribute ("id", "Noise Osc Gain"))
                noise->setAttribute ("value", 0.0);

        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (*patch, data);
        return data;
    }

    static void restore (const juce::MemoryBlock& state)
    {
        processor().setStateInformation (state.getData(), (int) state.getSize());
    }

    static juce::MidiBuffer chord (bool on)
    {
        juce::MidiBuffer midi;

        for (const auto note : chordNotes)
            midi.addEvent (on ? MidiMessage::noteOn (1, note, (juce::uint8) 100) : MidiMessage::noteOff (1, note), 0);

        return midi;
    }

    /** Ends every sound, so that what comes next starts from silence. */
    static void silence()
    {
        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::allNotesOff (1), 0);
        midi.addEvent (MidiMessage::allSoundOff (1), 0);
        harness->render (samples (0.5), midi);
    }

    /** The largest step the patch makes on its own: the chord struck and
        held in the first block after the patch is loaded from silence, its
        oscillators where a new instance's start. */
    static float stepAlone (const juce::MemoryBlock& state)
    {
        silence();
        restore (state);
        const auto out = harness->render (samples (1.0), chord (true));
        harness->render (blockSize, chord (false));
        silence();
        return largestStep (out);
    }
};

struct Pair
{
    const char* from;
    const char* to;
};

// The largest step after a load over the largest of the two alone.
constexpr float allowedOverAlone = 2.0f;

TEST_F (PatchChangeClickTest, AChordHeldThroughRapidLoadsStepsNoMoreThanThePatchesAlone)
{
    // Greenhouse and Soft Keys play different Osc A waveforms: the voices
    // fading out keep playing theirs.
    const Pair pairs[] { { "Wind Choir", "Init" }, { "Greenhouse", "Soft Keys" }, { "Wide Pad", "Glass Bell" },
                         { "Wide Pad", "Plain Saw" } };

    for (const auto& pair : pairs)
    {
        const juce::MemoryBlock states[] { stateOf (pair.from), stateOf (pair.to) };
        const auto alone = std::max (stepAlone (states[0]), stepAlone (states[1]));
        ASSERT_GT (alone, 1.0e-3f) << pair.from << " and " << pair.to << " sound";

        for (const double every : { 0.1, 0.01 })
        {
            SCOPED_TRACE (juce::String (pair.from) + " <-> " + pair.to + ", a load every " + juce::String (every * 1000.0) + " ms");

            // The chord sounds in the first patch, then the loads come one
            // after another while it is held, the two patches in turn.
            restore (states[0]);
            yev::test::flushMessages (20);
            silence();
            const auto held = harness->render (samples (0.4), chord (true));

            const auto interval = samples (every);
            const int loads = every > 0.05 ? 8 : 40;
            float worst = 0.0f;
            int worstLoad = -1;

            // The last sample of each channel before the load.
            float last[2] {};

            for (int c = 0; c < 2; ++c)
                last[c] = held.getSample (c, held.getNumSamples() - 1);

            for (int load = 1; load <= loads; ++load)
            {
                restore (states[load % 2]);
                const auto out = harness->render (interval);

                // The first sample against the last before the load.
                auto step = largestStep (out);

                for (int c = 0; c < 2; ++c)
                    step = std::max (step, std::abs (out.getSample (c, 0) - last[c]));

                if (step > worst)
                {
                    worst = step;
                    worstLoad = load;
                }

                for (int c = 0; c < 2; ++c)
                    last[c] = out.getSample (c, interval - 1);
            }

            EXPECT_LE (worst, allowedOverAlone * alone) << "worst step after load " << worstLoad << "; alone " << alone;
            harness->render (blockSize, chord (false));
            silence();
        }
    }
}

TEST_F (PatchChangeClickTest, BlocksThatRunWhileAPatchIsBeingAppliedPlayTheOldPatchAsItWas)
{
    // A host whose audio runs while it restores a project: blocks come
    // between the restore's first parameter and its last. Here they are
    // rendered at its last parameter change, when all the others have been
    // set. The held chord must go on as the old patch plays it without a
    // restore (its level over those 20 ms, to within the spread that Pollen
    // Drift's random grains give), not with most of the new patch's
    // settings on the old patch's voices; an old patch whose parameters its
    // LFOs move keeps them still meanwhile, without a step.
    const Pair pairs[] { { "Init", "Wind Choir" }, { "Wind Choir", "Init" }, { "Wide Pad", "Glass Bell" },
                         { "Pollen Drift", "Sea Glass" } };

    struct ChangeCounter final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override
        {
            if (++changes == renderAt)
                during = harness->render (samples (0.02));
        }

        void parameterGestureChanged (int, bool) override {}

        int changes = 0, renderAt = -1;
        juce::AudioBuffer<float> during;
    } counter;

    for (auto* parameter : static_cast<juce::AudioProcessor&> (processor()).getParameters())
        parameter->addListener (&counter);

    for (const auto& pair : pairs)
    {
        SCOPED_TRACE (juce::String (pair.from) + " -> " + pair.to);
        const auto from = stateOf (pair.from);
        const auto to = stateOf (pair.to);

        // The changes the restore makes, counted once; the second time the
        // blocks come at the last of them.
        int changesInRestore = 0;
        float levelGoingOn = 0.0f;

        for (const bool renderDuring : { false, true })
        {
            restore (from);
            yev::test::flushMessages (20);
            silence();
            const auto before = harness->render (samples (0.5), chord (true));

            // The old patch going on by itself, where the blocks come.
            if (! renderDuring)
                levelGoingOn = yev::test::rms (harness->render (samples (0.02)).getReadPointer (0), samples (0.02));

            counter.renderAt = renderDuring ? changesInRestore : -1;
            counter.changes = 0;
            counter.during.setSize (0, 0);
            restore (to);
            changesInRestore = counter.changes;

            if (renderDuring)
            {
                ASSERT_GT (counter.renderAt, 10) << "the restore changes the parameters";
                ASSERT_EQ (counter.during.getNumSamples(), samples (0.02));

                const auto levelDuring = yev::test::rms (counter.during.getReadPointer (0), samples (0.02));
                ASSERT_GT (levelGoingOn, 1.0e-3f) << "the chord sounds";
                EXPECT_NEAR (juce::Decibels::gainToDecibels (levelDuring), juce::Decibels::gainToDecibels (levelGoingOn), 1.2)
                    << "the old patch's level while the new one is applied";

                // The first sample against the last before the restore, and
                // every step after it.
                auto step = largestStep (counter.during);

                for (int c = 0; c < 2; ++c)
                    step = std::max (step, std::abs (counter.during.getSample (c, 0) - before.getSample (c, before.getNumSamples() - 1)));

                EXPECT_LE (step, 2.0f * largestStep (before, samples (0.25))) << "steps while it is applied";
            }

            harness->render (blockSize, chord (false));
            silence();
        }
    }

    for (auto* parameter : static_cast<juce::AudioProcessor&> (processor()).getParameters())
        parameter->removeListener (&counter);
}

TEST_F (PatchChangeClickTest, AChangeOfVoiceModeFadesTheHeldChordOutWithoutABurst)
{
    // Wide Pad plays its voices in poly, Plain Saw in another mode: the held
    // chord is let go at the change. It fades out from the level it had.
    const auto pad = stateOf ("Wide Pad");
    const auto saw = stateOf ("Plain Saw");

    restore (pad);
    yev::test::flushMessages (20);
    silence();
    const auto before = harness->render (samples (1.0), chord (true));

    restore (saw);
    const auto after = harness->render (samples (0.1));

    const auto padLevel = bufferPeak (before, before.getNumSamples() - samples (0.05), samples (0.05));
    ASSERT_GT (padLevel, 1.0e-3f);
    EXPECT_LE (bufferPeak (after, 0, samples (0.005)), 1.05f * padLevel) << "the cut's fade";
    EXPECT_LT (bufferPeak (after, samples (0.01), samples (0.09)), 1.0e-3f * padLevel) << "the chord was let go";
    EXPECT_LE (largestStep (after), 2.0f * largestStep (before, samples (0.5))) << "steps in the cut";

    harness->render (blockSize, chord (false));
    silence();
}

TEST_F (PatchChangeClickTest, EveryChangeOfVoiceModeCutsTheChordStruckSinceThoughTheOtherVoicesWereLetGoBefore)
{
    // A chord struck anew in each patch, the two patches in turn: after the
    // first change the voices the chords do not reach have been let go, and
    // the chord struck since must still be cut at every change, from the
    // level it had.
    const juce::MemoryBlock states[] { stateOf ("Wide Pad"), stateOf ("Plain Saw") };

    restore (states[0]);
    yev::test::flushMessages (20);
    silence();

    for (int change = 1; change <= 6; ++change)
    {
        SCOPED_TRACE ("change " + juce::String (change));

        const auto before = harness->render (samples (0.3), chord (true));
        const auto level = bufferPeak (before, before.getNumSamples() - samples (0.05), samples (0.05));
        ASSERT_GT (level, 1.0e-3f) << "the chord sounds";

        restore (states[change % 2]);
        const auto after = harness->render (samples (0.1));

        EXPECT_LE (bufferPeak (after, 0, samples (0.005)), 1.05f * level) << "the cut's fade";
        EXPECT_LT (bufferPeak (after, samples (0.01), samples (0.09)), 1.0e-3f * level) << "the chord was let go";

        harness->render (blockSize, chord (false));
    }

    silence();
}
} // namespace
