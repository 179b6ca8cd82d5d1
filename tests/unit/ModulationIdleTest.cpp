// With no note sounding, the modulation slots leave out the passes of
// sources at rest (idle envelopes, note and controller values, settled
// pressure, pad axes), step the LFO phases of unheard voices side by side,
// and leave out the values of LFOs no mapping reads. None of that may change
// a sample: each case plays the same notes, controllers, parameter changes
// and mappings on a processor that leaves work out and on one that does all
// of it, and the two outputs must be identical. Patches loaded while a
// chord is held are held to the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dsp/Synth.h"
#include "dsp/Voice.h"
#include "modulation/ModulationSource.h"
#include "modulation/Modulators.h"
#include "parameters/ParameterIDs.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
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
constexpr int hostBlock = 256;

int at (double seconds) { return (int) (seconds * rate); }

void setNormalised (plugin::Parameters& parameters, const juce::String& id, float value)
{
    parameters.getValueTreeState().getParameter (id)->setValueNotifyingHost (value);
}

/** The busy patch with every kind of source mapped: slow LFOs, all three
    envelopes, the note and controller values, pressure, the noise LFO and
    a pad axis; and velocity moving Env A's depth, as in the default patch. */
void setEverySourceMapped (plugin::Parameters& parameters)
{
    yev::test::setBusyPatch (parameters);

    struct Link
    {
        juce::String id;
        int slotId;
        float amount;
    };

    const Link links[] { { IDs::filterBResonance, Modulation::ModWheelSlot, 0.3f },
                         { IDs::filterAGain2, Modulation::KeytrackSlot, 0.2f },
                         { IDs::oscAGain, Modulation::VelocitySlot, -0.2f },
                         { IDs::filterAGain4, Modulation::ReleaseVelocitySlot, 0.2f },
                         { IDs::oscBGain, Modulation::PressureSlot, 0.3f },
                         { IDs::filterAGain5, Modulation::TimbreSlot, 0.1f },
                         { IDs::noiseOscGain, Modulation::EnvCSlot, 0.3f },
                         { IDs::filterAGain1, Modulation::NoiseLfoSlot, 0.2f },
                         { IDs::modOscGain, Modulation::OscPadXSlot, 0.4f },
                         // A modulated parameter that an envelope reads: its
                         // streams stand still at idle, so Env A may rest.
                         { IDs::Env::prefixA + IDs::Env::depth, Modulation::VelocitySlot, 0.5f } };

    for (const auto& link : links)
        parameters.getParameter (link.id)->setModAmount (link.slotId, link.amount);

    // Slow enough that a note finds each LFO somewhere else in its cycle.
    for (const auto& lfo : { IDs::LFO::prefixA, IDs::LFO::prefixB, IDs::LFO::prefixC })
        setNormalised (parameters, lfo + IDs::LFO::rate, 0.1f);
}

struct Events
{
    juce::MidiBuffer midi;
    std::vector<std::pair<int, std::function<void (PluginProcessor&)>>> changes;
};

struct Case
{
    const char* name;
    std::function<void (Events&)> addWhileIdle;
    bool unmapsLfoC = false;

    /** Envelope streams move while voices are silent and at rest. */
    bool movesIdleEnvelopes = true;
};

/** Notes, pressure and controllers, then seconds of silence in which the
    slots come to rest, then what the case does while they rest, and a note
    played with controllers and a pad move. */
Events makeEvents (const Case& testCase)
{
    Events events;
    auto& midi = events.midi;

    for (const auto note : { 48, 55, 63 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 70), at (0.1));
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), at (0.2));

    for (const auto note : { 48, 55, 63 })
        midi.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 40), at (0.5));

    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 0), at (0.6));

    testCase.addWhileIdle (events);

    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 80), at (7.0));
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 20), at (7.2));
    events.changes.push_back ({ at (7.3), [] (PluginProcessor& p) { yev::test::setPlainValue (p.getParameters().getValueTreeState(), IDs::oscPadX, 0.9f); } });
    midi.addEvent (juce::MidiMessage::noteOff (1, 67), at (7.6));
    return events;
}

