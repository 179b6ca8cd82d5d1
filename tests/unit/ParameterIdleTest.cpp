// A modulated parameter leaves out its updates while nothing it reads moves:
// its base stands at its target, its amounts, bypass and voice count stay,
// and every slot it is mapped to rests. None of that may change a sample or
// delay a change: each case plays the same notes and changes on a processor
// whose parameters leave updates out and on one whose parameters run every
// update, and the two outputs must be identical to the bit.

#include <gtest/gtest.h>

#include <functional>

#include "modulation/ModulationSource.h"
#include "modulation/Modulators.h"
#include "parameters/ParameterFloat.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "support/AudioMeasure.h"
#include "support/BitCompare.h"
#include "support/BusyPatch.h"
#include "support/ParameterSetting.h"
#include "support/ProcessorFixture.h"

namespace
{
namespace IDs = ParameterIDs;
using yev::test::ProcessorHarness;

constexpr double rate = 48000.0;
constexpr int hostBlock = 128;

int at (double seconds) { return (int) (seconds * rate); }

ParameterFloat& floatParameter (PluginProcessor& processor, const juce::String& id)
{
    return dynamic_cast<ParameterFloat&> (*processor.getParameters().getParameter (id));
}

/** Sources that stand still while no key is held, each moving a parameter
    that is heard: Osc A's level by velocity, Filter B's cutoff by the mod
    wheel, Osc B's level by Env C, the noise level by the Osc Pad's X axis.
    The busy patch's LFOs keep their own parameters updating in full. */
void mapRestingSources (plugin::Parameters& parameters)
{
    yev::test::setBusyPatch (parameters);

    struct Link
    {
        juce::String id;
        int slotId;
        float amount;
    };

    const Link links[] { { IDs::oscAGain, Modulation::VelocitySlot, -0.3f },
                         { IDs::filterBFrequency, Modulation::ModWheelSlot, 0.4f },
                         { IDs::oscBGain, Modulation::EnvCSlot, 0.3f },
                         { IDs::noiseOscGain, Modulation::OscPadXSlot, 0.4f } };

    for (const auto& link : links)
        parameters.getParameter (link.id)->setModAmount (link.slotId, link.amount);
}

using Change = std::function<void (PluginProcessor&)>;

struct Case
{
    const char* name;
    double when;
    Change change;
    int block = hostBlock;
};

Change setNormalised (const juce::String& id, float value)
{
    return [id, value] (PluginProcessor& p) { p.getParameters().getParameter (id)->getHostParameter().setValueNotifyingHost (value); };
}

/** Loads the patch playing with a few values changed, among them one that
    nothing modulates: the block that takes it lands every parameter on its
    value. */
void loadChangedPatch (PluginProcessor& p)
{
    struct Value
    {
        juce::String id;
        float normalised;
    };

    auto parameterData = p.getPatchManager().getParameterData().createCopy();

    for (const auto& value : { Value { IDs::oscAGain, 0.3f }, Value { IDs::filterBFrequency, 0.8f }, Value { IDs::masterVolume, 0.6f } })
    {
        const auto& range = p.getParameters().getParameter (value.id)->getHostParameter().getNormalisableRange();
        parameterData.getChildWithProperty ("id", value.id).setProperty ("value", (double) range.convertFrom0to1 (value.normalised), nullptr);
    }

    juce::ValueTree patch ("patch");
    patch.appendChild (parameterData, nullptr);
    patch.appendChild (p.getModulators().toValueTree(), nullptr);
    p.getPatchManager().applyPatch (patch, {});
}

// Chords, then silence in which the slots come to rest, then a held note.
constexpr double idleFrom = 0.6;
constexpr double restCheckAt = 4.0;
constexpr double noteAt = 5.0;
constexpr double noteOffAt = 5.6;
constexpr double length = 6.2;

/** The events of midi in [from, to), moved to start at from. */
juce::MidiBuffer eventsBetween (const juce::MidiBuffer& midi, int from, int to)
{
    juce::MidiBuffer part;

    for (const auto metadata : midi)
        if (metadata.samplePosition >= from && metadata.samplePosition < to)
            part.addEvent (metadata.getMessage(), metadata.samplePosition - from);

    return part;
}

struct Render
{
    juce::AudioBuffer<float> output;
    bool leftOutWhileIdle = false;
};

Render play (const Case& testCase, bool skipRestingUpdates)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    mapRestingSources (processor.getParameters());
    harness.prepare (rate, testCase.block);
    harness.useSineWavetables();
    yev::test::seedNoiseAlike (processor);
    processor.setNonRealtime (true);

    for (auto* parameter : processor.getParameters().getParameterList())
        if (auto* p = dynamic_cast<ParameterFloat*> (parameter))
            p->setRestingUpdatesSkipped (skipRestingUpdates);

    juce::MidiBuffer midi;

    for (const auto note : { 48, 55, 63 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), at (0.2));

