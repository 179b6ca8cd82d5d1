/*
 * Checks plugin::Modulators, 17 slots that hold sources of several kinds for 16 voices and render
 * one chosen kind at a time. Most tests use a fixture that prepares it for 48 kHz and 64-sample
 * blocks. Notes and controllers go in through its entry points, a block is rendered, and the
 * result is read by slot, voice and sample, or straight from one source. Other tests save slots to
 * a ValueTree, alter it and load it again, or change the settings tree and tempo provider that the
 * modulators share with their owner.
 */
#include <gtest/gtest.h>

#include <array>

#include "modulation/ADSR.h"
#include "modulation/ModulatorIDs.h"
#include "modulation/Modulators.h"
#include "modulation/StreamSource.h"
#include "modulation/TimeInfoProvider.h"
#include "modulation/TransformedSources.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/Parameters.h"
#include "processor/StateIDs.h"
#include "support/BareProcessor.h"

namespace
{
using namespace Modulation;

// Indexed by slot id: slots 6 to 8 start as kind 7 and slots 9 to 11 as kind 8, so from slot 6 on
// the id and the kind differ. Kinds 6 and 10 are no slot's default.
constexpr std::array<int, 17> defaultKinds { 0, 1, 2, 3, 4, 5, 7, 7, 7, 8, 8, 8, 9, 11, 12, 13, 14 };

class ModulatorsFixture : public ::testing::Test
{
protected:
    // The members are already built when this body runs. The 64 samples match what renderBlock()
    // covers, so the last readable sample index is 63.
    ModulatorsFixture() { modulators.prepare (48000.0, 64); }

    void renderBlock()
    {
        // The block is rendered in two passes, so the second one starts at a non-zero offset and
        // has to continue where the first stopped.
        modulators.process (0, 32);
        modulators.process (32, 32);
    }

    template <typename SourceType>
    SourceType& source (int slotId, int kind, int voice)
    {
        // The cast is unchecked: SourceType has to be the class that belongs to kind. The source
        // comes from the list of that kind, whether or not the slot currently renders it. Kind 6
        // has an empty list and must not be asked for.
        return *static_cast<SourceType*> (modulators.getSlot (slotId).getSourceList (kind)[voice]);
    }

