// A patch sounds the same whatever the processor played before. A host
// prepares the processor before an offline bounce and expects the bounce to
// come out the same every time; a musician who loads a patch expects to hear
// it as it sounds on a new instance. Patches that mix two oscillators on one
// pitch (a saw and the Mod Osc's sine) are the sensitive case: their level
// rests on where the two oscillators' phases stand against each other, and
// every glide moves them apart a little.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using yev::test::ProcessorHarness;

const juce::File buildData { YEV_BUILD_DATA_DIR };

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

int samples (double seconds) { return (int) std::lround (seconds * rate); }

std::unique_ptr<ProcessorHarness> makeLibraryProcessor()
{
    auto harness = std::make_unique<ProcessorHarness>();

    if (! harness->installBuiltData (buildData))
        return {};

    harness->prepare (rate, blockSize);

    if (! harness->processor().getPatchManager().refreshLibrary (nullptr))
        return {};

    return harness;
}

float plain (ProcessorHarness& harness, const juce::String& id)
{
    auto& host = harness.processor().getParameters().getParameter (id)->getHostParameter();
    return host.convertFrom0to1 (host.getValue());
}

/** Loads a factory patch as a click in the browser does and waits (bounded)
    until the wavetables it names are built. */
void load (ProcessorHarness& harness, const juce::String& name)
{
    const auto file = harness.folders().sharedData().getChildFile ("Brenvo/YEV/Patches").getChildFile (name + ".xml");
    ASSERT_TRUE (file.existsAsFile()) << name;
    harness.processor().getPatchManager().selectPatch (file.getFullPathName());

    auto& banks = harness.processor().getSynth().getSampleManager();
    const auto wanted = [&harness] (const juce::String& id) { return (int) plain (harness, id); };
    const auto built = [&]
    {
        return banks.getBankA().getCurrentIndex() == wanted (ParameterIDs::Osc::prefixA + ParameterIDs::Osc::waveform)
            && banks.getBankB().getCurrentIndex() == wanted (ParameterIDs::Osc::prefixB + ParameterIDs::Osc::waveform)
            && banks.getBankMod().getCurrentIndex() == wanted (ParameterIDs::ModOsc::prefix + ParameterIDs::ModOsc::waveform);
    };

    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    while (! built() && juce::Time::getMillisecondCounter() < deadline)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    ASSERT_TRUE (built()) << "the waveforms of " << name << " were not built";
    yev::test::flushMessages (20);
}

/** A four-note chord at full velocity, held for a second, after a quarter
    second for the patch's controls to settle; the held second is returned. */
juce::AudioBuffer<float> chord (ProcessorHarness& harness)
{
    const auto lead = samples (0.25), held = samples (1.0);
    juce::MidiBuffer midi;

    for (const auto note : { 60, 64, 67, 71 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), lead);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), lead + held);
    }

    const auto out = harness.render (lead + held + samples (0.1), midi);
    juce::AudioBuffer<float> part (out.getNumChannels(), held);

    for (int c = 0; c < out.getNumChannels(); ++c)
        part.copyFrom (c, 0, out, c, lead, held);

    return part;
}

/** The chord as a host's bounce plays it, prepared first. The noise
    oscillator's grains run on from wherever they stand, drawn at random, so
    the bounce is made without it: what remains must repeat to the sample. */
juce::AudioBuffer<float> bounce (ProcessorHarness& harness)
{
    yev::test::setPlainValue (harness.processor().getParameters().getValueTreeState(), ParameterIDs::noiseOscGain, 0.0f);
    harness.processor().releaseResources();
    harness.prepare (rate, blockSize);
    return chord (harness);
}

double largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    double largest = 0.0;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, (double) std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return largest;
}

double loudness (const juce::AudioBuffer<float>& buffer) { return yev::test::loudestMomentaryLoudness (buffer, rate); }

/** A steady patch and a noise texture played before it. Both steady patches
    mix the saw with the Mod Osc's sine at one pitch and glide in legato. */
struct History
{
    const char* patch;
    const char* before;
};

void PrintTo (const History& history, std::ostream* out) { *out << history.patch << " after " << history.before; }

class PatchHistory : public ::testing::TestWithParam<History>
{
protected:
    static void SetUpTestSuite() { played = makeLibraryProcessor().release(); }

    static void TearDownTestSuite()
    {
        delete played;
        played = nullptr;
    }

    /** The patch played by `play` on a new processor, then on the suite's
        processor after it played the patch's own chord twice (each glide
        moves its oscillators apart) and the other patch's chord twice. */
    template <typename Play>
    std::pair<juce::AudioBuffer<float>, juce::AudioBuffer<float>> onNewProcessorAndAfterOthers (Play&& play)
    {
        const auto history = GetParam();
        auto fresh = makeLibraryProcessor();

        if (played == nullptr || fresh == nullptr)
        {
            ADD_FAILURE() << "no processor on the factory library";
            return {};
        }

        load (*fresh, history.patch);
        auto expected = play (*fresh);

        for (const auto* name : { history.patch, history.before })
        {
            load (*played, name);
            chord (*played);
            chord (*played);
        }

        load (*played, history.patch);
        return { std::move (expected), play (*played) };
    }

    static ProcessorHarness* played;
};

ProcessorHarness* PatchHistory::played = nullptr;

TEST_P (PatchHistory, ABounceAfterPreparingIsTheBounceOfANewProcessor)
{
    const auto [expected, after] = onNewProcessorAndAfterOthers (bounce);
    ASSERT_GT (after.getNumSamples(), 0);

    EXPECT_GT (yev::test::rms (expected.getReadPointer (0), expected.getNumSamples()), 0.01f) << "the chord sounds";
    EXPECT_NEAR (loudness (after), loudness (expected), 0.1);
    EXPECT_EQ (largestDifference (after, expected), 0.0) << "sample for sample";
}

// Loaded while the other patch's chord still rings, and played without a
// prepare in between: the noise runs on, so only the level is the same.
TEST_P (PatchHistory, ALoadedPatchHasTheLevelItHasOnANewProcessor)
{
    const auto [expected, after] = onNewProcessorAndAfterOthers (chord);
    ASSERT_GT (after.getNumSamples(), 0);
    EXPECT_NEAR (loudness (after), loudness (expected), 0.25);
}

INSTANTIATE_TEST_SUITE_P (SteadyAfterNoise, PatchHistory,
                          ::testing::Values (History { "Plain Saw", "Metal Works" }, History { "Press Lead", "Pollen Drift" }),
                          [] (const auto& testCase)
                          {
                              return juce::String (testCase.param.patch).removeCharacters (" ").toStdString() + "After"
                                   + juce::String (testCase.param.before).removeCharacters (" ").toStdString();
                          });
} // namespace
