/*
 * Checks how the tempo handler stores a tempo, tells its listeners and goes through saved state. A
 * tempo can come from a direct call, from a play head or from a state tree. Unless it is told at
 * once, it stays pending until an update with a play head delivers it, and most tests follow that
 * path by counting calls and reading the pending flag. One test adds and removes listeners while
 * notifications run, and the last one saves and loads through whole processors. Listeners are
 * taken off the handler before either of them is destroyed.
 */
#include <gtest/gtest.h>
#include "support/ListenerChurn.h"
#include "support/TestPlayHead.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "dsp/DawSyncHandler.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "support/TestFolders.h"

namespace
{
using plugin::dsp::DawSyncHandler;

using yev::test::TestPlayHead;

// Keeps the number of calls as well as the last tempo, so a repeated notification with the same
// value still shows. The fields are plain because the tests using it stay on one thread.
struct RecordingListener final : DawSyncHandler::Listener
{
    void tempoChanged (double tempo) override
    {
        ++calls;
        last = tempo;
    }

    int calls = 0;
    double last = 0.0;
};

//==============================================================================
TEST (DawSyncHandler, WithoutListenersATempoIsStoredAndNothingMarked)
{
    DawSyncHandler handler;
    EXPECT_EQ (handler.getTempo(), 120.0);

    // Each pass adds 1 to the default of 120, giving 121, 122 and 123. None of the three types
    // leaves anything pending, since there is nobody to tell.
    for (const auto type : { juce::sendNotificationSync, juce::dontSendNotification, juce::sendNotificationAsync })
    {
        handler.setTempo (handler.getTempo() + 1.0, type);
        EXPECT_FALSE (handler.isNotificationPending());
    }

    EXPECT_EQ (handler.getTempo(), 123.0);

    // A listener that arrives later starts from the stored tempo.
    RecordingListener listener;
    handler.addListener (&listener);
    EXPECT_EQ (listener.cachedTempo.load(), 123.0);
    EXPECT_EQ (listener.calls, 0);
    // Being added fills the cached tempo and counts the registration, but does not call
    // tempoChanged.
    EXPECT_EQ (listener.registrationCount, 1);

    TestPlayHead host;
    handler.updateFromPlayHead (&host);
    EXPECT_EQ (listener.calls, 0) << "nothing was waiting";

    // The listener is declared after the handler and so is destroyed first; it has to be off the
    // list by then.
    handler.removeListener (&listener);
    EXPECT_EQ (listener.registrationCount, 0);
}

// Two listeners show that a notification reaches the whole list and not just its first entry.
class DawSyncNotification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        handler.addListener (&first);
        handler.addListener (&second);
    }

    void TearDown() override
    {
        handler.removeListener (&second);
        handler.removeListener (&first);
    }

    DawSyncHandler handler;
    RecordingListener first, second;
};

TEST_F (DawSyncNotification, SyncTellsAtOnceOthersWaitForAPlayHead)
{
    handler.setTempo (98.5, juce::sendNotificationSync);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.last, 98.5);
    EXPECT_FALSE (handler.isNotificationPending());

    // With listeners present this type only puts the news off: nobody is called now, but the tempo
    // is marked as pending.
    handler.setTempo (99.0, juce::dontSendNotification);
    EXPECT_EQ (first.calls, 1);
    EXPECT_TRUE (handler.isNotificationPending());

    handler.updateFromPlayHead (nullptr);
    EXPECT_EQ (first.calls, 1) << "no play head, no news";
    EXPECT_TRUE (handler.isNotificationPending());

    TestPlayHead host;
    // This play head is built without a tempo, so the update delivers the stored 99 instead of
    // replacing it, and clears the mark.
    handler.updateFromPlayHead (&host);
    EXPECT_EQ (first.calls, 2);
    EXPECT_EQ (first.cachedTempo.load(), 99.0);
    EXPECT_EQ (second.last, 99.0);
    EXPECT_FALSE (handler.isNotificationPending());
}