constexpr double length = 9.0;
constexpr double restCheckAt = 5.0;
constexpr double unreadCheckAt = 6.5;

struct Render
{
    std::vector<float> left, right;
    bool restedWhileIdle = false;
    bool lfoCValuesLeftOut = false;
    bool envelopesLeftBehind = false;
};

Render play (const Case& testCase, bool skipRestingPasses)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();
    setEverySourceMapped (processor.getParameters());
    harness.prepare (rate, hostBlock);
    harness.useSineWavetables();
    processor.getModulators().setRestingPassesSkipped (skipRestingPasses);
    processor.getModulators().setUnreadValuesSkipped (skipRestingPasses);
    processor.getModulators().setSilentVoicesSkipped (skipRestingPasses);
    processor.setNonRealtime (true);

    juce::int64 seed = 1;

    for (auto* voice : processor.getSynth().getVoiceList())
        voice->getGeneratorStage().getNoise().setRandomSeed (seed++);

    Render result;
    auto events = makeEvents (testCase);
    events.changes.push_back ({ at (restCheckAt), {} });
    events.changes.push_back ({ at (unreadCheckAt), [&result] (PluginProcessor& p)
                                { result.lfoCValuesLeftOut = p.getModulators().getSlot (Modulation::LfoCSlot).leftValuesOut(); } });
    std::stable_sort (events.changes.begin(), events.changes.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    const auto total = at (length);
    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer blockMidi;
    size_t nextChange = 0;

    for (int pos = 0; pos < total; pos += hostBlock)
    {
        for (; nextChange < events.changes.size() && events.changes[nextChange].first < pos + hostBlock; ++nextChange)
        {
            if (events.changes[nextChange].second)
            {
                events.changes[nextChange].second (processor);
                continue;
            }

            // Every slot but the LFOs' (which never stand still) is at rest.
            auto& modulators = processor.getModulators();
            result.restedWhileIdle = true;

            for (int slotId = 0; slotId < Modulation::numSlots; ++slotId)
                if (slotId < Modulation::LfoASlot || slotId > Modulation::NoiseLfoSlot)
                    result.restedWhileIdle = result.restedWhileIdle && modulators.getSlot (slotId).isResting();
        }

        blockMidi.clear();

        for (const auto metadata : events.midi)
            if (metadata.samplePosition >= pos && metadata.samplePosition < pos + hostBlock)
                blockMidi.addEvent (metadata.getMessage(), metadata.samplePosition - pos);

        buffer.clear();
        harness.processBlock (buffer, blockMidi);

        for (const auto slotId : { Modulation::EnvASlot, Modulation::EnvBSlot, Modulation::EnvCSlot })
            result.envelopesLeftBehind = result.envelopesLeftBehind || processor.getModulators().getSlot (slotId).getEnvelopesBehind() != 0;

        result.left.insert (result.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + hostBlock);
        result.right.insert (result.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + hostBlock);
    }

    return result;
}

/** The first sample at which the two differ in their bits, or -1. */
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return 0;

    return yev::test::firstBitDifference (a.data(), b.data(), (int) a.size());
}

void PrintTo (const Case& testCase, std::ostream* os) { *os << testCase.name; }

class ModulationIdle : public ::testing::TestWithParam<Case>
{
};

TEST_P (ModulationIdle, NotesAfterRestingPassesSoundAsIfEveryPassHadRun)
{
    const auto skipping = play (GetParam(), true);
    const auto everyPass = play (GetParam(), false);

    // The case exercises what it tests: the slots did rest, and the notes sound.
    EXPECT_TRUE (skipping.restedWhileIdle);
    EXPECT_FALSE (everyPass.restedWhileIdle);
    EXPECT_EQ (skipping.lfoCValuesLeftOut, GetParam().unmapsLfoC);
    EXPECT_FALSE (everyPass.lfoCValuesLeftOut);
    EXPECT_EQ (skipping.envelopesLeftBehind, GetParam().movesIdleEnvelopes);
    EXPECT_FALSE (everyPass.envelopesLeftBehind);
    EXPECT_GT (yev::test::rms (skipping.left.data() + at (7.0), at (0.5)), 1.0e-3f);

    EXPECT_EQ (firstDifference (skipping.left, everyPass.left), -1);
    EXPECT_EQ (firstDifference (skipping.right, everyPass.right), -1);
}

