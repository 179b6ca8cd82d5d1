#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <cmath>
#include <memory>

#include "modulation/ModulationSource.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"
#include "support/Waiting.h"
#include "modulation/Modulators.h"

/*  An LFO's polarity comes from its Polarity parameter, with no editor to
    tell its line: rendered through the processor on a pitch target, a
    bipolar LFO swings the note both up and down by the same amount, a
    unipolar one only up. */

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;

struct Swing
{
    double up = 0.0, down = 0.0; // cents from the note's own pitch
};

Swing renderSwing (ProcessorHarness& harness, float polarity)
{
    auto& parameters = harness.processor().getParameters();
    const auto set = [&] (const juce::String& id, float value)
    { EXPECT_TRUE (yev::test::setPlainValue (parameters.getValueTreeState(), id, value)) << id; };

    harness.resetToPlainVoice();
    set (IDs::LFO::prefixA + IDs::LFO::rate, 0.48860776f); // 1 Hz
    set (IDs::LFO::prefixA + IDs::LFO::polarity, polarity);
    parameters.getParameter (IDs::Osc::prefixA + IDs::Osc::fineTune)->setModAmount (Modulation::LfoASlot, 0.1f);
    harness.render ((int) (0.1 * rate));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
    const auto out = harness.render ((int) (2.5 * rate), midi);

    // The pitch in 10 ms windows over two whole cycles.
    Swing swing { -1.0e9, 1.0e9 };
    const auto window = (int) (0.01 * rate);

    for (int start = (int) (0.5 * rate); start + window <= out.getNumSamples(); start += window)
    {
        const auto hz = yev::test::frequencyByZeroCrossings (out.getReadPointer (0, start), window, rate);
        const auto cents = 1200.0 * std::log2 (hz / 440.0);
        swing.up = std::max (swing.up, cents);
        swing.down = std::min (swing.down, cents);
    }

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::allSoundOff (1), 0);
    harness.render ((int) (0.1 * rate), off);
    return swing;
}
} // namespace

TEST (LfoPolarity, ABipolarLfoSwingsThePitchBothWaysWithoutAnEditor)
{
    ProcessorHarness harness;
    harness.prepare (rate, 512);
    harness.useSineWavetables();

    const auto unipolar = renderSwing (harness, 0.0f);
    EXPECT_GT (unipolar.up, 50.0);
    EXPECT_GT (unipolar.down, -5.0) << "a unipolar LFO only raises the pitch";

    // 2 x shape - 1: each half of the swing as wide as the unipolar one.
    const auto bipolar = renderSwing (harness, 1.0f);
    EXPECT_NEAR (bipolar.up, unipolar.up, 0.1 * unipolar.up);
    EXPECT_NEAR (bipolar.down, -unipolar.up, 0.1 * unipolar.up);
}

/*  The same seen on slot 9's display feed, which carries LFO A's output for
    the played voice: with no editor ever built, a held note's LFO reaches
    down to -1 over one cycle when "LFO A Polarity" is on and stays at 0 or
    above when it is off, whoever set the parameter: the host, a loaded
    patch, a restored host state or automation in the middle of a note. */
class LfoPolarityDisplay : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        harness = new ProcessorHarness();
        harness->prepare (rate, 512);
        harness->useSineWavetables();

        // The slot scope is fed while an editor is open; the suite raises
        // the same flag an editor does, without building one.
        harness->processor().editorOpened();
    }

    static void TearDownTestSuite()
    {
        harness->processor().editorClosed();
        delete harness;
        harness = nullptr;
    }

    void SetUp() override
    {
        harness->resetToPlainVoice();
        setPolarity (0.0f);
        set (IDs::LFO::prefixA + IDs::LFO::rate, 0.48860776f); // 1 Hz
        // A destination, so that the slot is heard and rendered.
        parameters().getParameter (IDs::Osc::prefixA + IDs::Osc::fineTune)->setModAmount (Modulation::LfoASlot, 0.1f);
        display().setZoom (1.0f);
    }

    void TearDown() override
    {
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::allSoundOff (1), 0);
        harness->render (512, off);
        display().setZoom (1.0f);
    }

    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }
    static Oscilloscope& display() { return harness->processor().getModulators().getSlot (Modulation::LfoASlot).getDisplay(); }

    static void set (const juce::String& id, float plain)
    {
        EXPECT_TRUE (yev::test::setPlainValue (parameters().getValueTreeState(), id, plain)) << id;
    }

    static void setPolarity (float value) { set (IDs::LFO::prefixA + IDs::LFO::polarity, value); }
    static float polarity() { return parameters().getValueTreeState().getParameter (IDs::LFO::prefixA + IDs::LFO::polarity)->getValue(); }

    static void noteOn()
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        harness->render (32, midi);
    }

    struct Range
    {
        float lowest = 2.0f, highest = -2.0f;
    };

    /** The feed's range over one cycle of a note held from now, leaving out
        its first quarter second (the feed's window then still holds the
        samples from before the note). */
    static Range rangeOverOneCycle()
    {
        noteOn();
        harness->render ((int) (1.25 * rate));

        // One pair per 128 samples at zoom 1: a cycle is 375 pairs.
        constexpr int pairs = 380;
        std::vector<float> maxima (pairs), minima (pairs);
        display().readSamples (maxima.data(), minima.data(), pairs);

        return { *std::min_element (minima.begin(), minima.end()), *std::max_element (maxima.begin(), maxima.end()) };
    }

    static ProcessorHarness* harness;
};

