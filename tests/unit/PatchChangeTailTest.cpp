// A patch loaded while the effects of the one before still ring: a chord
// released, and the next patch loaded while its echo or its space still
// sounds. The tails the new patch switches off or changes fade out over a
// few milliseconds, as voices do, rather than stop in one sample.

#include <gtest/gtest.h>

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

int samples (double seconds) { return (int) std::lround (seconds * rate); }

class PatchChangeTailTest : public yev::test::SharedProcessorSuite
{
protected:
    static void SetUpTestSuite()
    {
        SharedProcessorSuite::SetUpTestSuite();
        ASSERT_TRUE (harness->installFactoryLibrary (buildData, rate, blockSize));
    }

    /** Selects a factory patch as a musician's click does. */
    static void select (const juce::String& name)
    {
        const auto file = harness->folders().sharedData().getChildFile ("Brenvo/YEV/Patches").getChildFile (name + ".xml");
        ASSERT_TRUE (file.existsAsFile()) << name;
        processor().getPatchManager().selectPatch (file.getFullPathName());
    }
};

TEST_F (PatchChangeTailTest, TailsFadeOutWhenTheNextPatchIsLoaded)
{
    struct Case
    {
        const char* from;
        const char* to;
    };

    // Echo switched off; colour and echo off; space off; one echo for
    // another.
    const std::vector<Case> cases {
        { "Midnight Arp", "Init" },
        { "Press Lead", "Init" },
        { "Wide Pad", "Init" },
        { "Stack Chords", "Tail Lights" },
    };

    // The chord is released at 0.6 s and the next patch comes at 1.3 s,
    // while the effects still ring.
    const auto released = samples (0.6);
    const auto loadedAt = samples (1.3);
    const auto after = samples (0.2);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " to " + c.to);
        select (c.from);
        yev::test::flushMessages (20);
        harness->prepare (rate, blockSize);

        juce::MidiBuffer chord;

        for (const auto note : { 60, 64, 67, 72 })
        {
            chord.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);
            chord.addEvent (MidiMessage::noteOff (1, note), released);
        }

        const auto first = harness->render (loadedAt, chord);
        select (c.to);
        const auto second = harness->render (after);

        for (int ch = 0; ch < 2; ++ch)
        {
            std::vector<float> out (first.getReadPointer (ch), first.getReadPointer (ch) + loadedAt);
            out.insert (out.end(), second.getReadPointer (ch), second.getReadPointer (ch) + after);

            ASSERT_GT (yev::test::peak (out.data() + loadedAt - samples (0.01), samples (0.01)), 1.0e-4f)
                << "a tail sounds when the patch changes";
            EXPECT_LT (yev::test::largestStepOverLocalSlope (out.data(), (int) out.size(), loadedAt - samples (0.01),
                                                             (int) out.size(), samples (0.01)),
                       1.3)
                << "channel " << ch;
        }
    }
}
} // namespace
