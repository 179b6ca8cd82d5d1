// Switches automated while a chord sounds: the voice's amplitude envelope
// choice ("Vca Mode"), the order of its drive and filters ("Gain Stage",
// "Filter Routing"), its filters and band modes going on or off and Filter
// B's poles. Each one changes the sound, but none in one sample: no step of
// the output stands out above the sound's own steps around it.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "parameters/ParameterIDs.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using juce::MidiMessage;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int hostBlock = 256;

int ms (double milliseconds) { return (int) std::lround (milliseconds * rate / 1000.0); }

/** A bright saw on Osc A through the whole filter stage: a driven gain
    stage, Filter A with a boosted and a cut band, a resonant Filter B. */
class SwitchAutomationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (rate, hostBlock);
        harness->useSineWavetables();
        harness->useOscAWaveform ([] (double phase) { return (float) (0.8 * (2.0 * phase - 1.0)); });
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        harness->resetToPlainVoice();
        set (IDs::masterVolume, 0.5f);
        set (IDs::vcaMode, 0.0f);
        set (IDs::Env::prefixA + IDs::Env::sustain, 0.3f);
        set (IDs::gain, 3.0f);
        set (IDs::filterAOffOn, 1.0f);
        set (IDs::filterAGain2, 4.0f);
        set (IDs::filterAGain4, 0.2f);
        set (IDs::filterAQ2, 4.0f);
        set (IDs::filterBOffOn, 1.0f);
        set (IDs::filterBFrequency, 0.45f);
        set (IDs::filterBResonance, 0.6f);

        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::allSoundOff (1), 0);
        harness->render (ms (100), midi);
    }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (harness->processor().getParameters().getValueTreeState(), id, value)) << id;
    }

    static inline std::unique_ptr<ProcessorHarness> harness;
};

TEST_F (SwitchAutomationTest, SwitchesMovedDuringAChordMakeNoStep)
{
    struct Case
    {
        const char* name;
        const juce::String id;
        float from, to;
    };

    const std::vector<Case> cases {
        { "Vca Mode on", IDs::vcaMode, 0.0f, 1.0f },
        { "Vca Mode off", IDs::vcaMode, 1.0f, 0.0f },
        { "Gain Stage POST", IDs::gainStage, 0.0f, 1.0f },
        { "Gain Stage PRE", IDs::gainStage, 1.0f, 0.0f },
        { "Filter Routing B to A", IDs::filterRouting, 0.0f, 1.0f },
        { "Filter Routing PARALLEL", IDs::filterRouting, 1.0f, 2.0f },
        { "Filter Routing A to B", IDs::filterRouting, 2.0f, 0.0f },
        { "Filter A off", IDs::filterAOffOn, 1.0f, 0.0f },
        { "Filter B off", IDs::filterBOffOn, 1.0f, 0.0f },
        { "Filter B on", IDs::filterBOffOn, 0.0f, 1.0f },
        { "Filter B four poles", IDs::filterBPoles, 0.0f, 1.0f },
        { "Band 1 high pass", IDs::band1Highpass, 0.0f, 1.0f },
        { "Band 5 low pass", IDs::band5Lowpass, 0.0f, 1.0f },
    };

    // The switch comes 300 ms into the chord, in the middle of a host block
    // (a host splits its block at automation points).
    const auto before = ms (300) + 100;
    const auto after = ms (100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        set (c.id, c.from);

        juce::MidiBuffer chord;

        for (const auto note : { 48, 55, 60, 64 })
            chord.addEvent (MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        const auto first = harness->render (before, chord, 100);
        set (c.id, c.to);
        const auto second = harness->render (after, {}, 100);

        for (int ch = 0; ch < 2; ++ch)
        {
            std::vector<float> out (first.getReadPointer (ch), first.getReadPointer (ch) + before);
            out.insert (out.end(), second.getReadPointer (ch), second.getReadPointer (ch) + after);
            const auto n = (int) out.size();

            ASSERT_GT (yev::test::rms (out.data() + before - ms (10), ms (10)), 1.0e-3f) << "the chord sounds";
            const auto step = yev::test::largestStepOverLocalSlope (out.data(), n, before - ms (10), before + ms (20), ms (10));
            EXPECT_LT (step, 1.5) << "channel " << ch;
        }
    }
}
} // namespace
