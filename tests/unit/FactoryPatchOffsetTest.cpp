// The factory patches that carried the largest offsets, played as a musician
// plays them: no offset while the note sounds, and a tail that returns to 0.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/AudioMeasure.h"
#include "support/PatchFixtures.h"
#include "support/ProcessorFixture.h"

namespace
{
using yev::test::ProcessorHarness;

const juce::File buildData { YEV_BUILD_DATA_DIR };
constexpr double rate = 48000.0;

int seconds (double s) { return (int) std::lround (s * rate); }

/** The larger of the two channels' offsets over [start, start + n): a
    Hann-weighted mean, so that a part of a cycle at the window's ends does
    not read as an offset. */
double offset (const juce::AudioBuffer<float>& b, int start, int n)
{
    double largest = 0.0;

    for (int channel = 0; channel < b.getNumChannels(); ++channel)
    {
        double sum = 0.0, weights = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (i + 0.5) / n);
            sum += w * b.getSample (channel, start + i);
            weights += w;
        }

        largest = std::max (largest, std::abs (sum / weights));
    }

    return largest;
}

class FactoryPatchOffsetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();

        // Installed as the install step does, so the patches find their tables.
        const auto product = harness->folders().sharedData().getChildFile ("Brenvo/YEV");
        ASSERT_TRUE (product.createDirectory().wasOk());
        ASSERT_TRUE (buildData.getChildFile ("data2.cpt5").createSymbolicLink (product.getChildFile ("data2.cpt5"), true));
        ASSERT_TRUE (buildData.getChildFile ("Patches").copyDirectoryTo (product.getChildFile ("Patches")));

        harness->rebuild();
        harness->prepare (rate, 256);
        ASSERT_TRUE (harness->processor().getPatchManager().refreshLibrary (nullptr));
    }

    static void TearDownTestSuite() { harness.reset(); }

    static std::unique_ptr<ProcessorHarness> harness;
};

std::unique_ptr<ProcessorHarness> FactoryPatchOffsetTest::harness;

TEST_F (FactoryPatchOffsetTest, TheWorstPatchesCarryNoOffsetAndTheirTailsReturnToZero)
{
    struct Case
    {
        const char* patch;
        int note;
    };

    // -60 dBFS.
    constexpr double largestOffset = 0.001;

    // The voices' offsets (the drive bending asymmetric waves) and the grain
    // cloud's (grains looping stretches of noise).
    for (const auto c : { Case { "Wide Pad", 84 }, Case { "Press Lead", 60 }, Case { "Wide Pad", 48 },
                          Case { "Sea Glass", 60 }, Case { "Pollen Drift", 60 } })
    {
        SCOPED_TRACE (juce::String (c.patch) + " note " + juce::String (c.note));

        auto& patchManager = harness->processor().getPatchManager();
        const auto file = harness->folders().sharedData().getChildFile ("Brenvo/YEV/Patches").getChildFile (juce::String (c.patch) + ".xml");
        ASSERT_TRUE (file.existsAsFile());
        patchManager.selectPatch (file.getFullPathName());
        yev::test::flushMessages (20);
        ASSERT_EQ (patchManager.getCurrentPatchName(), juce::String (c.patch));

        // The first seconds let the patch's tables arrive and its swell open;
        // the offset is measured over the next second, with the key down, and
        // over a second long after the release.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::noteOff (1, c.note), seconds (3.0));
        const auto out = harness->render (seconds (10.0), midi);

        // The key sounds: above -50 dBFS, three times the offset allowed
        // (the quietest case, Wide Pad's note 84, sits near -42 dBFS).
        ASSERT_GT (yev::test::rms (out.getReadPointer (0, seconds (2.0)), seconds (1.0)), 3.0f * (float) largestOffset);
        EXPECT_LT (offset (out, seconds (2.0), seconds (1.0)), largestOffset);
        EXPECT_LT (offset (out, seconds (9.0), seconds (1.0)), largestOffset);

        juce::MidiBuffer cut;
        cut.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        harness->render (256, cut);
    }
}
} // namespace