    // Both this and settings are handed to the modulators' constructor, so they must be declared
    // first. Destruction runs in reverse, which keeps the provider alive while the sources take
    // themselves off its listener list.
    TimeInfoProvider timeInfo { false };
    // A ValueTree is a handle to shared data, so a property a test sets here later is seen by the
    // modulators too.
    juce::ValueTree settings { StateIDs::userSettings };
    plugin::Modulators modulators { timeInfo, settings };
};

TEST_F (ModulatorsFixture, SlotsStartWithTheirDefaultKindsAndHoldEveryKindPerVoice)
{
    for (int id = 0; id < 17; ++id)
    {
        auto& slot = modulators.getSlot (id);
        EXPECT_EQ (slot.getId(), id);
        EXPECT_EQ (slot.getSourceType(), defaultKinds[(size_t) id]) << id;
        EXPECT_EQ (slot.getDefaultSourceType(), defaultKinds[(size_t) id]) << id;

        for (int kind = 0; kind < 15; ++kind)
        {
            const auto& list = slot.getSourceList (kind);
            // Kind 6 has no sources in any slot; the other 14 kinds have one per voice, even in
            // slots that render something else.
            ASSERT_EQ (list.size(), kind == 6 ? 0 : 16) << id << " " << kind;

            for (auto* s : list)
                EXPECT_EQ (s->getType(), kind);
        }
    }

    // The amp envelope is available while EnvASlot renders the envelope kind. Once the slot is
    // switched to an LFO the call returns null, so callers have to check the pointer.
    EXPECT_NE (modulators.getAmpEnvelope (3), nullptr);
    modulators.getSlot (EnvASlot).setSourceType (lfoKind);
    EXPECT_EQ (modulators.getAmpEnvelope (3), nullptr);
}

TEST (ModulatorsTempo, TempoAwareSourcesAreRegisteredOnceAndLeaveWithTheirSlots)
{
    TimeInfoProvider timeInfo { false };
    juce::ValueTree settings { StateIDs::userSettings };

    {
        // The inner scope ends the modulators' life before the provider's, so the listener count
        // can still be read afterwards.
        plugin::Modulators modulators { timeInfo, settings };

        for (int id = 0; id < 17; ++id)
            for (auto* s : modulators.getSlot (id).getSourceList (envelopeKind))
                EXPECT_EQ (static_cast<ADSR*> (s)->registrationCount, 1) << id;

        // 17 slots with 16 envelopes each make 272 listeners. The test asks for at least that
        // many, which leaves room for tempo-aware sources of other kinds.
        EXPECT_GE (timeInfo.getNumListeners(), 17 * 16);

        // A registered envelope hears the provider's tempo.
        timeInfo.setBpm (90.0f, juce::sendNotificationSync);
        // The synchronous notification has run its callbacks before setBpm() returns, so the
        // cached tempo can be read without waiting.
        auto* env = modulators.getAmpEnvelope (0);
        EXPECT_EQ (env->cachedTime.load().bpm, 90.0f);
    }

    // A listener left behind here would be a dangling pointer for the next tempo change.
    EXPECT_EQ (timeInfo.getNumListeners(), 0);
}

TEST_F (ModulatorsFixture, DefaultTreeDescribesEverySlot)
{
    const auto tree = modulators.toValueTree();
    ASSERT_TRUE (tree.hasType (StateIDs::modulators));
    ASSERT_EQ (tree.getNumChildren(), 17);

    // Each slot tree has a fixed child order that the tests below index by number: 0 is the line,
    // 1 the transform with its curve, 2 the key tracking centre and 3 the pressure rise and fall.
    for (int id = 0; id < 17; ++id)
    {
        const auto slot = tree.getChild (id);
        EXPECT_TRUE (slot.hasType (ModulatorIDs::slot));
        EXPECT_EQ ((int) slot.getProperty (ModulatorIDs::id), id);
        EXPECT_EQ ((int) slot.getProperty (ModulatorIDs::type), defaultKinds[(size_t) id]);
        ASSERT_EQ (slot.getNumChildren(), 4);
        EXPECT_TRUE (slot.getChild (0).hasType (LineGeneratorIDs::lineGenerator));
        EXPECT_TRUE (slot.getChild (1).hasType (ModulatorIDs::transform));
        // The curve's children are its points: four in the key tracking slot, two in the others.
        EXPECT_EQ (slot.getChild (1).getChild (0).getNumChildren(), id == KeytrackSlot ? 4 : 2);
        EXPECT_EQ ((double) slot.getChild (2).getProperty (ModulatorIDs::centre), 60.0);
        // A float 0.01 widened to double is off by about 2.2e-10, so the comparison needs a
        // tolerance.
        EXPECT_NEAR ((double) slot.getChild (3).getProperty (ModulatorIDs::rise), 0.01, 1.0e-9);
        EXPECT_NEAR ((double) slot.getChild (3).getProperty (ModulatorIDs::fall), 0.01, 1.0e-9);
    }
}

TEST_F (ModulatorsFixture, TreeRoundTripRestoresEveryPart)
{
    // One change for every part a slot stores, so the saved tree differs from a default one and a
    // part left out of saving or loading shows up below.
    modulators.getSlot (EnvBSlot).setSourceType (lfoKind);
    modulators.getSlot (LfoASlot).getLine().setRamp();
    modulators.getSlot (VelocitySlot).getTransform().getCurve().setLinearWithMidpoint();
    modulators.getKeytrackTree().setProperty (ModulatorIDs::centre, 48.0, nullptr);
    // 0.25 and 1.5 have exact binary forms, so they survive the trip through the tree unchanged
    // and can be compared with ==.
    modulators.getSlot (PressureSlot).getPressureParameters().rise.store (0.25f);
    modulators.getSlot (PressureSlot).getPressureParameters().fall.store (1.5f);

    const auto saved = modulators.toValueTree();

    // The second instance gets its own provider and settings, so the saved tree is the one thing
    // that carries state across.
    TimeInfoProvider otherTime { false };
    juce::ValueTree otherSettings { StateIDs::userSettings };
    plugin::Modulators other { otherTime, otherSettings };
    other.fromValueTree (saved);

    // isEquivalentTo() compares types, properties and children all the way down, so this covers
    // all 17 slots at once.
    EXPECT_TRUE (other.toValueTree().isEquivalentTo (saved));
    EXPECT_EQ (other.getSlot (EnvBSlot).getSourceType(), lfoKind);
    EXPECT_EQ (other.getSlot (PressureSlot).getPressureParameters().rise.load(), 0.25f);

    // The key tracking sources follow the loaded centre.
    auto& keytrack = *static_cast<Keytrack*> (other.getSlot (KeytrackSlot).getSourceList (keytrackKind)[0]);
    EXPECT_EQ (keytrack.getCentre(), 48.0f);
}

TEST_F (ModulatorsFixture, AnInvalidOrShortTreeLeavesTheSlotsItDoesNotReach)
{
    // A non-default kind makes both checks meaningful: a load that reset the slots to their
    // defaults would lose it.
    modulators.getSlot (EnvCSlot).setSourceType (lfoKind);
    const auto before = modulators.toValueTree();

    // An invalid tree must change nothing, rather than being read as a set of empty slots.
    modulators.fromValueTree ({});
    EXPECT_TRUE (modulators.toValueTree().isEquivalentTo (before));

    TimeInfoProvider otherTime { false };
    juce::ValueTree otherSettings { StateIDs::userSettings };
    plugin::Modulators other { otherTime, otherSettings };

    juce::ValueTree shortTree (StateIDs::modulators);
    for (int i = 0; i < 3; ++i)
        shortTree.appendChild (other.getSlot (i).toValueTree(), nullptr);
    // getChild() returns a handle to the same node, so this edits shortTree itself. The new kind
    // proves that the slots the tree does contain are loaded.
    shortTree.getChild (2).setProperty (ModulatorIDs::type, 4, nullptr);

    modulators.fromValueTree (shortTree);
    EXPECT_EQ (modulators.getSlot (2).getSourceType(), 4);
    // The tree ends at index 2, so this slot lies beyond it and keeps the LFO chosen above.
    EXPECT_EQ (modulators.getSlot (EnvCSlot).getSourceType(), lfoKind);
}

TEST_F (ModulatorsFixture, StoredSlotsWithoutCentreOrPressureLoadTheirFallbacks)
{
    auto& slot = modulators.getSlot (KeytrackSlot);
    // Moves the rise off its 0.01 fallback, so the load has something to put back.
    slot.getPressureParameters().rise.store (0.7f);

    auto stored = slot.toValueTree();
    // The centre goes as a single property but the pressure part as a whole child. It is the last
    // child, so removing it does not shift the indices of the others.
    stored.getChild (2).removeProperty (ModulatorIDs::centre, nullptr);
    stored.removeChild (3, nullptr);

    // Starts at -1 so that a callback that never came is not mistaken for a reported rise.
    struct Heard : Pressure::Parameters::Listener
    {
        void pressureParametersChanged (float r, float) override { rise = r; }
        float rise = -1.0f;
    } heard;

    slot.getPressureParameters().addListener (&heard);
    slot.fromValueTree (stored);
    // The listener is a local of this test while the slot lives in the fixture, so it has to be
    // taken off before it goes out of scope.
    slot.getPressureParameters().removeListener (&heard);

    EXPECT_EQ (heard.rise, 0.01f);
    EXPECT_EQ (slot.getPressureParameters().fall.load(), 0.01f);
    // The fallback is used for rendering but not written into the tree: a missing centre stays
    // missing and reads as 0 below.
    EXPECT_FALSE (slot.getKeytrackTree().hasProperty (ModulatorIDs::centre));

    modulators.noteStarted (0, 60, 1.0f);
    auto& keytrack = *static_cast<Keytrack*> (slot.getSource (0));
    EXPECT_EQ (keytrack.getCentre(), 0.0f);
    // The value grows with the distance from the centre. Note 72 with centre 60 is 12 keys and
    // gives about 0.189 in a later test; note 60 with centre 0 is 60 keys, five times as far, and
    // gives about 0.946.
    EXPECT_NEAR (keytrack.getValue(), 0.946f, 1.0e-3f);
}

// A patch load applies every slot's tree; the block that takes the patch
// renders in full only the slots whose trees brought something new.
TEST_F (ModulatorsFixture, ATreeThatBringsWhatASlotHasLeavesItResting)
{
    // Whether the next pass leaves the slot's sources out.
    const auto restsAfter = [this] (int slotId)
    {
        // The first pass takes up whatever the load changed, so the flag is read after it. The
        // second pass completes the block, and the next call can start at sample 0 again.
        modulators.process (0, 32);
        const auto resting = modulators.getSlot (slotId).isResting();
        modulators.process (32, 32);
        return resting;
    };

    // Lets the slots take their initial state and settle before their resting flag is looked at.
    renderBlock();
    renderBlock();

    // Establishes the starting point: a slot that did not rest even before the load could say
    // nothing about the load.
    for (int slotId : { ModWheelSlot, KeytrackSlot, PressureSlot, EnvBSlot, OscPadXSlot })
        ASSERT_TRUE (restsAfter (slotId)) << slotId;

    modulators.fromValueTree (modulators.toValueTree());

    for (int slotId : { ModWheelSlot, KeytrackSlot, PressureSlot, EnvBSlot, OscPadXSlot })
        EXPECT_TRUE (restsAfter (slotId)) << slotId;

    // A new centre, curve or rise is something its sources have to take.
    auto& keytrack = modulators.getSlot (KeytrackSlot);
    // toValueTree() gives the slot's present state, so each reload below differs from what the
    // slot holds in exactly one value, here centre 50 in place of 60.
    auto stored = keytrack.toValueTree();
    stored.getChild (2).setProperty (ModulatorIDs::centre, 50.0, nullptr);
    keytrack.fromValueTree (stored);
    EXPECT_FALSE (restsAfter (KeytrackSlot));

    auto& pressure = modulators.getSlot (PressureSlot);
    stored = pressure.toValueTree();
    stored.getChild (3).setProperty (ModulatorIDs::rise, 0.2, nullptr);
    pressure.fromValueTree (stored);
    EXPECT_FALSE (restsAfter (PressureSlot));

    auto& modWheel = modulators.getSlot (ModWheelSlot);
    stored = modWheel.toValueTree();
    // Transform, then curve, then first point: moving one point's y has to be enough to wake the
    // slot.
    stored.getChild (1).getChild (0).getChild (0).setProperty ("y", 0.3, nullptr);
    modWheel.fromValueTree (stored);
    EXPECT_FALSE (restsAfter (ModWheelSlot));
}

TEST_F (ModulatorsFixture, AnUnrenderableKindInATreeKeepsTheCurrentKind)
{
    auto& slot = modulators.getSlot (LfoBSlot);

    // Kind 6 has no sources, 15 and -1 lie outside the 0 to 14 range, and 10 has sources but still
    // cannot be chosen by a stored tree. In each case the slot stays an LFO.
    for (int kind : { 6, 10, 15, -1 })
    {
        auto stored = slot.toValueTree();
        stored.setProperty (ModulatorIDs::type, kind, nullptr);
        slot.fromValueTree (stored);
        EXPECT_EQ (slot.getSourceType(), lfoKind) << kind;
    }
}

TEST_F (ModulatorsFixture, NoteStartSetsNoteSourcesAndTheDisplayVoice)
{
    modulators.noteStarted (5, 72, 0.75f);
    renderBlock();

    // Every slot's display follows the voice of the latest note, including slots that take nothing
    // from the note itself.
    for (int id = 0; id < 17; ++id)
        EXPECT_EQ (modulators.getSlot (id).getDisplayVoice(), 5) << id;

    auto& transform = modulators.getTransform (VelocitySlot);
    // The raw velocity passes through the slot's curve, so the expected value is looked up rather
    // than written as 0.75. Voice 4 had no note and must not pick up voice 5's.
    EXPECT_EQ (modulators.getSlot (VelocitySlot).getSourceValue (5, 40), transform.lookup (0.75f));
    EXPECT_EQ (modulators.getSlot (VelocitySlot).getSourceValue (4, 40), 0.0f);
    EXPECT_NEAR (modulators.getSlot (KeytrackSlot).getSourceValue (5, 0), 0.189f, 1.0e-3f);
    EXPECT_EQ (modulators.getSlot (ReleaseVelocitySlot).getSourceValue (5, 0), 0.0f);

    modulators.setReleaseVelocity (5, 0.5f);
    modulators.setTimbre (5, 0.25f);
    modulators.setModWheel (5, 1.0f);
    renderBlock();
    // The curve lookup lands slightly below a straight line: 0.5 x 2047/2048 = 0.4997559 and 0.25
    // x 2047/2048 = 0.2498779. Full input still gives exactly 1, as the mod wheel shows.
    EXPECT_FLOAT_EQ (modulators.getSlot (ReleaseVelocitySlot).getSourceValue (5, 0), 0.4997559f);
    EXPECT_FLOAT_EQ (modulators.getSlot (TimbreSlot).getSourceValue (5, 63), 0.2498779f);
    EXPECT_EQ (modulators.getSlot (ModWheelSlot).getSourceValue (5, 63), 1.0f);

    // Out-of-range voices and samples read 0 and are ignored by the entry points.
    modulators.noteStarted (16, 60, 1.0f);
    modulators.setModWheel (-1, 1.0f);
    EXPECT_EQ (modulators.getSlot (VelocitySlot).getSourceValue (16, 0), 0.0f);
    // With 64-sample blocks, 63 is the last index that holds a value.
    EXPECT_EQ (modulators.getSlot (VelocitySlot).getSourceValue (5, 64), 0.0f);
}

TEST_F (ModulatorsFixture, ControllerValuesOnlyReachSlotsRenderingTheirKind)
{
    modulators.getSlot (ModWheelSlot).setSourceType (macroKind);
    modulators.setModWheel (2, 1.0f);
    // Read from the unused source directly, since the slot's output would now be the macro's. The
    // controller value was not stored for later, so switching the kind back does not bring it
    // along.
    EXPECT_EQ (source<ModWheel> (ModWheelSlot, modWheelKind, 2).getValue(), 0.0f);

    // Velocity in a slot that renders it: slot 7 switched to kind 2.
    modulators.getSlot (EnvBSlot).setSourceType (velocityKind);
    modulators.noteStarted (2, 60, 1.0f);
    renderBlock();
    // Delivery goes by the kind a slot renders, not by its id, so an envelope slot turned into a
    // velocity slot hears the note too.
    EXPECT_EQ (modulators.getSlot (EnvBSlot).getSourceValue (2, 0), 1.0f);
}

TEST_F (ModulatorsFixture, DisplayRecordsTheDisplayVoice)
{
    // Velocity holds one level for the whole note, so the largest and smallest sample in a display
    // pair are both 1.
    modulators.getSlot (EnvBSlot).setSourceType (velocityKind);
    modulators.noteStarted (5, 60, 1.0f);

    for (int i = 0; i < 4; ++i)
        renderBlock(); // 256 samples: two pairs

    std::array<float, 2> maxima {}, minima {};
    modulators.getSlot (EnvBSlot).getDisplay().readSamples (maxima.data(), minima.data(), 2);
    EXPECT_EQ (maxima[1], 1.0f);
    EXPECT_EQ (minima[1], 1.0f);
}

TEST_F (ModulatorsFixture, ResetKeepsTheModWheelAndZeroesTheNoteSources)
{
    modulators.setModWheel (3, 0.5f);
    modulators.noteStarted (3, 100, 0.9f);
    modulators.setReleaseVelocity (3, 0.8f);
    modulators.setTimbre (3, 0.6f);

    modulators.resetTransformedSources (3);

    const auto& t = modulators.getTransform (VelocitySlot);
    // The wheel is a controller position, not part of the note, so it outlives the reset: 0.5
    // through the curve, as set above.
    EXPECT_FLOAT_EQ (source<ModWheel> (ModWheelSlot, modWheelKind, 3).getValue(), 0.4997559f);
    // Resetting sends input 0 through the curve instead of forcing the output to 0, so the
    // expectation follows the curve's first value. No render is needed before reading the source.
    EXPECT_EQ (source<Velocity> (VelocitySlot, velocityKind, 3).getValue(), t.lookup (0.0f));
    EXPECT_EQ (source<ReleaseVelocity> (ReleaseVelocitySlot, releaseVelocityKind, 3).getValue(), 0.0f);
    EXPECT_EQ (source<Timbre> (TimbreSlot, timbreKind, 3).getValue(), 0.0f);

    // Key tracking's input is the note number: input 0 is note 0.
    EXPECT_NEAR (source<Keytrack> (KeytrackSlot, keytrackKind, 3).getValue(), -0.947f, 1.0e-3f);
}

TEST_F (ModulatorsFixture, PressureFollowsTheSlotCurveAndTheMpeSwitch)
{
    modulators.setPressure (1, 0.5f);
    renderBlock();
    // With MPE off there is no smoothing, so the new pressure is there in full at the first
    // sample.
    EXPECT_FLOAT_EQ (modulators.getSlot (PressureSlot).getSourceValue (1, 0), 0.4997559f);

    auto allSmoothing = [this] (bool expected)
    {
        // Goes through the pressure sources of every slot and voice, since the switch has to reach
        // those that are not being rendered as well.
        for (int id = 0; id < 17; ++id)
            for (auto* s : modulators.getSlot (id).getSourceList (pressureKind))
                if (static_cast<Pressure*> (s)->isSmoothing() != expected)
                    return false;
        return true;
    };

    EXPECT_TRUE (allSmoothing (false));
    // The tree calls its listeners inside setProperty(), so the switch has taken effect by the
    // next line.
    settings.setProperty (StateIDs::mpe, true, nullptr);
    EXPECT_TRUE (allSmoothing (true));
    settings.setProperty (StateIDs::lightMode, true, nullptr);
    // A change to another settings property must leave the smoothing as it was.
    EXPECT_TRUE (allSmoothing (true));
    settings.setProperty (StateIDs::mpe, false, nullptr);
    EXPECT_TRUE (allSmoothing (false));
}

TEST_F (ModulatorsFixture, EnvelopeSlotsReactToNoteStartAndStop)
{
    auto* env = modulators.getAmpEnvelope (0);
    ASSERT_NE (env, nullptr);

    // Unbound streams: the generator keeps its own times (0.1 s each).
    modulators.noteStarted (0, 60, 1.0f);
    // The note start itself makes the envelope active, before anything is rendered.
    EXPECT_TRUE (env->isActive());
    renderBlock();
    EXPECT_GT (modulators.getSlot (EnvASlot).getSourceValue (0, 63), 0.0f);

    modulators.noteStopped (0, false);
    for (int i = 0; i < 2; ++i)
        renderBlock();
    // The false argument ends the note early: a 0.1 s release would last 4800 samples, or 75
    // blocks, yet the envelope is idle within two.
    EXPECT_FALSE (env->isActive());
}

TEST (ModulatorsStreams, LinkingBindsEnvelopeAndPadStreamsPerVoice)
{
    yev::test::BareProcessor processor;
    TimeInfoProvider timeInfo { false };
    juce::ValueTree settings { StateIDs::userSettings };
    plugin::Modulators modulators { timeInfo, settings };
    plugin::Parameters parameters { processor, modulators };

    // Both sides get the same sample rate and block size before the stream pointers are compared.
    modulators.prepare (48000.0, 64);
    parameters.prepareToPlay (48000.0f, 64);

    for (int slotId : { EnvASlot, EnvCSlot })
    {
        const auto ids = ParameterIDLists::getModulationSourceIDs (slotId, envelopeKind);
        ASSERT_EQ (ids.size(), 9);

        // The first and last voice stand for the range; an offset error in the voice index would
        // show at one of them.
        for (int voice : { 0, 15 })
        {
            auto& env = *static_cast<ADSR*> (modulators.getSlot (slotId).getSourceList (envelopeKind)[voice]);

            for (int j = 0; j < ids.size(); ++j)
            {
                // Checked on its own because two null pointers would also pass the comparison that
                // follows.
                EXPECT_NE (env.getStream ((size_t) j), nullptr);
                // The pointers themselves are compared: the envelope reads the very memory the
                // parameter exposes for that voice, in the order of the id list.
                EXPECT_EQ (env.getStream ((size_t) j), parameters.getVoiceStream (ids[j], voice)) << ids[j];
            }
        }
    }

    auto& axis = *static_cast<XYPadAxis*> (modulators.getSlot (FilterPadYSlot).getSourceList (filterPadYKind)[7]);
    EXPECT_EQ (axis.getStream (0), parameters.getVoiceStream ("Filter Pad Y", 7));

    // The macros are never bound.
    for (int id = 0; id < 17; ++id)
        EXPECT_EQ (static_cast<Macro*> (modulators.getSlot (id).getSourceList (macroKind)[0])->getStream (0), nullptr);
}
} // namespace
