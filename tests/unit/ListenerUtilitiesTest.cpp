/*
 * Checks the helpers that carry parameter, timer and value tree events to callbacks. The parameter
 * tests tell two routes apart: a change made on the message thread reaches the callback before the
 * call returns, whereas one from another thread waits for the shared poller and arrives once, with
 * the latest value. Those tests therefore join the thread first, then run the message loop and
 * compare the recorded values. The timer and tree tests mostly trigger events by hand and compare
 * the recorded calls, including after a listener is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/ParameterTestProcessor.h"
#include "utilities/bv_AsyncAudioParameterListener.h"
#include "utilities/bv_PendingValuePoller.h"
#include "utilities/bv_Timer.h"
#include "utilities/bv_ValueTreeListener.h"
#include "support/Waiting.h"

namespace juce
{
// The Linux message loop's own step: runs whatever is pending and returns
// false when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Delivers the messages that are pending now (a bounded number of them). */
void deliverPendingMessages()
{
    // Stops as soon as nothing is pending. The limit of 1000 keeps messages that post further
    // messages from holding the loop for ever.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Lets the shared poller look a few more times, for checking that nothing
    more arrives. */
void letThePollerRun()
{
    // Five polling intervals, so a late or second delivery has had several chances to appear
    // before a test claims there was none.
    yev::test::flushMessages (5 * brenvo::PendingValuePoller::intervalMs);
}

// Keeps the delivered values in order of arrival. The callback captures this object's address, so
// it must stay in place and outlive the listener; the tests declare it before the listener for
// that reason.
struct Received
{
    std::vector<float> values;
    std::function<void (float)> callback()
    {
        return [this] (float v) { values.push_back (v); };
    }
};
} // namespace

//==============================================================================
TEST (AsyncAudioParameterListener, DeliversWholeNumbersOnlyForStepOneRanges)
{
    yev::test::ParameterTestProcessor processor;
    Received choice, continuous;

    brenvo::AsyncAudioParameterListener choiceListener, continuousListener;
    choiceListener.setParameter (&processor.mode(), choice.callback(), true);
    continuousListener.setParameter (&processor.level(), continuous.callback(), true);

    // callNow gives the current value at once.
    EXPECT_EQ (choice.values, (std::vector<float> { 1.0f }));
    EXPECT_EQ (continuous.values, (std::vector<float> { 0.0f }));

    // Changes made on the message thread are delivered before the call returns.
    processor.mode().setValueNotifyingHost (0.49f);  // 0.98 of 0..2 rounds to 1
    processor.mode().setValueNotifyingHost (0.8f);   // 1.6 rounds to 2
    processor.level().setValueNotifyingHost (0.123f); // -0.754, unsnapped

    // The first change rounds to the 1 that was already there and is delivered all the same: this
    // listener does not filter out repeated values, unlike DisplayParameterListener.
    EXPECT_EQ (choice.values, (std::vector<float> { 1.0f, 1.0f, 2.0f }));
    ASSERT_EQ (continuous.values.size(), 2u);
    // The level runs from -1 to 1, so 0.123 becomes 0.123 * 2 - 1 = -0.754.
    EXPECT_FLOAT_EQ (continuous.values[1], -0.754f);
}

TEST (AsyncAudioParameterListener, ChangesOfALockedParameterReachNoCallback)
{
    yev::test::ParameterTestProcessor processor;
    Received received;
    brenvo::AsyncAudioParameterListener listener;
    listener.setParameter (&processor.cutoff(), received.callback(), false);

    processor.cutoff().setLocked (true);
    processor.cutoff().setValueNotifyingHost (1.0f);
    EXPECT_TRUE (received.values.empty());
    // The lock holds back the stored value as well as the callback: it stays at 50 although 100
    // was sent.
    EXPECT_FLOAT_EQ (listener.getStoredValue(), 50.0f);

    // Unlocking by itself is not expected to deliver the change that was held back; the value is
    // sent again and arrives once.
    processor.cutoff().setLocked (false);
    processor.cutoff().setValueNotifyingHost (1.0f);
    EXPECT_EQ (received.values, (std::vector<float> { 100.0f }));
}