ProcessorHarness* LfoPolarityDisplay::harness = nullptr;

TEST_F (LfoPolarityDisplay, PolarityOnReachesMinusOneAndOffStaysAtZeroOrAbove)
{
    setPolarity (1.0f);
    const auto bipolar = rangeOverOneCycle();
    EXPECT_LT (bipolar.lowest, -0.9f);
    EXPECT_GT (bipolar.highest, 0.9f);

    TearDown();
    setPolarity (0.0f);
    const auto unipolar = rangeOverOneCycle();
    EXPECT_GE (unipolar.lowest, 0.0f);
    EXPECT_GT (unipolar.highest, 0.9f);
}

TEST_F (LfoPolarityDisplay, APatchLoadedWithPolarityOnPlaysBipolar)
{
    setPolarity (1.0f);

    juce::ValueTree form ("IVT_State");
    form.setProperty ("name", "Bipolar LFO", nullptr);
    form.setProperty ("author", "Tester", nullptr);
    form.setProperty ("collection", "User", nullptr);
    const auto folder = harness->folders().root().getChildFile ("patches");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    auto& patches = harness->processor().getPatchManager();
    ASSERT_TRUE (patches.savePatch (form, folder.getFullPathName(), false));
    const auto file = folder.getChildFile ("Bipolar LFO.xml");
    ASSERT_TRUE (file.existsAsFile());

    setPolarity (0.0f);
    patches.loadPatch (file.getFullPathName());
    yev::test::flushMessages();
    ASSERT_EQ (polarity(), 1.0f);

    EXPECT_LT (rangeOverOneCycle().lowest, -0.9f);
}

TEST_F (LfoPolarityDisplay, AHostStateRestoredWithPolarityOnPlaysBipolar)
{
    setPolarity (1.0f);
    juce::MemoryBlock state;
    harness->processor().getStateInformation (state);

    setPolarity (0.0f);
    harness->processor().setStateInformation (state.getData(), (int) state.getSize());
    yev::test::flushMessages();
    ASSERT_EQ (polarity(), 1.0f);

    EXPECT_LT (rangeOverOneCycle().lowest, -0.9f);
}

TEST_F (LfoPolarityDisplay, AutomationTakesEffectWithinOneChunk)
{
    // A tenth into the cycle the triangle stands at 0.2: 0.2 unipolar,
    // -0.6 bipolar. The slots render before the chunk's queued parameters
    // are taken in, so a change between host blocks reaches the LFO at the
    // start of the chunk after the next one: 32 samples later.
    auto& slot = harness->processor().getModulators().getSlot (Modulation::LfoASlot);
    set (IDs::LFO::prefixA + IDs::LFO::retrigger, 1.0f); // the note starts the cycle
    noteOn();
    harness->render ((int) (0.1 * rate) - 32, {}, 32);
    const auto voice = slot.getDisplayVoice();

    const auto before = slot.getSourceValue (voice, 0);
    EXPECT_NEAR (before, 0.2f, 0.02f);

    setPolarity (1.0f);
    harness->render (64, {}, 32);
    EXPECT_NEAR (slot.getSourceValue (voice, 0), 2.0f * before - 1.0f, 0.02f) << "32 samples after the change";

    setPolarity (0.0f);
    harness->render (64, {}, 32);
    EXPECT_NEAR (slot.getSourceValue (voice, 0), before, 0.02f) << "and back";
}
