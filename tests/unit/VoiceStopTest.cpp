// How voices stop: at the end of a release, by all sound off, by a patch
// change during a release and when stolen for a new note, the sound leaves
// without a step larger than the sound's own steps, and what stays silent is
// silent.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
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

/** The largest difference between neighbouring samples of channel 0 in [start, start + n). */
float largestStep (const juce::AudioBuffer<float>& b, int start, int n)
{
    const auto* x = b.getReadPointer (0);
    float largest = 0.0f;

    for (int i = std::max (1, start); i < start + n; ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));

    return largest;
}

/** A sine on Osc A through Env A (full sustain), so the sound's own steps
    are small and any step of a cut stands out. */
class VoiceStopTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = std::make_unique<ProcessorHarness>();
        harness->prepare (rate, hostBlock);
        harness->useSineWavetables();
    }

    static void TearDownTestSuite() { harness.reset(); }

    void SetUp() override
    {
        harness->resetToPlainVoice();
        set (IDs::vcaMode, 0.0f);
        set (IDs::Env::prefixA + IDs::Env::attack, 0.05f);
        set (IDs::Env::prefixA + IDs::Env::sustain, 1.0f);

        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::allSoundOff (1), 0);
        harness->render (ms (300), midi);
    }

    static void set (const juce::String& id, float value)
    {
        ASSERT_TRUE (yev::test::setPlainValue (harness->processor().getParameters().getValueTreeState(), id, value)) << id;
    }

    static int activeVoices()
    {
        int n = 0;

        for (auto* voice : harness->processor().getSynth().getVoiceList())
            n += voice->isActive() ? 1 : 0;

        return n;
    }

    static std::unique_ptr<ProcessorHarness> harness;
};

std::unique_ptr<ProcessorHarness> VoiceStopTest::harness;

