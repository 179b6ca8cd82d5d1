#include <gtest/gtest.h>

#include <cmath>

#include "HostTestSupport.h"
#include "support/AudioMeasure.h"

/*  Controllers the way a VST3 host sends them. VST3 carries no controller
    events: the host asks the plug-in's controller which parameter stands
    for each controller of each channel and sends parameter changes, which
    the plug-in turns back into MIDI. The framework's host does exactly that
    with the MIDI given to it, so these tests pass plain MIDI in and listen
    to what comes out. A change reaches the plug-in at the start of the host
    block that carries it, so controllers are sent at block starts. */

using namespace yev::test::host;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

class HostControllers : public RealHostSuite
{
protected:
    static void SetUpTestSuite()
    {
        RealHostSuite::SetUpTestSuite();
        writeSineArchive (*folders);
    }

    void SetUp() override
    {
        RealHostSuite::SetUp();
        if (HasFatalFailure())
            return;

        instance = createInstance (*description, rate, block);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, block);
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    juce::AudioBuffer<float> play (int numSamples, std::initializer_list<juce::MidiMessage> atStart = {})
    {
        juce::MidiBuffer midi;
        for (const auto& message : atStart)
            midi.addEvent (message, 0);
        return render (*instance, numSamples, midi);
    }

    void set (const juce::String& name, float normalisedValue)
    {
        for (auto* parameter : productParameters (*instance))
        {
            if (parameter->getName (64) == name)
            {
                parameter->setValueNotifyingHost (normalisedValue);
                return;
            }
        }

        ADD_FAILURE() << "no parameter " << name;
    }

    /** Restores a state in which "Osc A Gain" stands at `value` and the
        modulation source `slotId` moves it by `amount`. */
    void routeToOscAGain (int slotId, double value, double amount)
    {
        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        auto state = pluginStateOf (saved);
        ASSERT_NE (state, nullptr);
        auto* parameterData = state->getChildByName ("parameter_data");
        ASSERT_NE (parameterData, nullptr);
        auto* gain = parameterData->getChildByAttribute ("id", "Osc A Gain");
        ASSERT_NE (gain, nullptr);
        gain->setAttribute ("value", value);
        gain->deleteAllChildElements();
        auto* mapping = gain->createNewChildElement ("MODULATION")->createNewChildElement ("MAPPING");
        mapping->setAttribute ("source_id", slotId);
        mapping->setAttribute ("source_amount", amount);

        const auto routed = hostStateFor (*state);
        instance->setStateInformation (routed.getData(), (int) routed.getSize());
    }

    static double pitch (const juce::AudioBuffer<float>& out, int start)
    {
        return yev::test::frequencyByZeroCrossings (out.getReadPointer (0, start), out.getNumSamples() - start, rate);
    }

    static float level (const juce::AudioBuffer<float>& out, int start, int n)
    {
        return yev::test::rms (out.getReadPointer (0, start), n);
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};

using juce::MidiMessage;
} // namespace

TEST_F (HostControllers, AFullBendUpRaisesTheNoteByTheBendRangeOnAnyChannel)
{
    // The bend range is 2 semitones; without MPE a bend on any channel
    // bends every voice, so each channel's mapping is heard.
    for (const int channel : { 1, 2, 16 })
    {
        SCOPED_TRACE (channel);

        const auto plain = play (24 * block, { MidiMessage::noteOn (1, 69, 0.8f) });
        const auto bent = play (48 * block, { MidiMessage::pitchWheel (channel, 16383) });
        const auto back = play (48 * block, { MidiMessage::pitchWheel (channel, 8192) });

        const auto f0 = pitch (plain, 10 * block);
        const auto f1 = pitch (bent, 10 * block);
        EXPECT_NEAR (f0, 440.0, 0.3);
        EXPECT_NEAR (1200.0 * std::log2 (f1 / f0), 200.0, 1.0) << f0 << " Hz bent to " << f1 << " Hz";
        EXPECT_NEAR (pitch (back, 10 * block), f0, 0.3);

        play (16 * block, { MidiMessage::noteOff (1, 69) });
    }
}

TEST_F (HostControllers, TheSustainPedalHoldsANoteAfterItsReleaseUntilThePedalGoesUp)
{
    play (8 * block, { MidiMessage::noteOn (1, 60, 0.8f), MidiMessage::controllerEvent (1, 64, 127) });
    const auto held = play (48 * block, { MidiMessage::noteOff (1, 60) });
    EXPECT_GT (level (held, 40 * block, 8 * block), 0.01f) << "the note sounds on after its key is up";

    const auto released = play (48 * block, { MidiMessage::controllerEvent (1, 64, 0) });
    EXPECT_TRUE (yev::test::isSilent (released.getReadPointer (0, 24 * block), 24 * block, 1.0e-5f))
        << "pedal up releases it";
}