TEST_F (DawSyncNotification, HostTempoIsToldInItsBlockAndNearlyEqualIsIgnored)
{
    // The same as the handler's default, so the first update brings no change to tell.
    TestPlayHead host (120.0);
    handler.updateFromPlayHead (&host);
    EXPECT_EQ (first.calls, 0);

    host.bpm = std::nextafter (120.0, 200.0);   // one step off: nearly equal
    handler.updateFromPlayHead (&host);
    EXPECT_EQ (first.calls, 0);

    host.bpm = 121.0;
    handler.updateFromPlayHead (&host);
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
    EXPECT_EQ (first.last, 121.0);
    EXPECT_EQ (handler.getTempo(), 121.0);

    // A second block at the same tempo must not tell the listeners again.
    handler.updateFromPlayHead (&host);
    EXPECT_EQ (first.calls, 1);
}

//==============================================================================
struct StateCase
{
    const char* what;
    bool withChild;
    // Ignored when withChild is false: the "no child" case carries 90 and still expects the
    // default 120.
    juce::var storedTempo;   // void: no "tempo" property
    bool withListener;
    double expectedTempo;
    bool expectPending;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StateCase. It makes a failing case print its description instead of its raw bytes.
void PrintTo (const StateCase& c, std::ostream* os)
{
    *os << c.what;
}

class DawSyncFromValueTree : public ::testing::TestWithParam<StateCase> {};

TEST_P (DawSyncFromValueTree, ReadsItsChildOfTheState)
{
    const auto& c = GetParam();
    DawSyncHandler handler;
    RecordingListener listener;

    if (c.withListener)
        handler.addListener (&listener);

    juce::ValueTree state (StateIDs::state);

    if (c.withChild)
    {
        juce::ValueTree child (StateIDs::dawSyncHandler);
        if (! c.storedTempo.isVoid())
            child.setProperty (StateIDs::tempo, c.storedTempo, nullptr);
        state.appendChild (child, nullptr);
    }

    // Loading does not call listeners itself. A changed tempo is only marked as pending, and only
    // if somebody listens, which is why the call count stays at zero in every case.
    handler.fromValueTree (state);

    EXPECT_EQ (handler.getTempo(), c.expectedTempo) << c.what;
    EXPECT_EQ (handler.isNotificationPending(), c.expectPending) << c.what;
    EXPECT_EQ (listener.calls, 0) << c.what;

    // Runs for the case without a listener too, where nothing was added.
    handler.removeListener (&listener);
}

// The handler starts at 120, so a stored 120 counts as no change, and a stored zero is refused and
// leaves 120 in place.
INSTANTIATE_TEST_SUITE_P (States, DawSyncFromValueTree, ::testing::Values (
    StateCase { "no child", false, 90.0, true, 120.0, false },
    StateCase { "new tempo, a listener", true, 90.0, true, 90.0, true },
    StateCase { "new tempo, nobody listens", true, 90.0, false, 90.0, false },
    StateCase { "same tempo", true, 120.0, true, 120.0, false },
    StateCase { "child without a tempo", true, juce::var(), true, 120.0, false },
    StateCase { "tempo of zero", true, 0.0, true, 120.0, false }));

TEST (DawSyncHandler, TreeRoundTripsThroughAState)
{
    DawSyncHandler saved, restored;
    saved.setTempo (133.25, juce::dontSendNotification);

    juce::ValueTree state (StateIDs::state);
    state.appendChild (saved.toValueTree(), nullptr);

    const auto child = state.getChildWithName (StateIDs::dawSyncHandler);
    ASSERT_TRUE (child.isValid());
    // Checked before the trip through XML, because attributes are text and the type is lost there;
    // the restored handler has to read the number back from a string.
    EXPECT_TRUE (child.getProperty (StateIDs::tempo).isDouble());

    const auto xml = state.createXml();
    ASSERT_NE (xml, nullptr);
    restored.fromValueTree (juce::ValueTree::fromXml (*xml));
    // 133.25 is exact in binary and in short decimal text, so it can be compared without a
    // tolerance.
    EXPECT_EQ (restored.getTempo(), 133.25);
}

//==============================================================================
struct GuardedListener final : DawSyncHandler::Listener
{
    void tempoChanged (double) override
    {
        // Counts a call that arrives while the listener is not marked as listed. The count is
        // checked after the churn, and both fields are atomic because calls and list changes come
        // from different threads.
        if (! listed.load())
            calledWhileUnlisted.fetch_add (1);
    }