TEST (AsyncAudioParameterListener, ChangesFromAnotherThreadCoalesceIntoOneCallback)
{
    yev::test::ParameterTestProcessor processor;
    // Clears what is already waiting, so that anything delivered later comes from the changes
    // below.
    deliverPendingMessages();

    Received received;
    brenvo::AsyncAudioParameterListener listener;
    listener.setParameter (&processor.cutoff(), received.callback(), false);

    std::thread audio ([&processor]
    {
        for (int i = 1; i <= 10; ++i)
            processor.cutoff().setValueNotifyingHost ((float) i * 0.05f);
    });
    // Joining first means all ten changes are over before the message loop gets a turn, so they
    // have to merge into one.
    audio.join();

    EXPECT_TRUE (received.values.empty()); // nothing before the message loop runs
    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return ! received.values.empty(); }));
    letThePollerRun();
    // The last of the ten changes is 10 * 0.05 = 0.5, which is 50 in the cutoff's range of 0 to
    // 100.
    EXPECT_EQ (received.values, (std::vector<float> { 50.0f }));
}

TEST (AsyncAudioParameterListener, ChangesOnTheAudioThreadAllocateNothingAndReachEveryListenerOnce)
{
    // Host automation and learned controllers change parameters on the audio
    // thread, where an editor's or an oscillator's listener must not post a
    // message: the message queue takes its lock and grows with every waiting
    // message. Many listeners make a growing queue show as an allocation.
    yev::test::ParameterTestProcessor processor;
    deliverPendingMessages();

    constexpr int count = 3000;
    // Both vectors have their full size from the start and are declared before the listeners,
    // because the callbacks write to them by reference.
    std::vector<int> calls (count, 0);
    std::vector<float> last (count, 0.0f);
    std::vector<std::unique_ptr<brenvo::AsyncAudioParameterListener>> listeners;

    for (int i = 0; i < count; ++i)
    {
        listeners.push_back (std::make_unique<brenvo::AsyncAudioParameterListener>());
        listeners.back()->setParameter (&processor.cutoff(), [&calls, &last, i] (float v)
        {
            ++calls[(size_t) i];
            last[(size_t) i] = v;
        }, false);
    }

    size_t allocations = 0;
    std::thread audio ([&]
    {
        yev::test::AllocationCounter::reset();

        for (int change = 1; change <= 4; ++change)
        {
            // The section covers just the parameter change, so the work of starting and ending the
            // thread stays out of the measurement.
            yev::test::AllocationCounter::Section section;
            processor.cutoff().setValueNotifyingHost ((float) change * 0.25f);
        }

        allocations = yev::test::AllocationCounter::count() + yev::test::AllocationCounter::countC();
    });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    // Waits for the first and the last listener only; the polling time that follows serves the
    // rest and would reveal a second call to one of them.
    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return calls.back() > 0 && calls.front() > 0; }));
    letThePollerRun();

    for (int i = 0; i < count; ++i)
    {
        // Four changes must give one call each, holding the last value: 4 * 0.25 = 1, which is
        // 100.
        ASSERT_EQ (calls[(size_t) i], 1) << "listener " << i;
        ASSERT_FLOAT_EQ (last[(size_t) i], 100.0f) << "listener " << i;
    }
}

TEST (AsyncAudioParameterListener, ReattachingStopsTheFirstParameter)
{
    yev::test::ParameterTestProcessor processor;
    Received received;
    brenvo::AsyncAudioParameterListener listener;

    listener.setParameter (&processor.cutoff(), received.callback(), false);
    // The second call replaces the first parameter. Both share one callback, so a change of the
    // cutoff that still got through would appear as 100.
    listener.setParameter (&processor.level(), received.callback(), false);

    processor.cutoff().setValueNotifyingHost (1.0f);
    EXPECT_TRUE (received.values.empty());

    processor.level().setValueNotifyingHost (1.0f);
    EXPECT_EQ (received.values, (std::vector<float> { 1.0f }));
}