const Case cases[] {
    { "NothingHappensWhileIdle", [] (Events&) {}, false, false },

    // Each of these reaches a resting slot: a parameter its streams come
    // from (an envelope time, a pad axis), a controller, a note value's
    // mapping depth, the tempo its synced envelope follows.
    { "TargetsChangeWhileResting", [] (Events& events)
      {
          const auto set = [] (const juce::String& id, float value)
          {
              return [id, value] (PluginProcessor& p) { setNormalised (p.getParameters(), id, value); };
          };

          events.changes.push_back ({ at (5.5), set (IDs::Env::prefixB + IDs::Env::attack, 0.3f) });
          events.changes.push_back ({ at (5.6), set (IDs::oscPadX, 0.2f) });
          events.changes.push_back ({ at (5.7), set (IDs::Env::prefixC + IDs::Env::tempoSync, 1.0f) });
          events.changes.push_back ({ at (5.8), [] (PluginProcessor& p) { p.getTimeInfo().setBpm (97.0f, juce::sendNotificationSync); } });
          events.changes.push_back ({ at (5.9), [] (PluginProcessor& p) { p.getParameters().getParameter (IDs::noiseOscGain)->setModAmount (Modulation::EnvCSlot, 0.6f); } });
          events.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 110), at (6.0));
          events.midi.addEvent (juce::MidiMessage::channelPressureChange (1, 30), at (6.1));
      } },

    // Parameters that no resting slot reads move first (the slots find
    // their own streams as they were and rest on), then ones they read.
    { "OtherStreamsMoveFirst", [] (Events& events)
      {
          const auto set = [] (const juce::String& id, float value)
          {
              return [id, value] (PluginProcessor& p) { setNormalised (p.getParameters(), id, value); };
          };

          events.changes.push_back ({ at (5.5), set (IDs::filterBFrequency, 0.3f) });
          events.changes.push_back ({ at (5.6), set (IDs::oscBGain, 0.4f) });
          events.changes.push_back ({ at (5.8), set (IDs::filterBFrequency, 0.6f) });
          events.changes.push_back ({ at (6.2), set (IDs::Env::prefixA + IDs::Env::decay, 0.7f) });
          events.changes.push_back ({ at (6.4), set (IDs::oscPadY, 0.8f) });
      } },

    // The idle envelopes of silent voices are left out of the passes that
    // bring them new settings and take them when they next render. With
    // the quickest attack a note's decay starts within its first pass, so
    // its slope shows which sustain level the passes before had read. The
    // level ramps to a new value that it reaches before a note, that it is
    // still ramping to as the note starts, from the note's block, and from
    // the block after (the notes start at different points of a sub-block).
    { "EnvelopeSettingsMoveAroundNotes", [] (Events& events)
      {
          const auto set = [] (const juce::String& id, float value)
          {
              return [id, value] (PluginProcessor& p) { setNormalised (p.getParameters(), id, value); };
          };

          for (const auto& prefix : { IDs::Env::prefixA, IDs::Env::prefixB, IDs::Env::prefixC })
              events.changes.push_back ({ at (5.5), set (prefix + IDs::Env::attack, 0.0f) });

          const int offsets[] { -at (0.06), -hostBlock, 0, hostBlock };

          for (int k = 0; k < 4; ++k)
          {
              const auto note = at (5.8 + 0.3 * k) + 17 * k;
              const auto level = k % 2 == 0 ? 0.2f : 0.8f;

              for (const auto& prefix : { IDs::Env::prefixA, IDs::Env::prefixB, IDs::Env::prefixC })
                  events.changes.push_back ({ note + offsets[k], set (prefix + IDs::Env::sustain, level) });

              events.midi.addEvent (juce::MidiMessage::noteOn (1, 60 + k, (juce::uint8) 90), note);
              events.midi.addEvent (juce::MidiMessage::noteOff (1, 60 + k), note + at (0.05));
          }
      } },

    // LFO B and C lose their only mappings, so nothing reads their values
    // while their phases run on; B is mapped again while idle, C while the
    // next note sounds, and both must carry on from where they would be.
    { "LfoMappingsComeAndGo", [] (Events& events)
      {
          const auto map = [] (const juce::String& id, int slotId, float amount)
          {
              return [id, slotId, amount] (PluginProcessor& p) { p.getParameters().getParameter (id)->setModAmount (slotId, amount); };
          };

          events.changes.push_back ({ at (5.5), map (IDs::Osc::prefixB + IDs::Osc::waveshape, Modulation::LfoBSlot, 0.0f) });
          events.changes.push_back ({ at (5.5), map (IDs::filterAGain3, Modulation::LfoCSlot, 0.0f) });
          events.changes.push_back ({ at (6.7), map (IDs::filterBResonance, Modulation::LfoBSlot, 0.3f) });
          events.changes.push_back ({ at (7.1), map (IDs::filterAGain3, Modulation::LfoCSlot, 0.5f) });
      },
      true, false },

    // While nothing reads LFO C, its Retrigger goes on and off again (read
    // only as a note starts: the passes need not read their streams again),
    // then its Rate moves (which they must read); it is mapped again while
    // the next note sounds and must carry on from where it would be.
    { "UnreadLfoRetriggerAndRateMove", [] (Events& events)
      {
          const auto set = [] (const juce::String& id, float value)
          {
              return [id, value] (PluginProcessor& p) { setNormalised (p.getParameters(), id, value); };
          };

          const auto mapC = [] (float amount)
          {
              return [amount] (PluginProcessor& p) { p.getParameters().getParameter (IDs::filterAGain3)->setModAmount (Modulation::LfoCSlot, amount); };
          };

          events.changes.push_back ({ at (5.5), mapC (0.0f) });
          events.changes.push_back ({ at (5.8), set (IDs::LFO::prefixC + IDs::LFO::retrigger, 1.0f) });
          events.changes.push_back ({ at (6.0), set (IDs::LFO::prefixC + IDs::LFO::retrigger, 0.0f) });
          events.changes.push_back ({ at (6.2), set (IDs::LFO::prefixC + IDs::LFO::rate, 0.6f) });
          events.changes.push_back ({ at (7.1), mapC (0.5f) });
      },
      true, false },
};

