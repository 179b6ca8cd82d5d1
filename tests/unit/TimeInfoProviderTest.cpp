/*
 * Checks how a tempo and sample rate are stored, converted to samples and seconds, and announced
 * to registered listeners. A change is either told at once, by a synchronous setBpm, or left
 * pending until updateFromPlayHead runs for the next block. Listeners record what they hear, so
 * the tests compare call counts, call order and the last values received. Later parts remove
 * listeners in the middle of a notification, restore a tempo from a saved tree, and register and
 * unregister while another thread notifies. The last fixture drives the same path through a whole
 * processor, one processBlock at a time. Listeners are unregistered before either they or their
 * provider are destroyed.
 */
#include <gtest/gtest.h>
#include "support/ListenerChurn.h"
#include "support/TestPlayHead.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "modulation/TimeInfoProvider.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"
#include "support/TestFolders.h"

namespace
{
using TimeInfo = TimeInfoProvider::TimeInfo;

using yev::test::TestPlayHead;

/** Counts calls and writes its name into a shared log in call order. */
struct RecordingListener final : TimeInfoProvider::Listener
{
    // The log is borrowed, not owned, and has to outlive the listener. Without one the listener
    // still counts its calls.
    explicit RecordingListener (std::string listenerName = {}, std::vector<std::string>* callLog = nullptr)
        : name (std::move (listenerName)), log (callLog) {}

    // The call is counted and logged before onCall runs, so a listener that removes itself in
    // onCall still shows up in the log. The counters are plain values, which suits tests that
    // notify on their own thread.
    void timeInfoChanged (TimeInfo newTime) override
    {
        ++calls;
        last = newTime;

        if (log != nullptr)
            log->push_back (name);

        if (onCall)
            onCall();
    }

    std::string name;
    std::vector<std::string>* log;
    // Runs inside the provider's walk over its listeners, which lets a test change the list in
    // mid-notification.
    std::function<void()> onCall;
    int calls = 0;
    // Starts at zero, unlike the provider's 120 bpm and 48 kHz, so a comparison with real values
    // fails if no call arrived.
    TimeInfo last { 0.0f, 0.0f };
};

// Exact comparison on purpose: the values are stored and handed on without arithmetic, so any
// difference means that a wrong value was delivered.
bool sameTime (TimeInfo a, TimeInfo b)
{
    return a.bpm == b.bpm && a.sampleRate == b.sampleRate;
}

//==============================================================================
struct ConversionCase
{
    float bpm, sampleRate, beats;
    float samples;          // beatsToSamples
    float seconds;          // beatsToSeconds: the whole samples in seconds
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. It makes a failing case readable in the test's output.
void PrintTo (const ConversionCase& c, std::ostream* os)
{
    *os << c.beats << " beats at " << c.bpm << " bpm, " << c.sampleRate << " Hz";
}

class TimeInfoConversions : public ::testing::TestWithParam<ConversionCase> {};

// The expected samples are beats x 60 / bpm x sample rate, rounded to the nearest whole and raised
// to at least one. For 0.25 beats at 120 bpm and 48 kHz that is 0.25 x 0.5 s x 48000 = 6000.
TEST_P (TimeInfoConversions, BeatsBecomeWholeSamplesOfAtLeastOne)
{
    const auto& c = GetParam();
    TimeInfoProvider provider (false);
    provider.setBpm (c.bpm, juce::dontSendNotification);
    provider.setSampleRate (c.sampleRate);

    // Whole sample counts of this size are exact in a float, so they must match exactly. The
    // seconds come from a division and get GoogleTest's small tolerance for rounding.
    EXPECT_EQ (provider.beatsToSamples (c.beats), c.samples);
    EXPECT_FLOAT_EQ (provider.beatsToSeconds (c.beats), c.seconds);
}

// A triplet half, 4/3 beats, is 4/3 x 24000 = 32000 samples. The 1.0e-5 beats near the end come to
// 0.24 samples, which would round to zero without the lower limit of one.
INSTANTIATE_TEST_SUITE_P (TempoAndRate, TimeInfoConversions, ::testing::Values (
    ConversionCase { 120.0f, 48000.0f, 1.0f, 24000.0f, 0.5f },
    ConversionCase { 120.0f, 48000.0f, 0.25f, 6000.0f, 0.125f },
    ConversionCase { 120.0f, 48000.0f, 4.0f / 3.0f, 32000.0f, 32000.0f / 48000.0f },
    // 60 / 97 x 44100 = 27278.35: rounded down, and the seconds are those
    // 27278 whole samples, not the exact 60 / 97 s.
    ConversionCase { 97.0f, 44100.0f, 1.0f, 27278.0f, 27278.0f / 44100.0f },
    // 40917.53 rounds up.
    ConversionCase { 97.0f, 44100.0f, 1.5f, 40918.0f, 40918.0f / 44100.0f },
    // Shorter than a sample, or nothing at all: one sample.
    ConversionCase { 120.0f, 48000.0f, 1.0e-5f, 1.0f, 1.0f / 48000.0f },
    ConversionCase { 97.0f, 44100.0f, 0.0f, 1.0f, 1.0f / 44100.0f }));

// Unlike the beat conversion, this one keeps fractions of a sample. The lower limit still holds: a
// microsecond at 44.1 kHz is 0.0441 samples and gives 1.
TEST (TimeInfoProvider, SecondsAndSamplesConvertWithoutRounding)
{
    TimeInfoProvider provider (false);
    provider.setSampleRate (44100.0f);

    EXPECT_FLOAT_EQ (provider.secondsToSamples (0.5f), 22050.0f);
    EXPECT_FLOAT_EQ (provider.secondsToSamples (2.5f / 44100.0f), 2.5f);   // not rounded
    EXPECT_EQ (provider.secondsToSamples (1.0e-6f), 1.0f);                 // at least one
    EXPECT_FLOAT_EQ (provider.samplesToSeconds (22050.0f), 0.5f);
    EXPECT_FLOAT_EQ (provider.samplesToSeconds (1.0f), 1.0f / 44100.0f);
}

// Other tests lean on these defaults: where they expect 48000 Hz without having set a rate, it
// comes from here.
TEST (TimeInfoProvider, StartsAt120BpmAnd48kHzWithNothingPending)
{
    TimeInfoProvider provider (false);
    EXPECT_EQ (provider.getBpm(), 120.0f);
    EXPECT_EQ (provider.getSampleRate(), 48000.0f);
    EXPECT_FALSE (provider.isNotificationPending());
    EXPECT_EQ (provider.beatsToSamples (1.0f), 24000.0f);
}

//==============================================================================
class TimeInfoNotification : public ::testing::Test
{
protected:
    void SetUp() override
    {
        provider.addListener (&first);
        provider.addListener (&second);
    }