TEST_F (HostControllers, TheModWheelChangesTheSoundWhereThePatchRoutesIt)
{
    // The patch routes the mod wheel to Osc A's level, which is 0 itself.
    routeToOscAGain (0, 0.0, 1.0);

    const auto wheelDown = play (24 * block, { MidiMessage::controllerEvent (1, 1, 0), MidiMessage::noteOn (1, 69, 0.8f) });
    const auto wheelUp = play (24 * block, { MidiMessage::controllerEvent (1, 1, 127) });

    // Down, only what Osc A does not make is left; up, Osc A sounds.
    const auto down = level (wheelDown, 12 * block, 12 * block);
    const auto up = level (wheelUp, 12 * block, 12 * block);
    EXPECT_GT (up, 0.01f);
    EXPECT_GT (up, 20.0f * down);

    play (16 * block, { MidiMessage::noteOff (1, 69) });
}

TEST_F (HostControllers, PanicControllersSilenceAHeldChordWithTheArpeggiatorOnWithinTenMilliseconds)
{
    // The gate envelope (3 ms release) makes the release of all-notes-off
    // short enough to end inside the window.
    set ("Arp Bypass", 1.0f);
    set ("Vca Mode", 1.0f);
    play (8 * block);

    const auto tenMs = (int) (0.01 * rate);

    for (const int controller : { 123, 120 })
    {
        SCOPED_TRACE (controller);

        const auto playing = play (64 * block, { MidiMessage::noteOn (1, 57, 0.8f), MidiMessage::noteOn (1, 61, 0.8f),
                                                 MidiMessage::noteOn (1, 64, 0.8f) });
        EXPECT_GT (yev::test::peak (playing.getReadPointer (0, 16 * block), 48 * block), 0.01f) << "the arpeggio plays";

        // The keys stay down: only the panic stops the arpeggio.
        const auto after = play (96 * block, { MidiMessage::controllerEvent (1, controller, 0) });
        EXPECT_TRUE (yev::test::isSilent (after.getReadPointer (0, tenMs), after.getNumSamples() - tenMs, 1.0e-5f));

        play (8 * block, { MidiMessage::noteOff (1, 57), MidiMessage::noteOff (1, 61), MidiMessage::noteOff (1, 64) });
    }
}

//==============================================================================
namespace
{
/** An instance with the per-user "mpe" switch as given, playing the sine
    archive with "Osc A Gain" under the pressure of each note. */
class HostMpe : public HostControllers,
                public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // A new instance reads the switch from the per-user properties.
        juce::ValueTree settings ("userSettings");
        settings.setProperty ("mpe", GetParam(), nullptr);
        ASSERT_TRUE (writeStoredUserSettings (*folders, settings));

        HostControllers::SetUp();
        if (HasFatalFailure())
            return;

        // Full pressure takes Osc A, the only sounding source, down to 0.
        routeToOscAGain (4, 1.0, -1.0);
    }

    /** Pitch and level of the component near hz over the last half of the render. */
    static std::pair<double, double> toneNear (const juce::AudioBuffer<float>& out, double hz)
    {
        const auto n = out.getNumSamples() / 2;
        return yev::test::host::toneNear (out.getReadPointer (0, n), n, hz, rate, 150.0);
    }
};
} // namespace

TEST_P (HostMpe, BendAndPressureOnAMemberChannelMoveOnlyTheirNoteInMpeWithoutABendMovesEveryNote)
{
    const bool mpe = GetParam();
    const auto low = noteHz (57), high = noteHz (64);

    // One note on each of two member channels, then a bend of +1 semitone
    // (of the 48 an MPE note bends) or +2 (the whole "Pitch Bend Range")
    // on the first one's channel, and full pressure on the second's.
    play (8 * block, { MidiMessage::noteOn (2, 57, 0.8f), MidiMessage::noteOn (3, 64, 0.8f) });
    const auto before = play (32 * block);
    const auto bent = play (32 * block, { MidiMessage::pitchWheel (2, mpe ? 8192 + 171 : 16383) });

    const auto bendCents = [&] (double hz) { return yev::test::centsBetween (toneNear (bent, hz * std::pow (2.0, (mpe ? 1.0 : 2.0) / 12.0)).first, toneNear (before, hz).first); };
    const auto lowBend = bendCents (low), highBend = bendCents (high);

    EXPECT_NEAR (lowBend, mpe ? 100.0 : 200.0, 5.0);
    EXPECT_NEAR (highBend, mpe ? 0.0 : 200.0, mpe ? 1.0 : 5.0);

    play (16 * block, { MidiMessage::pitchWheel (2, 8192) });

    if (mpe)
    {
        const auto unpressed = play (32 * block);
        const auto pressed = play (48 * block, { MidiMessage::channelPressureChange (3, 127) });

        EXPECT_LT (toneNear (pressed, high).second / toneNear (unpressed, high).second, 0.1) << "the pressed note goes quiet";
        EXPECT_NEAR (toneNear (pressed, low).second / toneNear (unpressed, low).second, 1.0, 0.05)
            << "the other note does not hear the pressure";
    }

    play (16 * block, { MidiMessage::channelPressureChange (3, 0), MidiMessage::noteOff (2, 57), MidiMessage::noteOff (3, 64) });
}

INSTANTIATE_TEST_SUITE_P (MpeOnAndOff, HostMpe, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? "MpeOn" : "MpeOff"; });