/** The patch the processor plays now, with its modulation; for the other
    one, LFO A and LFO C play other lines and rates, Env B another attack
    and the key tracking another centre. */
juce::ValueTree patchOf (PluginProcessor& processor)
{
    juce::ValueTree patch ("patch");
    patch.appendChild (processor.getPatchManager().getParameterData(), nullptr);
    patch.appendChild (processor.getModulators().toValueTree(), nullptr);
    return patch;
}

void makeOtherPatch (juce::ValueTree& patch)
{
    auto modulators = patch.getChildWithName (StateIDs::modulators);

    for (const auto slotId : { Modulation::LfoASlot, Modulation::LfoCSlot })
    {
        LineGenerator line;
        slotId == Modulation::LfoASlot ? line.setTriangle() : line.setRamp();
        auto lineTree = modulators.getChild (slotId).getChild (0);
        lineTree.copyPropertiesAndChildrenFrom (line.getValueTree(), nullptr);
    }

    modulators.getChild (Modulation::KeytrackSlot).getChild (2).setProperty ("centre", 48.0, nullptr);

    auto parameterData = patch.getChildWithName (StateIDs::parameterData);

    for (auto child : parameterData)
    {
        const auto id = child.getProperty ("id").toString();

        if (id == IDs::LFO::prefixA + IDs::LFO::rate || id == IDs::LFO::prefixC + IDs::LFO::rate)
            child.setProperty ("value", 0.55f, nullptr);
        else if (id == IDs::Env::prefixB + IDs::Env::attack)
            child.setProperty ("value", 0.2f, nullptr);
    }
}

/** A chord held from 5.05 s through loads of two patches, every 100 ms and
    then 10 ms apart, as the browser loads them; released at 6.0 s. */