TEST (AsyncAudioParameterListener, ADisplaysListenerHearsOnlyValuesThatDifferFromTheLastItHad)
{
    yev::test::ParameterTestProcessor processor;
    deliverPendingMessages();
    Received received;
    brenvo::DisplayParameterListener listener;
    listener.setParameter (&processor.mode(), received.callback(), true);

    // Set again, as a patch sets every parameter: nothing to show anew.
    processor.mode().setValueNotifyingHost (0.49f); // 0.98 rounds to the 1 it holds
    processor.mode().setValueNotifyingHost (0.8f);  // 2
    processor.mode().setValueNotifyingHost (0.8f);
    EXPECT_EQ (received.values, (std::vector<float> { 1.0f, 2.0f }));

    // From another thread, through the poller, alike.
    std::thread other ([&processor] { processor.mode().setValueNotifyingHost (0.8f); });
    other.join();
    letThePollerRun();
    EXPECT_EQ (received.values, (std::vector<float> { 1.0f, 2.0f }));

    std::thread back ([&processor] { processor.mode().setValueNotifyingHost (0.0f); });
    back.join();
    // This change does differ, so the wait ends as soon as the third value has arrived.
    yev::test::runMessagesUntil ([&] { return received.values.size() == 3; }, 2000);
    EXPECT_EQ (received.values, (std::vector<float> { 1.0f, 2.0f, 0.0f }));

    // Following a parameter anew shows its value even when it is the same.
    listener.setParameter (&processor.mode(), received.callback(), true);
    EXPECT_EQ (received.values, (std::vector<float> { 1.0f, 2.0f, 0.0f, 0.0f }));
}

TEST (AsyncAudioParameterListener, APendingUpdateDiesWithTheListener)
{
    yev::test::ParameterTestProcessor processor;
    Received received;

    {
        // The inner scope destroys the listener while a change is waiting. The thread is joined
        // inside it, so the change is certain to have been made by then.
        brenvo::AsyncAudioParameterListener listener;
        listener.setParameter (&processor.cutoff(), received.callback(), false);
        std::thread other ([&processor] { processor.cutoff().setValueNotifyingHost (0.3f); });
        other.join();
    }

    // Runs both the message queue and the poller, since a leftover update could come by either
    // route.
    deliverPendingMessages();
    letThePollerRun();
    EXPECT_TRUE (received.values.empty());

    // The parameter no longer knows the listener.
    processor.cutoff().setValueNotifyingHost (0.6f);
    EXPECT_TRUE (received.values.empty());
}

//==============================================================================
TEST (BrenvoTimer, StopsWhenItsFunctionSaysSo)
{
    brenvo::Timer timer;
    int calls = 0;
    // Returning true means finished: the third call is the one that stops the timer.
    timer.callback = [&calls] { return ++calls == 3; };
    // A minute is far longer than the test takes, so the real timer does not fire and the calls
    // made by hand are the only ones counted.
    timer.startTimer (60000);

    timer.timerCallback();
    timer.timerCallback();
    EXPECT_TRUE (timer.isTimerRunning());
    timer.timerCallback();
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (calls, 3);

    // With no callback set, the first tick stops the timer instead of calling an empty function.
    brenvo::Timer empty;
    empty.startTimer (60000);
    empty.timerCallback();
    EXPECT_FALSE (empty.isTimerRunning());
}

TEST (BrenvoTimer, RunsFromTheMessageLoopUntilDone)
{
    brenvo::Timer timer;
    int calls = 0;
    timer.callback = [&calls] { return ++calls == 3; };
    timer.startTimer (1);

    EXPECT_TRUE (yev::test::runMessagesUntil ([&timer] { return ! timer.isTimerRunning(); }));
    // Exactly three: after the stop, no further tick may come from the message loop.
    EXPECT_EQ (calls, 3);
}

