#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "modulation/ModulationSource.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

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
