/*
 * Checks that a lock setting freezes one section's parameters against host changes and patch
 * applies, and that switching it off frees them again. The fixture tests share one processor and
 * work on its live settings: they set a lock property, try to move parameters, and read back their
 * values or their locked flags. Since that processor carries its state from test to test, SetUp
 * clears the four locks and then restores the defaults. The last test builds a processor of its
 * own and reaches the lock through a restored host state instead.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIDLists.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "utilities/bv_ProcessorParameter.h"

using yev::test::ProcessorHarness;
namespace ids = ParameterIDs;

namespace
{
class LockGroups : public yev::test::SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        // The locks must go before the reset below. A locked parameter ignores
        // setValueNotifyingHost, so one left locked by the previous test would keep its old value.
        for (const auto& key : { StateIDs::arpLock, StateIDs::colourLock, StateIDs::timeLock, StateIDs::spaceLock })
            settings().setProperty (key, false);

        // Every test starts from the defaults.
        for (auto* p : state().processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
    }

    static InstanceSettings& settings() { return harness->processor().getInstanceSettings(); }
    static plugin::Parameters& parameters() { return harness->processor().getParameters(); }
    static juce::AudioProcessorValueTreeState& state() { return parameters().getValueTreeState(); }

    static juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // The lock belongs to brenvo::ProcessorParameterBase and not to the JUCE type, hence the cast.
    // A parameter of another kind fails the test and counts as unlocked.
    static bool isLocked (const juce::String& id)
    {
        auto* lockable = dynamic_cast<brenvo::ProcessorParameterBase*> (&parameter (id));
        EXPECT_NE (lockable, nullptr) << id;
        return lockable != nullptr && lockable->isLocked();
    }

    /** A normalised value well away from the parameter's default. */
    static float awayFromDefault (const juce::String& id)
    {
        auto& p = parameter (id);
        // A default of 0.2 gives 0.9 and one of 0.5 gives 0.1. The trip to the plain range and
        // back snaps the result to a value the parameter can hold, so a two-step switch gives 1
        // and not 0.9, and getValue() can be compared with it later.
        return p.convertTo0to1 (p.convertFrom0to1 (p.getDefaultValue() < 0.5f ? 0.9f : 0.1f));
    }
};
} // namespace

TEST_F (LockGroups, ALockedSectionKeepsItsValuesThroughAPatchApply)
{
    const auto patch = parameters().createPatchState();  // every parameter at its default

    const auto timeIDs = ParameterIDLists::getTimeIDs();
    const auto colourIDs = ParameterIDLists::getColourIDs();
    // The exact count keeps the loops below from passing on an empty or shortened list, and
    // timeIDs[0] needs at least one entry.
    ASSERT_EQ (timeIDs.size(), 23);

    // Three kinds move together: the section to be locked, a section that stays free, and one
    // parameter outside both.
    juce::StringArray moved (timeIDs);
    moved.addArray (colourIDs);
    moved.add (ids::masterVolume);

    for (const auto& id : moved)
        parameter (id).setValueNotifyingHost (awayFromDefault (id));

    // The lock goes on only after the values have moved, as it would refuse the moves themselves.
    // The patch holds defaults, so a kept value and an overwritten one are easy to tell apart.
    settings().setProperty (StateIDs::timeLock, true);
    parameters().applyPatchState (patch);

    for (const auto& id : timeIDs)
        EXPECT_FLOAT_EQ (parameter (id).getValue(), awayFromDefault (id)) << id << " is locked";

    for (const auto& id : colourIDs)
        EXPECT_FLOAT_EQ (parameter (id).getValue(), parameter (id).getDefaultValue()) << id << " is free";

    EXPECT_FLOAT_EQ (parameter (ids::masterVolume).getValue(), parameter (ids::masterVolume).getDefaultValue());

    // Other changes are ignored too, until the lock goes.
    parameter (timeIDs[0]).setValueNotifyingHost (parameter (timeIDs[0]).getDefaultValue());
    EXPECT_FLOAT_EQ (parameter (timeIDs[0]).getValue(), awayFromDefault (timeIDs[0]));

    // The patch has to be applied a second time: it is this apply, with the lock gone, that must
    // bring the section to its defaults.
    settings().setProperty (StateIDs::timeLock, false);
    parameters().applyPatchState (patch);

    for (const auto& id : timeIDs)
        EXPECT_FLOAT_EQ (parameter (id).getValue(), parameter (id).getDefaultValue()) << id << " after unlocking";
}

