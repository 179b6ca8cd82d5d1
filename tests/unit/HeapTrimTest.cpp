// The heap is trimmed once table changes have stopped for the delay: on the
// message thread by its timer, elsewhere (a host's thread, an offline render)
// by a thread of the trim's own, never inside the call that changed a table.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dsp/HeapTrim.h"
#include "support/Waiting.h"

TEST (HeapTrim, OnTheMessageThreadARunOfChangesTrimsOnceAfterTheLast)
{
    HeapTrim trim (300);
    // Counted per object: the process's own trim (the oscillators') may fire
    // while this runs, after an earlier test's loads.
    const auto before = trim.getNumTrims();

    trim.afterTableChange();
    yev::test::flushMessages (50);
    trim.afterTableChange();
    EXPECT_EQ (trim.getNumTrims(), before) << "nothing is trimmed inside a load";

    EXPECT_TRUE (yev::test::runMessagesUntil ([&trim, before] { return trim.getNumTrims() > before; }));
    yev::test::flushMessages (400);
    EXPECT_EQ (trim.getNumTrims(), before + 1) << "one trim for the run of changes";
}

TEST (HeapTrim, OnAHostsThreadsARunOfChangesTrimsOnceAfterTheLastAndNeverInsideAChange)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto delay = std::chrono::milliseconds (500);
    HeapTrim trim ((int) delay.count());
    const auto before = trim.getNumTrims();

    const auto change = [&trim]
    {
        std::thread ([&trim] { trim.afterTableChange(); }).join();
        return Clock::now();
    };

    const auto waitFor = [&trim] (int count)
    {
        const auto until = Clock::now() + std::chrono::seconds (10);

        while (trim.getNumTrims() < count && Clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        return trim.getNumTrims() >= count;
    };

    // A host restoring a state every 50 ms, each time from a thread of its own.
    auto lastChange = change();

    for (int i = 1; i < 6; ++i)
    {
        EXPECT_EQ (trim.getNumTrims(), before) << "trimmed during the run of changes, after change " << i - 1;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        lastChange = change();
    }

    EXPECT_EQ (trim.getNumTrims(), before) << "trimmed inside the last change's call";
    ASSERT_TRUE (waitFor (before + 1));
    // The change's own time was taken a little before lastChange.
    EXPECT_GE (Clock::now() - lastChange, delay - std::chrono::milliseconds (100))
        << "trimmed before the changes had stopped for the delay";
    std::this_thread::sleep_for (delay);
    EXPECT_EQ (trim.getNumTrims(), before + 1) << "one trim for the run of changes";

    // A later change is trimmed again, once.
    change();
    ASSERT_TRUE (waitFor (before + 2));
    std::this_thread::sleep_for (delay);
    EXPECT_EQ (trim.getNumTrims(), before + 2);
}

TEST (HeapTrim, GoesAtOnceWhileItsThreadWaitsOutTheDelay)
{
    // The last oscillator goes right after a host's change: the waiting trim
    // is dropped rather than kept or waited for.
    const auto start = std::chrono::steady_clock::now();

    {
        HeapTrim trim (60000);
        std::thread ([&trim] { trim.afterTableChange(); }).join();
    }

    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (5));
}
