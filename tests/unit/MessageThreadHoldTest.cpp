#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/Waiting.h"
#include "utilities/bv_MessageThreadHold.h"

/*  A host's thread holds the message thread while it does the message
    thread's work: no timer fires meanwhile, the holder counts as the
    message thread, and a message thread that does not answer (here: one
    that waits for the holder) is not waited for forever. */

namespace
{
struct TickCounter : juce::Timer
{
    std::atomic<int> ticks { 0 };
    void timerCallback() override { ticks.fetch_add (1); }
};

/** Runs the work on a thread of its own while the message loop turns. */
template <typename Work>
void onHostThreadWithMessagesRunning (Work&& work)
{
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        work();
        done.store (true);
    });

    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return done.load(); }, 20000));
    host.join();
}
} // namespace

TEST (MessageThreadHold, NoTimerFiresWhileAnotherThreadHoldsTheMessageThread)
{
    TickCounter timer;
    timer.startTimer (1);
    ASSERT_TRUE (yev::test::runMessagesUntil ([&] { return timer.ticks.load() > 2; }));

    int ticksDuringHold = -1;
    bool heldThere = false, holderCounts = false, othersDoNot = true;

    onHostThreadWithMessagesRunning ([&]
    {
        othersDoNot = ! brenvo::MessageThreadHold::isMessageThreadOrHolder();

        const brenvo::MessageThreadHold hold;
        heldThere = hold.isHeld();
        holderCounts = brenvo::MessageThreadHold::isMessageThreadOrHolder();

        const auto before = timer.ticks.load();
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        ticksDuringHold = timer.ticks.load() - before;
    });

    EXPECT_TRUE (othersDoNot);
    EXPECT_TRUE (heldThere);
    EXPECT_TRUE (holderCounts);
    EXPECT_EQ (ticksDuringHold, 0);

    // Released: the timer runs again.
    const auto after = timer.ticks.load();
    EXPECT_TRUE (yev::test::runMessagesUntil ([&] { return timer.ticks.load() > after; }));
    timer.stopTimer();
}

TEST (MessageThreadHold, TheMessageThreadItselfTakesNothing)
{
    const brenvo::MessageThreadHold hold;
    EXPECT_FALSE (hold.isHeld());
    EXPECT_TRUE (brenvo::MessageThreadHold::isMessageThreadOrHolder());
}

TEST (MessageThreadHold, AMessageThreadThatWaitsForTheHolderIsNotWaitedForForever)
{
    bool held = true;

    // The message thread joins the host's thread: it cannot answer.
    std::thread host ([&held]
    {
        const brenvo::MessageThreadHold hold;
        held = hold.isHeld();
    });
    host.join();

    EXPECT_FALSE (held);

    // The unanswered request is dropped: the loop runs on as before.
    yev::test::flushMessages (20);
}

TEST (MessageThreadHold, AMessageThreadBusyInALongCallbackIsWaitedForUntilItAnswers)
{
    // A callback that keeps the message thread at work for several times
    // the still timeout, as a table build on a loaded machine does.
    constexpr int stillTimeout = 300;
    std::atomic<bool> callbackStarted { false }, callbackEnded { false };
    bool held = false, heldAfterTheCallback = false;

    juce::MessageManager::callAsync ([&]
    {
        callbackStarted.store (true);
        const auto end = juce::Time::getMillisecondCounterHiRes() + 4 * stillTimeout;
        volatile double x = 1.0;

        while (juce::Time::getMillisecondCounterHiRes() < end)
            x = x * 1.0000001 + 1.0e-9;

        callbackEnded.store (true);
    });

    onHostThreadWithMessagesRunning ([&]
    {
        while (! callbackStarted.load())
            std::this_thread::yield();

        const brenvo::MessageThreadHold hold (stillTimeout);
        held = hold.isHeld();
        heldAfterTheCallback = callbackEnded.load();
    });

    EXPECT_TRUE (held) << "the hold gave up on a message thread at work";
    EXPECT_TRUE (heldAfterTheCallback);
}