    for (const auto note : { 48, 55, 63 })
        midi.addEvent (juce::MidiMessage::noteOff (1, note), at (0.5));

    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 80), at (noteAt));
    midi.addEvent (juce::MidiMessage::noteOff (1, 67), at (noteOffAt));

    // Rendered in stretches: the rest is checked and the change made
    // between two of them.
    Render result;
    result.output.setSize (2, at (length));
    int done = 0;

    const auto renderUntil = [&] (int end)
    {
        const auto part = harness.render (end - done, eventsBetween (midi, done, end), testCase.block);

        for (int c = 0; c < 2; ++c)
            result.output.copyFrom (c, done, part, c, 0, end - done);

        done = end;
    };

    renderUntil (at (restCheckAt));

    // Velocity and the mod wheel stand still: Osc A's level and Filter B's
    // cutoff leave their updates out.
    result.leftOutWhileIdle = floatParameter (processor, IDs::oscAGain).wasLastUpdateLeftOut()
                           && floatParameter (processor, IDs::filterBFrequency).wasLastUpdateLeftOut();

    if (testCase.change)
    {
        renderUntil (at (testCase.when));
        testCase.change (processor);
    }

    renderUntil (at (length));
    return result;
}

void PrintTo (const Case& testCase, std::ostream* os) { *os << testCase.name; }

class ParameterIdle : public ::testing::TestWithParam<Case>
{
};

TEST_P (ParameterIdle, ChangesAfterLeftOutUpdatesSoundAsIfEveryUpdateHadRun)
{
    const auto leavingOut = play (GetParam(), true);
    const auto everyUpdate = play (GetParam(), false);

    // The case exercises what it tests: updates were left out, and the note sounds.
    EXPECT_TRUE (leavingOut.leftOutWhileIdle);
    EXPECT_FALSE (everyUpdate.leftOutWhileIdle);
    EXPECT_GT (yev::test::rms (leavingOut.output.getReadPointer (0, at (noteAt)), at (0.5)), 1.0e-3f);

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (yev::test::firstBitDifference (leavingOut.output.getReadPointer (c), everyUpdate.output.getReadPointer (c), at (length)), -1)
            << "channel " << c;
}

const Case cases[] {
    { "NothingChanges", 0.0, {} },

    // The host moves a parameter whose updates are left out, while idle and
    // during the note that follows a long idle stretch: its base ramps in
    // the same chunks as when every update runs.
    { "HostAutomatesWhileIdle", 4.5, setNormalised (IDs::oscAGain, 0.3f) },
    { "HostAutomatesDuringTheNoteAfterIdle", noteAt + 0.1, setNormalised (IDs::oscAGain, 0.2f) },
    { "HostAutomatesCutoffDuringTheNoteAfterIdle", noteAt + 0.2, setNormalised (IDs::filterBFrequency, 0.8f) },

    // What else a left-out update reads: an amount, the bypass, the voice
    // count, and a slot that wakes up (the pad axis moves).
    { "AmountChangesWhileIdle", 4.5, [] (PluginProcessor& p) { p.getParameters().getParameter (IDs::oscAGain)->setModAmount (Modulation::VelocitySlot, 0.5f); } },
    { "AmountChangesDuringTheNote", noteAt + 0.1, [] (PluginProcessor& p) { p.getParameters().getParameter (IDs::filterBFrequency)->setModAmount (Modulation::ModWheelSlot, -0.6f); } },
    { "BypassWhileIdle", 4.5, [] (PluginProcessor& p) { p.getParameters().getParameter (IDs::oscAGain)->setModBypassed (true); } },
    // A bypassed modulation's value lands like an unmodulated one's, and
    // the parameter stays queued for its modulation.
    { "HostAutomatesABypassedParameterDuringTheNote", noteAt + 0.1, [] (PluginProcessor& p)
      {
          p.getParameters().getParameter (IDs::filterBFrequency)->setModBypassed (true);
          setNormalised (IDs::filterBFrequency, 0.7f) (p);
      } },
    { "VoiceCountChangesWhileIdle", 4.5, [] (PluginProcessor& p) { yev::test::setPlainValue (p.getParameters().getValueTreeState(), IDs::voices, 8.0f); } },
    // A patch lands every parameter, each ramp ends, and the passes after
    // a landed value are left out where every chunk slot holds it already.
    // Host blocks of 100 samples end in a 4-sample chunk of the second slot,
    // where a 50 ms ramp started on a block's first sample lands.
    { "PatchLoadsDuringTheNote", noteAt + 0.1, loadChangedPatch, 100 },
    { "HostAutomatesLevelDuringTheNote", noteAt + 0.1, setNormalised (IDs::masterVolume, 0.5f), 100 },
    { "PadMovesDuringTheNote", noteAt + 0.1, [] (PluginProcessor& p) { yev::test::setPlainValue (p.getParameters().getValueTreeState(), IDs::oscPadX, 0.9f); } },
};

INSTANTIATE_TEST_SUITE_P (Cases, ParameterIdle, ::testing::ValuesIn (cases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
