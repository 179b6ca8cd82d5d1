#pragma once

#include <functional>

/*  Message pumping for tests. The test main's thread is the message thread;
    modal loops are off in this build, so nothing runs timers, async updates
    or posted messages unless a test turns the loop with these functions.
    GUI tests (see WindowHost.h, AlertDriver.h) use runMessagesUntil to wait
    for what a timer or an async update does. */
namespace yev::test
{
/** Steps the message loop until the condition holds or the timeout passes;
    returns the condition's last result. Timers and async updates fire
    meanwhile. Use it instead of a fixed wait: a slow machine then neither
    fails nor passes by luck, and a fault fails after the timeout. */
bool runMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Waits, without the message loop, until the condition holds (for example
    until another thread has made progress) or the timeout passes; returns
    the condition's last result. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

/** Runs the message loop for a while, so timers and async updates fire; for
    letting time pass, never for waiting on a result. */
void flushMessages (int milliseconds = 50);
} // namespace yev::test