void loadPatchesUnderAChord (Events& events)
{
    auto patches = std::make_shared<std::array<juce::ValueTree, 2>>();

    events.changes.push_back ({ at (5.01), [patches] (PluginProcessor& p)
                                {
                                    (*patches)[0] = patchOf (p);
                                    (*patches)[1] = patchOf (p).createCopy();
                                    makeOtherPatch ((*patches)[1]);
                                } });

    for (const auto note : { 50, 57, 62, 65 })
        events.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 96), at (5.05));

    int load = 0;

    for (const auto seconds : { 5.2, 5.3, 5.4, 5.41, 5.42, 5.5, 5.8 })
        events.changes.push_back ({ at (seconds), [patches, which = ++load % 2] (PluginProcessor& p)
                                    { p.getPatchManager().applyPatch ((*patches)[(size_t) which], {}); } });

    for (const auto note : { 50, 57, 62, 65 })
        events.midi.addEvent (juce::MidiMessage::noteOff (1, note), at (6.0));
}

const Case patchCases[] {
    // The slots' sources hear of what a patch changes and nothing else; the
    // new lines reach every voice's LFO, sounding or not.
    { "PatchesLoadUnderAHeldChord", loadPatchesUnderAChord },
};

INSTANTIATE_TEST_SUITE_P (PatchChanges, ModulationIdle, ::testing::ValuesIn (patchCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

INSTANTIATE_TEST_SUITE_P (Cases, ModulationIdle, ::testing::ValuesIn (cases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace

namespace
{
/** A processor with every source mapped, in blocks of one control chunk:
    key 60 is played with channel pressure, then a patch is taken. */
class ModulationIdlePatchChange : public ::testing::Test
{
protected:
    static constexpr int block = 32;

    void SetUp() override
    {
        setEverySourceMapped (harness.processor().getParameters());
        harness.prepare (rate, block);
    }

    Modulation::Slot& pressureSlot() { return harness.processor().getModulators().getSlot (Modulation::PressureSlot); }

    /** Key 60 down from the start, each pressure (0-127) from its time in
        seconds, the key let go at releaseAt unless it is negative; seconds
        in all. */
    void play (std::initializer_list<std::pair<double, int>> pressures, double releaseAt, double seconds)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

        for (const auto& [time, pressure] : pressures)
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, pressure), at (time));

        if (releaseAt >= 0.0)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), at (releaseAt));

        harness.render (at (seconds), midi);
    }

    /** The block that takes the patch. */
    void takePatch()
    {
        auto& processor = harness.processor();
        processor.getPatchManager().applyPatch (patchOf (processor), {});
        harness.render (block);
    }

    ProcessorHarness harness;
};

/** The block that takes a patch sets every voice's pressure to 0. Where it
    was 0 already, that changes nothing a pressure pass would render, so a
    resting pressure slot must stay at rest through it instead of rendering
    all 16 voices again in the next pass. */
TEST_F (ModulationIdlePatchChange, APatchTakenWhileNothingSoundsLeavesTheRestingPressureSlotAtRest)
{
    play ({ { 0.05, 70 }, { 0.2, 0 } }, 0.3, 3.0);
    ASSERT_TRUE (pressureSlot().isResting());

    takePatch();
    harness.render (block); // the pass after it

    EXPECT_TRUE (pressureSlot().isResting());
}

/** A key held with pressure through a patch change is taken by the new patch
    as a note struck there: with no pressure until the player presses again,
    on every voice, the old patch's fading ones included. */
TEST_F (ModulationIdlePatchChange, APatchTakenUnderPressureStartsEveryVoiceWithout)
{
    play ({ { 0.05, 110 } }, -1.0, 0.5);

    const auto targetOf = [this] (int voice)
    { return static_cast<const Modulation::Pressure*> (pressureSlot().getSource (voice))->getTarget(); };
    const auto released = pressureSlot().getTransform().lookup (0.0f);

    bool pressed = false;

    for (int voice = 0; voice < Modulation::Slot::numVoices; ++voice)
        pressed = pressed || targetOf (voice) != released;

    ASSERT_TRUE (pressed) << "the held key's voice must be pressed before the change";

    takePatch();

    for (int voice = 0; voice < Modulation::Slot::numVoices; ++voice)
        EXPECT_EQ (targetOf (voice), released) << "voice " << voice;
}
} // namespace