    // The listeners are declared after the provider and so are destroyed before it. Unregistering
    // them here keeps the provider from holding pointers to listeners that are gone.
    void TearDown() override
    {
        provider.removeListener (&second);
        provider.removeListener (&first);
    }

    // Declared ahead of the listeners that keep its address, so it is destroyed after them.
    std::vector<std::string> log;
    TimeInfoProvider provider { false };
    RecordingListener first { "first", &log };
    RecordingListener second { "second", &log };
};

// A host tempo counts as news when it differs by more than a rounding error from the stored one.
// The steps go from equal to nearly equal to different, then repeat the last.
TEST_F (TimeInfoNotification, HostTempoChangeReachesEveryListenerInThatBlock)
{
    TestPlayHead host (120.0);
    provider.updateFromPlayHead (host);
    EXPECT_TRUE (log.empty()) << "the tempo it already has is no news";

    // As a float this is the next value above 120, about 0.0000076 higher. It is a different
    // number, so a plain comparison would announce it; the stored tempo must stay at exactly 120.
    host.bpm = 120.00001;
    provider.updateFromPlayHead (host);
    EXPECT_TRUE (log.empty()) << "a nearly equal host tempo is ignored";
    EXPECT_EQ (provider.getBpm(), 120.0f);

    host.bpm = 121.0;
    provider.updateFromPlayHead (host);
    EXPECT_EQ (log, (std::vector<std::string> { "second", "first" })) << "last registered is told first";
    EXPECT_TRUE (sameTime (first.last, { 121.0f, 48000.0f }));
    // RecordingListener does not write cachedTime itself, so this shows that a notification
    // refreshes the cache as well as making the call.
    EXPECT_TRUE (sameTime (second.cachedTime.load(), { 121.0f, 48000.0f }));
    EXPECT_EQ (provider.getBpm(), 121.0f);

    provider.updateFromPlayHead (host);
    EXPECT_EQ (first.calls, 1) << "the same tempo again is no news";
}

// Covers two ways for a host to give no tempo: a position that lacks one, then no position at all.
// Neither may be taken for a tempo of zero or cause a call.
TEST_F (TimeInfoNotification, PositionWithoutTempoOrNoPositionKeepsTheTempo)
{
    TestPlayHead host;
    provider.updateFromPlayHead (host);
    host.hasPosition = false;
    provider.updateFromPlayHead (host);

    EXPECT_EQ (provider.getBpm(), 120.0f);
    EXPECT_EQ (first.calls, 0);
}

// The synchronous type makes the calls inside setBpm and leaves nothing pending. Otherwise the
// next block would announce the same tempo a second time.
TEST_F (TimeInfoNotification, SyncSetBpmNotifiesAtOnce)
{
    provider.setBpm (97.0f, juce::sendNotificationSync);

    EXPECT_EQ (log, (std::vector<std::string> { "second", "first" }));
    EXPECT_TRUE (sameTime (first.last, { 97.0f, 48000.0f }));
    EXPECT_FALSE (provider.isNotificationPending());

    provider.setBpm (97.000001f, juce::sendNotificationSync);
    EXPECT_EQ (first.calls, 1) << "a nearly equal tempo is ignored";
}

// Even the asynchronous types make no call of their own here: they store the tempo and mark it as
// pending, and the next updateFromPlayHead delivers it.
TEST_F (TimeInfoNotification, OtherNotificationTypesWaitForTheNextBlockWithAPlayHead)
{
    for (const auto type : { juce::dontSendNotification, juce::sendNotification, juce::sendNotificationAsync })
    {
        // The fixture is shared by the three passes, so the counts add up and each pass compares
        // with its own starting point.
        const auto before = first.calls;
        // Gives 130, 140 and then 150 bpm. Each pass needs a real change, since a tempo equal to
        // the stored one would be ignored.
        const auto newBpm = provider.getBpm() + 10.0f;

        provider.setBpm (newBpm, type);
        EXPECT_EQ (first.calls, before);
        EXPECT_TRUE (provider.isNotificationPending());

        // With no host tempo to overwrite the stored one, the call can come only from the pending
        // mark.
        TestPlayHead host;   // no tempo of its own
        provider.updateFromPlayHead (host);
        EXPECT_EQ (first.calls, before + 1);
        EXPECT_EQ (second.calls, before + 1);
        EXPECT_TRUE (sameTime (first.last, { newBpm, 48000.0f }));
        EXPECT_FALSE (provider.isNotificationPending());
    }
}

TEST_F (TimeInfoNotification, SampleRateChangeIsAnnouncedAtTheNextBlock)
{
    provider.setSampleRate (44100.0f);
    EXPECT_EQ (first.calls, 0);
    EXPECT_TRUE (provider.isNotificationPending());

    // The host repeats the stored 120 bpm, so the new sample rate is the one reason left for a
    // call.
    TestPlayHead host (120.0);
    provider.updateFromPlayHead (host);
    EXPECT_TRUE (sameTime (first.last, { 120.0f, 44100.0f }));
    EXPECT_EQ (second.calls, 1);
}

// The mark is a flag, not a counter: two marks give one call, and the second block finds the flag
// already cleared.
TEST_F (TimeInfoNotification, MarkedNotificationWaitsUntilThenAndIsSentOnce)
{
    provider.markPendingNotification();
    provider.markPendingNotification();

    TestPlayHead host (120.0);
    provider.updateFromPlayHead (host);
    provider.updateFromPlayHead (host);

    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);
}

// The listener gets the values as they are now, although the new tempo is still waiting to be
// announced to everyone.
TEST_F (TimeInfoNotification, NotifyListenerTellsOnlyThatListener)
{
    provider.setBpm (140.0f, juce::dontSendNotification);
    provider.notifyListener (&first);

    EXPECT_EQ (first.calls, 1);
    EXPECT_TRUE (sameTime (first.last, { 140.0f, 48000.0f }));
    EXPECT_EQ (second.calls, 0);
}

//==============================================================================
TEST (TimeInfoProvider, RegistrationCountsProvidersAndFillsTheCacheWithoutACall)
{
    // One listener joins two providers. Its registrationCount counts the providers that list it,
    // while cachedTime is a single slot shared by both.
    TimeInfoProvider a (false), b (false);
    // Both values differ from the defaults of b, so the cache shows which provider filled it last.
    a.setBpm (90.0f, juce::dontSendNotification);
    a.setSampleRate (96000.0f);

    RecordingListener listener;
    a.addListener (&listener);
    a.addListener (&listener);   // no second entry
    EXPECT_EQ (listener.registrationCount, 1);
    EXPECT_EQ (a.getNumListeners(), 1);
    EXPECT_EQ (listener.calls, 0);
    EXPECT_TRUE (sameTime (listener.cachedTime.load(), { 90.0f, 96000.0f }));

    // Joining b overwrites the 90 bpm and 96 kHz cached from a with b's own 120 bpm and 48 kHz.
    b.addListener (&listener);
    EXPECT_EQ (listener.registrationCount, 2);
    EXPECT_TRUE (sameTime (listener.cachedTime.load(), { 120.0f, 48000.0f }));

    a.notifyListeners();
    EXPECT_EQ (listener.calls, 1) << "one entry, one call";

    // The second removal must not lower the count again: it would reach 0 while b still lists the
    // listener.
    a.removeListener (&listener);
    a.removeListener (&listener);   // not there any more: no change
    EXPECT_EQ (listener.registrationCount, 1);
    a.notifyListeners();
    EXPECT_EQ (listener.calls, 1);

    b.removeListener (&listener);
    EXPECT_EQ (listener.registrationCount, 0);
    EXPECT_EQ (b.getNumListeners(), 0);
}

//==============================================================================
/** Three listeners A, B, C registered in that order (so told C, B, A); while
    `actor` is called it removes `removed`. */
struct RemovalCase
{
    const char* actor;
    const char* removed;
    // The names in the order in which they are logged. A listener that was removed before its turn
    // does not appear.
    std::vector<std::string> expectedCalls;
};

void PrintTo (const RemovalCase& c, std::ostream* os)
{
    *os << c.actor << " removes " << c.removed;
}

class TimeInfoRemovalDuringNotification : public ::testing::TestWithParam<RemovalCase> {};

// Removing an entry during the walk must neither skip a remaining listener nor call one twice.
// When C removes B, the walk has told C, finds B gone and goes on to A, so the log reads C, A.
TEST_P (TimeInfoRemovalDuringNotification, WalkSkipsExactlyTheListenersThatLeft)
{
    const auto& c = GetParam();
    std::vector<std::string> log;
    TimeInfoProvider provider (false);
    RecordingListener a ("A", &log), b ("B", &log), cl ("C", &log);
    std::map<std::string, RecordingListener*> byName { { "A", &a }, { "B", &b }, { "C", &cl } };

    for (auto* l : { &a, &b, &cl })
        provider.addListener (l);

    auto* removed = byName.at (c.removed);
    // The removal runs on the thread that is notifying, from inside the notification. So
    // removeListener must not wait for the running walk to end, or this test would hang.
    byName.at (c.actor)->onCall = [&provider, removed] { provider.removeListener (removed); };

    // Sent synchronously, so the whole walk, including the removal, is over when this returns.
    provider.setBpm (133.0f, juce::sendNotificationSync);

    EXPECT_EQ (log, c.expectedCalls);
    EXPECT_EQ (removed->registrationCount, 0);
    EXPECT_EQ (provider.getNumListeners(), 2);

    // Includes the listener that has already left; removing it again changes nothing.
    for (auto* l : { &a, &b, &cl })
        provider.removeListener (l);
}

// The cases cover a removal ahead of the walk, behind it and at its current place. When B removes
// C, A must still be told although the list has shrunk behind the walk.
INSTANTIATE_TEST_SUITE_P (Removal, TimeInfoRemovalDuringNotification, ::testing::Values (
    RemovalCase { "C", "B", { "C", "A" } },           // one not yet told
    RemovalCase { "B", "A", { "C", "B" } },           // the last one still to come
    RemovalCase { "C", "A", { "C", "B" } },
    RemovalCase { "B", "C", { "C", "B", "A" } },      // one already told
    RemovalCase { "B", "B", { "C", "B", "A" } },      // itself
    RemovalCase { "A", "A", { "C", "B", "A" } }));

//==============================================================================
struct TreeCase
{
    bool standalone;
    juce::var storedBpm;   // void: no "bpm" property
    float expectedBpm;
    // A tempo taken from the tree is not announced at once; it waits for the next block like any
    // other stored change.
    bool expectPending;
};

void PrintTo (const TreeCase& c, std::ostream* os)
{
    *os << (c.standalone ? "standalone" : "plug-in") << ", bpm " << c.storedBpm.toString().toStdString();
}

class TimeInfoFromValueTree : public ::testing::TestWithParam<TreeCase> {};

// The provider's constructor flag decides whether a stored tempo is used. A rejected tempo must
// leave both the old value and the pending state untouched.
TEST_P (TimeInfoFromValueTree, OnlyTheStandaloneBuildTakesAStoredTempo)
{
    const auto& c = GetParam();
    TimeInfoProvider provider (c.standalone);

    juce::ValueTree tree (StateIDs::timeInfo);
    // The property is left out altogether for a void value, so that case tests a tree without a
    // tempo rather than one holding an empty value.
    if (! c.storedBpm.isVoid())
        tree.setProperty (StateIDs::bpm, c.storedBpm, nullptr);

    provider.fromValueTree (tree);

    EXPECT_EQ (provider.getBpm(), c.expectedBpm);
    EXPECT_EQ (provider.isNotificationPending(), c.expectPending);
}

INSTANTIATE_TEST_SUITE_P (Trees, TimeInfoFromValueTree, ::testing::Values (
    TreeCase { true, 97.5, 97.5f, true },
    TreeCase { false, 97.5, 120.0f, false },          // a plug-in follows the host
    TreeCase { true, 120.00001, 120.0f, false },      // nearly equal: no news
    // Without a usable tempo the old one stays, rather than a tempo of zero
    // that would make every beat infinitely long.
    TreeCase { true, juce::var(), 120.0f, false },
    TreeCase { true, 0.0, 120.0f, false },
    TreeCase { true, -60.0, 120.0f, false }));

// A provider built as a plug-in still writes its tempo; the restored one is built as standalone
// because that kind accepts it. A float holds 97.25 exactly, so the comparisons need no tolerance.
TEST (TimeInfoProvider, TreeRoundTripsTheTempoAsADouble)
{
    TimeInfoProvider saved (false), restored (true);
    saved.setBpm (97.25f, juce::dontSendNotification);

    const auto tree = saved.toValueTree();
    EXPECT_EQ (tree.getType(), StateIDs::timeInfo);
    EXPECT_TRUE (tree.getProperty (StateIDs::bpm).isDouble());
    EXPECT_EQ ((double) tree.getProperty (StateIDs::bpm), 97.25);

    // Through XML, as in a saved state.
    const auto xml = tree.createXml();
    ASSERT_NE (xml, nullptr);
    // XML attributes are text, so the tempo comes back as a string and fromValueTree has to turn
    // it into a number again.
    restored.fromValueTree (juce::ValueTree::fromXml (*xml));

    RecordingListener listener;
    // Registering makes no call, so the values checked below must come from the notification that
    // fromValueTree left pending.
    restored.addListener (&listener);
    TestPlayHead host;
    restored.updateFromPlayHead (host);

    EXPECT_EQ (restored.getBpm(), 97.25f);
    EXPECT_TRUE (sameTime (listener.last, { 97.25f, 48000.0f }));
    restored.removeListener (&listener);
}

//==============================================================================
/** A listener that must never hear anything once removeListener has returned. */
struct GuardedListener final : TimeInfoProvider::Listener
{
    void timeInfoChanged (TimeInfo) override
    {
        // Only counts the error; the test thread reports it once the churn is over.
        if (! listed.load())
            calledWhileUnlisted.fetch_add (1);

        calls.fetch_add (1);
    }