    std::atomic<bool> listed { false };
    std::atomic<int> calledWhileUnlisted { 0 };
};

TEST (DawSyncHandlerConcurrency, FooterComesAndGoesWhileTheAudioThreadNotifies)
{
    constexpr int numListeners = 4;
    constexpr int editorRounds = 20000;

    DawSyncHandler handler;
    std::vector<std::unique_ptr<GuardedListener>> listeners;
    for (int i = 0; i < numListeners; ++i)
        listeners.push_back (std::make_unique<GuardedListener>());

    yev::test::churnListeners (
        listeners, editorRounds,
        [&] (TestPlayHead& host) { handler.updateFromPlayHead (&host); },
        [&] (GuardedListener& l) { handler.addListener (&l); },
        [&] (GuardedListener& l) { handler.removeListener (&l); },
        [&] (int round)
        {
            // Every fifth round sets a tempo between 100 and 110: round 0 gives 100, round 5 gives
            // 105, round 10 gives 110 and round 15 gives 104. Neighbouring values always differ,
            // so each call is a real change, and delivery is left to the update with the play
            // head.
            if (round % 5 == 0)
                handler.setTempo (100.0 + round % 11, juce::dontSendNotification);
        });

    int expectedListed = 0;

    for (auto& l : listeners)
    {
        EXPECT_EQ (l->calledWhileUnlisted.load(), 0);
        // A double registration would show as 2 here, and a removal that was lost as 1 on an
        // unlisted listener.
        EXPECT_EQ (l->registrationCount, l->listed.load() ? 1 : 0);
        expectedListed += l->listed.load() ? 1 : 0;
    }

    EXPECT_EQ (handler.getNumListeners(), expectedListed);

    // 150 lies outside the 100 to 110 used during the churn, so this update is a change and must
    // reach every listener still on the list.
    TestPlayHead host (150.0);
    handler.updateFromPlayHead (&host);

    for (auto& l : listeners)
    {
        if (l->listed.load())
        {
            EXPECT_EQ (l->cachedTempo.load(), 150.0);
        }

        handler.removeListener (l.get());
    }
}

//==============================================================================
TEST (DawSyncHandlerInProcessor, HostStateCarriesTheTempoButNotTheTimeInfoBack)
{
    // Declared first so that it outlives both processors.
    yev::test::ScopedTestFolders folders;
    juce::MemoryBlock stored;

    {
        auto source = std::make_unique<PluginProcessor> (false);
        source->getDawSyncHandler().setTempo (133.0, juce::dontSendNotification);
        // The tempo is held in two places, the handler and the time info, and both are set away
        // from 120 so that loading can be told apart for each.
        source->getTimeInfo().setBpm (133.0f, juce::dontSendNotification);
        source->getStateInformation (stored);

        const auto xml = juce::AudioProcessor::getXmlFromBinary (stored.getData(), (int) stored.getSize());
        ASSERT_NE (xml, nullptr);
        const auto state = juce::ValueTree::fromXml (*xml);
        // Both values are in the saved state, so the difference found at the end arises on
        // loading, not on saving.
        EXPECT_EQ ((double) state.getChildWithName (StateIDs::dawSyncHandler).getProperty (StateIDs::tempo), 133.0);
        EXPECT_EQ ((double) state.getChildWithName (StateIDs::timeInfo).getProperty (StateIDs::bpm), 133.0);
    }

    auto target = std::make_unique<PluginProcessor> (false);
    target->setStateInformation (stored.getData(), (int) stored.getSize());

    EXPECT_EQ (target->getDawSyncHandler().getTempo(), 133.0);
    EXPECT_EQ (target->getTimeInfo().getBpm(), 120.0f) << "a plug-in takes its tempo from the host";
}
} // namespace