TEST_F (LockGroups, TheArpeggiatorLockLeavesTheScaleFreeAndMarksItsState)
{
    auto& arpState = harness->processor().getArpeggiatorState();

    settings().setProperty (StateIDs::arpLock, true);

    for (const auto& id : ParameterIDLists::getArpIDs())
        EXPECT_TRUE (isLocked (id)) << id;

    // The scale is not in getArpIDs(), so the lock must pass it by. The lock is also mirrored as a
    // property on the arpeggiator's state, which is checked next and again after unlocking.
    EXPECT_FALSE (isLocked (ids::arpScale));
    EXPECT_TRUE ((bool) arpState.getProperty ("isLocked"));

    // Taken with the lock already on and the scale still at its default, so applying it must undo
    // the move on the next line.
    const auto patch = parameters().createPatchState();
    parameter (ids::arpScale).setValueNotifyingHost (awayFromDefault (ids::arpScale));
    parameters().applyPatchState (patch);
    EXPECT_FLOAT_EQ (parameter (ids::arpScale).getValue(), parameter (ids::arpScale).getDefaultValue())
        << "the scale follows the patch";

    settings().setProperty (StateIDs::arpLock, false);

    for (const auto& id : ParameterIDLists::getArpIDs())
        EXPECT_FALSE (isLocked (id)) << id;

    EXPECT_FALSE ((bool) arpState.getProperty ("isLocked"));
}

TEST_F (LockGroups, EachGroupLocksOnlyItsSectionAndUnlocksAllAtOnce)
{
    struct Group
    {
        juce::Identifier key;
        juce::StringArray ids;
    };

    const Group groups[] = {
        { StateIDs::colourLock, ParameterIDLists::getColourIDs() },
        { StateIDs::timeLock, ParameterIDLists::getTimeIDs() },
        { StateIDs::spaceLock, ParameterIDLists::getSpaceIDs() },
    };

    EXPECT_EQ (groups[0].ids.size(), 10);

    for (const auto& group : groups)
    {
        settings().setProperty (group.key, true);

        // Each lock is checked against all three lists. With colourLock on, the colour IDs must be
        // locked and the time and space IDs free; an ID that stood in two lists would fail here.
        for (const auto& other : groups)
            for (const auto& id : other.ids)
                EXPECT_EQ (isLocked (id), other.key == group.key) << group.key.toString() << ": " << id;

        EXPECT_FALSE (isLocked (ids::masterVolume));

        settings().setProperty (group.key, false);

        for (const auto& id : group.ids)
            EXPECT_FALSE (isLocked (id)) << group.key.toString() << " released " << id;
    }
}

TEST (LockGroupsStart, ANewProcessorLocksNothingUntilASettingChanges)
{
    ProcessorHarness harness;
    auto& processor = harness.processor();

    // A restored host state with a lock set takes effect through the
    // property change it makes.
    auto state = juce::ValueTree (StateIDs::state);
    // The copy leaves the live settings alone, so setting the lock in it must not lock anything
    // yet. The loop below checks this before the state is restored.
    auto stored = processor.getInstanceSettings().getTree().createCopy();
    stored.setProperty (StateIDs::spaceLock, true, nullptr);
    state.appendChild (stored, nullptr);

    for (const auto& id : ParameterIDLists::getSpaceIDs())
    {
        auto* lockable = dynamic_cast<brenvo::ProcessorParameterBase*> (
            processor.getParameters().getValueTreeState().getParameter (id));
        ASSERT_NE (lockable, nullptr);
        EXPECT_FALSE (lockable->isLocked()) << id;
    }

    if (auto xml = state.createXml())
    {
        juce::MemoryBlock data;
        // The state takes the binary form that JUCE processors exchange with a host, so the lock
        // arrives by the same entry point as a saved session.
        juce::AudioProcessor::copyXmlToBinary (*xml, data);
        processor.setStateInformation (data.getData(), (int) data.getSize());
    }

    for (const auto& id : ParameterIDLists::getSpaceIDs())
        EXPECT_TRUE (dynamic_cast<brenvo::ProcessorParameterBase*> (
                         processor.getParameters().getValueTreeState().getParameter (id))
                         ->isLocked())
            << id;
}