//==============================================================================
TEST_F (VoiceStopTest, EveryWayASoundStopsLeavesNoStep)
{
    // Each cut is given a block's MIDI and returns the sample where it lands.
    using Cut = std::function<int (juce::MidiBuffer&)>;

    // Off the block grid, so a cut by MIDI falls inside a sub-block.
    constexpr int at = 37;

    struct Case
    {
        const char* name;
        float release;           // "Env A Release" (0.1 is 25 ms)
        int voices;
        bool keyUpBeforeTheCut;  // the note is releasing when the cut comes
        bool echo;               // a ringing echo that the cut clears
        Cut cut;
        int cutFrom;             // where the step would be, in samples after the cut
        bool silentAfter;
    };

    const auto midiAt = [] (MidiMessage message) -> Cut
    {
        return [message] (juce::MidiBuffer& m)
        {
            m.addEvent (message, at);
            return at;
        };
    };

    const auto noteOff = midiAt (MidiMessage::noteOff (1, 57));
    const auto allSoundOff = midiAt (MidiMessage::allSoundOff (1));
    const auto steal = midiAt (MidiMessage::noteOn (1, 52, (juce::uint8) 100));

    // Stolen again after its fade, while the first new note still waits for
    // the next sub-block: the last note starts from silence all the same.
    const Cut stealTwice = [] (juce::MidiBuffer& m)
    {
        m.addEvent (MidiMessage::noteOn (1, 55, (juce::uint8) 100), at);
        m.addEvent (MidiMessage::noteOn (1, 52, (juce::uint8) 100), at + (int) std::ceil (rate * plugin::dsp::Voice::cutFadeSeconds) + 11);
        return at;
    };

    // The patch manager tells everything that follows it, as a load does;
    // the next block takes it from its first sample.
    const Cut patchChange = [] (juce::MidiBuffer&)
    {
        auto& patchManager = harness->processor().getPatchManager();
        juce::ValueTree patch ("patch");
        patch.appendChild (patchManager.getParameterData(), nullptr);
        patchManager.applyPatch (patch, {});
        return 0;
    };

    const std::vector<Case> cases {
        { "release end at 25 ms", 0.1f, 16, false, false, noteOff, ms (12.5), true },
        { "all sound off", 0.5f, 16, false, false, allSoundOff, 0, true },
        { "patch change during a release", 0.5f, 16, true, false, patchChange, 0, true },
        { "voice steal", 0.5f, 1, false, false, steal, 0, false },
        { "voice stolen twice", 0.5f, 1, false, false, stealTwice, 0, false },
        { "all sound off with an echo ringing", 0.5f, 16, false, true, allSoundOff, 0, true },
        { "patch change during a release with an echo ringing", 0.5f, 16, true, true, patchChange, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        set (IDs::Env::prefixA + IDs::Env::release, c.release);
        set (IDs::voices, (float) c.voices);

        if (c.echo)
        {
            set (IDs::timeOffOn, 1.0f);
            set (IDs::timeLevel, 1.0f);
            set (IDs::tapPrefixes[0] + IDs::Tap::delayTime, 0.2f);
            set (IDs::tapPrefixes[0] + IDs::Tap::feedback, 0.9f);
            set (IDs::tapPrefixes[0] + IDs::Tap::tapLevel, 1.0f);
        }

        harness->render (ms (50));

        juce::MidiBuffer start;
        start.addEvent (MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);

        if (c.keyUpBeforeTheCut)
            start.addEvent (MidiMessage::noteOff (1, 57), ms (300));

        const auto before = harness->render (ms (400), start);

        juce::MidiBuffer cutMidi;
        const auto cutAt = c.cut (cutMidi);
        const auto after = harness->render (ms (200), cutMidi);

        // The step from the last sample before this block counts too.
        const auto own = largestStep (before, ms (300), ms (100));
        const auto seam = std::abs (after.getSample (0, 0) - before.getSample (0, before.getNumSamples() - 1));
        const auto atCut = std::max (largestStep (after, cutAt + c.cutFrom, ms (100)), seam);
        ASSERT_GT (own, 1.0e-3f) << "the note sounds before the cut";
        EXPECT_LE (atCut, own) << "own largest step " << own;

        if (c.silentAfter)
        {
            EXPECT_TRUE (yev::test::isSilent (after.getReadPointer (0, ms (40)), ms (160), 0.0f));
            EXPECT_EQ (activeVoices(), 0);
        }
        else
        {
            EXPECT_GT (yev::test::toneAmplitude (after.getReadPointer (0, ms (50)), ms (150), 164.81, rate), 0.1);
        }
    }
}

TEST_F (VoiceStopTest, AStolenVoiceFadesItsNoteOverAFewMillisecondsThenPlaysTheNewOne)
{
    set (IDs::voices, 1.0f);
    harness->render (ms (50));

    juce::MidiBuffer start;
    start.addEvent (MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    const auto sounding = harness->render (ms (200), start);
    const auto held = yev::test::rms (sounding.getReadPointer (0, ms (100)), ms (100));
    ASSERT_GT (held, 0.1f);

    juce::MidiBuffer steal;
    steal.addEvent (MidiMessage::noteOn (1, 81, (juce::uint8) 100), 0);
    const auto after = harness->render (ms (100), steal);

    // Still well heard in its second millisecond, gone after five; the new
    // note plays from then on.
    EXPECT_GT (yev::test::rms (after.getReadPointer (0, ms (1)), ms (1)), held * 0.4f);
    EXPECT_LT (yev::test::toneAmplitude (after.getReadPointer (0, ms (5)), ms (40), 440.0, rate), 0.03);
    EXPECT_GT (yev::test::toneAmplitude (after.getReadPointer (0, ms (20)), ms (80), 880.0, rate), 0.1);
}

//==============================================================================
/** Its own processor, since it gives Osc A a waveform of its own. */
class VoiceOffsetTest : public VoiceStopTest
{
};

TEST_F (VoiceOffsetTest, AnAsymmetricWaveThroughTheDriveCarriesNoOffset)
{
    // A wave whose halves differ but which averages to 0: the drive's
    // saturation bends its larger half more and so makes an offset, which
    // the voice takes out.
    harness->useOscAWaveform ([] (double phase)
    {
        const auto x = juce::MathConstants<double>::twoPi * phase;
        return (float) (0.6 * std::sin (x) + 0.4 * std::cos (2.0 * x));
    });
    set (IDs::gain, 2.0f);
    set (IDs::Env::prefixA + IDs::Env::release, 0.1f);
    harness->render (ms (50));

    juce::MidiBuffer midi;
    midi.addEvent (MidiMessage::noteOn (1, 45, (juce::uint8) 100), 0);
    midi.addEvent (MidiMessage::noteOff (1, 45), ms (1500));
    const auto out = harness->render (ms (2000), midi);

    const auto mean = [&out] (int start, int n)
    {
        double sum = 0.0;

        for (int i = start; i < start + n; ++i)
            sum += out.getSample (0, i);

        return sum / n;
    };

    ASSERT_GT (yev::test::rms (out.getReadPointer (0, ms (500)), ms (1000)), 0.1f);
    EXPECT_LT (std::abs (mean (ms (500), ms (1000))), 0.001) << "-60 dBFS";
    EXPECT_TRUE (yev::test::isSilent (out.getReadPointer (0, ms (1600)), ms (400), 0.0f)) << "the tail returns to 0";
}
} // namespace
