// The heap is trimmed after table changes: on the message thread once the
// changes have stopped for the delay, elsewhere at once.

#include <gtest/gtest.h>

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

    // Another thread (a host's, an offline render's) trims at once.
    std::thread ([&trim] { trim.afterTableChange(); }).join();
    EXPECT_EQ (trim.getNumTrims(), before + 2);
}