    // Has to be true before addListener is called and stay true until removeListener has returned.
    // A rightful call in either gap would otherwise be counted as an error.
    std::atomic<bool> listed { false };
    std::atomic<int> calledWhileUnlisted { 0 };
    std::atomic<int> calls { 0 };
};

// Once removeListener returns, no call may still arrive, even when a notification is under way on
// another thread. Registrations must also come out neither lost nor doubled.
TEST (TimeInfoProviderConcurrency, ListenersComeAndGoWhileTheAudioThreadNotifies)
{
    constexpr int numListeners = 8;
    constexpr int editorRounds = 20000;

    TimeInfoProvider provider (false);
    // Atomics can be neither copied nor moved, so the vector holds pointers. This also keeps each
    // listener at a fixed address while the provider refers to it.
    std::vector<std::unique_ptr<GuardedListener>> listeners;
    for (int i = 0; i < numListeners; ++i)
        listeners.push_back (std::make_unique<GuardedListener>());

    yev::test::churnListeners (
        listeners, editorRounds,
        [&] (TestPlayHead& host) { provider.updateFromPlayHead (host); },
        [&] (GuardedListener& l) { provider.addListener (&l); },
        [&] (GuardedListener& l) { provider.removeListener (&l); },
        [&] (int round)
        {
            // Keeps news coming: rounds 0, 7 and 14 store 100, 107 and 101 bpm. Since 7 is not a
            // multiple of 13, each tempo differs from the one stored before it.
            if (round % 7 == 0)
                provider.setBpm (100.0f + (float) (round % 13), juce::dontSendNotification);
        });

    int expectedListed = 0;

    for (auto& l : listeners)
    {
        EXPECT_EQ (l->calledWhileUnlisted.load(), 0) << "called after removeListener returned";
        // registrationCount and the provider's own list are checked separately, here and below,
        // since one could go wrong without the other.
        EXPECT_EQ (l->registrationCount, l->listed.load() ? 1 : 0) << "a registration was lost or doubled";
        expectedListed += l->listed.load() ? 1 : 0;
    }

    EXPECT_EQ (provider.getNumListeners(), expectedListed);

    // Every listener still registered hears the next change, and only those.
    std::vector<int> callsBefore;
    for (auto& l : listeners)
        callsBefore.push_back (l->calls.load());

    // The rounds above store tempos from 100 to 112 bpm, so 150 is a change from any of them.
    TestPlayHead host (150.0);
    provider.updateFromPlayHead (host);

    for (size_t i = 0; i < listeners.size(); ++i)
    {
        auto& l = *listeners[i];

        if (l.listed.load())
        {
            EXPECT_GE (l.calls.load(), callsBefore[i] + 1);
            EXPECT_EQ (l.cachedTime.load().bpm, 150.0f);
        }
        else
        {
            EXPECT_EQ (l.calls.load(), callsBefore[i]);
        }

        // Also called for listeners that are not registered, where it has no effect. The listeners
        // are destroyed before the provider, so none may stay in its list.
        provider.removeListener (&l);
    }
}

//==============================================================================
/** The processor reads the tempo from the play head when there is one, and
    announces stored changes (the sample rate of prepare, a typed tempo) once
    per block either way. */
class TimeInfoInProcessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<PluginProcessor> (false);
        // Registered ahead of prepareToPlay, so a call made during preparation would add to the
        // count that the test checks later.
        processor->getTimeInfo().addListener (&listener);
        processor->prepareToPlay (44100.0, 256);
    }

    // The listener leaves while the provider inside the processor still exists, and the play head
    // is detached before the processor is destroyed.
    void TearDown() override
    {
        processor->getTimeInfo().removeListener (&listener);
        processor->setPlayHead (nullptr);
        processor.reset();
    }

    // Two channels of 256 samples, the block size given to prepareToPlay. The block runs on the
    // test's own thread, so the listener's plain counters can be read straight afterwards.
    void runBlock()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    // Declared first, so the folders are set up before the processor is created and last until
    // after it is gone.
    yev::test::ScopedTestFolders folders;
    TestPlayHead host;
    RecordingListener listener;
    std::unique_ptr<PluginProcessor> processor;
};