//==============================================================================
namespace
{
// Writes each event as a short string: "Root.a" for a property, "+Third@Root" for an added child
// and "-First@Root0" for one removed from index 0. The callbacks capture this object, so it must
// not be copied or moved.
struct TreeRecorder
{
    explicit TreeRecorder (juce::ValueTree& tree)
    {
        listener.attachTo (tree);
        listener.onPropertyChanged = [this] (juce::ValueTree& t, const juce::Identifier& p)
        {
            events.push_back (t.getType().toString() + "." + p.toString());
        };
        listener.onChildAdded = [this] (juce::ValueTree& parent, juce::ValueTree& child)
        {
            events.push_back ("+" + child.getType().toString() + "@" + parent.getType().toString());
        };
        listener.onChildRemoved = [this] (juce::ValueTree& parent, juce::ValueTree& child, int index)
        {
            events.push_back ("-" + child.getType().toString() + "@" + parent.getType().toString() + juce::String (index));
        };
    }

    brenvo::ValueTreeListener listener;
    std::vector<juce::String> events;
};

// Root has a, b and c and two children: First, with x and a child Grand that has g, and Second,
// with y and z. This order is the one the replay tests expect.
juce::ValueTree makeFamily()
{
    juce::ValueTree root ("Root");
    root.setProperty ("a", 1, nullptr).setProperty ("b", 2, nullptr).setProperty ("c", 3, nullptr);

    juce::ValueTree first ("First");
    first.setProperty ("x", 1, nullptr);
    juce::ValueTree grandchild ("Grand");
    grandchild.setProperty ("g", 1, nullptr);
    first.appendChild (grandchild, nullptr);

    juce::ValueTree second ("Second");
    second.setProperty ("y", 1, nullptr).setProperty ("z", 2, nullptr);

    root.appendChild (first, nullptr);
    root.appendChild (second, nullptr);
    return root;
}
} // namespace

TEST (BrenvoValueTreeListener, ReplaysPropertiesFlatOrDepthFirst)
{
    auto tree = makeFamily();
    TreeRecorder recorder (tree);

    recorder.listener.sendAllPropertyChanges (false);
    EXPECT_EQ (recorder.events, (std::vector<juce::String> { "Root.a", "Root.b", "Root.c" }));

    recorder.events.clear();
    recorder.listener.sendAllPropertyChanges (true);
    // Depth first: Grand.g comes straight after its parent's x and before anything of Second.
    EXPECT_EQ (recorder.events, (std::vector<juce::String> {
        "Root.a", "Root.b", "Root.c", "First.x", "Grand.g", "Second.y", "Second.z" }));
}

TEST (BrenvoValueTreeListener, ForwardsChangesOfTheTreeAndItsDescendants)
{
    auto tree = makeFamily();
    TreeRecorder recorder (tree);

    tree.setProperty ("a", 10, nullptr);
    tree.getChild (0).getChild (0).setProperty ("g", 5, nullptr);
    tree.appendChild (juce::ValueTree ("Third"), nullptr);
    tree.removeChild (0, nullptr);

    EXPECT_EQ (recorder.events, (std::vector<juce::String> { "Root.a", "Grand.g", "+Third@Root", "-First@Root0" }));

    // Another listener of a child hears the recursive replay as well.
    auto second = tree.getChild (0);
    TreeRecorder childRecorder (second);
    recorder.events.clear();
    // The replay is started on the root's listener, yet it goes out through the tree's own
    // notifications. Other listeners therefore hear it too, and must cope with properties that
    // have not changed.
    recorder.listener.sendAllPropertyChanges (true);
    EXPECT_EQ (childRecorder.events, (std::vector<juce::String> { "Second.y", "Second.z" }));
}

TEST (BrenvoValueTreeListener, StopsListeningWhenDestroyed)
{
    auto tree = makeFamily();
    std::vector<juce::String> events;

    {
        brenvo::ValueTreeListener listener;
        listener.attachTo (tree);
        listener.onPropertyChanged = [&events] (juce::ValueTree&, const juce::Identifier& p) { events.push_back (p.toString()); };
        tree.setProperty ("a", 7, nullptr);
    }

    // A different value from the 7 set before, since setting an equal value would notify nobody
    // and prove nothing.
    tree.setProperty ("a", 8, nullptr);
    EXPECT_EQ (events, (std::vector<juce::String> { "a" }));
}