TEST_F (TimeInfoInProcessor, StoredNewsArrivesOnceAtTheNextBlockWithOrWithoutAPlayHead)
{
    auto& timeInfo = processor->getTimeInfo();
    EXPECT_TRUE (timeInfo.isNotificationPending()) << "prepareToPlay marks the new sample rate";

    // No play head: tempo code must still learn the rate it runs at.
    timeInfo.setBpm (130.0f, juce::dontSendNotification);

    // The first block delivers the new rate and the typed tempo together in one call; the other
    // three must stay silent.
    for (int i = 0; i < 4; ++i)
        runBlock();

    EXPECT_EQ (listener.calls, 1) << "the waiting news, once";
    EXPECT_TRUE (sameTime (listener.last, { 130.0f, 44100.0f }));
    EXPECT_FALSE (timeInfo.isNotificationPending());

    processor->setPlayHead (&host);   // a position without a tempo
    runBlock();
    EXPECT_EQ (listener.calls, 1) << "nothing new";

    // A host tempo needs no extra block: it is read, stored and announced within the block that
    // first sees it.
    host.bpm = 121.0;
    runBlock();
    EXPECT_EQ (listener.calls, 2);
    EXPECT_TRUE (sameTime (listener.last, { 121.0f, 44100.0f }));
    EXPECT_EQ (processor->getDawSyncHandler().getTempo(), 121.0);

    // With the play head gone, a typed tempo takes effect again and is announced by the block
    // itself.
    processor->setPlayHead (nullptr);
    timeInfo.setBpm (90.0f, juce::dontSendNotification);
    runBlock();
    EXPECT_EQ (listener.calls, 3);
    EXPECT_TRUE (sameTime (listener.last, { 90.0f, 44100.0f }));
}
} // namespace
