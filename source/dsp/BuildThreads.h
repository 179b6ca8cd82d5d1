#pragma once

#include <functional>

/*  The few threads one table build runs on: the thread that asked for the
    table and up to getNumBuildThreads() - 1 helpers, started for the build
    and joined before it returns. A waveform a user picks is heard once its
    table is done, so its build is worth the cores. Never on the audio
    thread.
*/
namespace BuildThreads
{
/** At most this many threads per build. */
constexpr int maxThreads = 4;

/** The cores this process may run on (a host or a user may have pinned
    it), at most maxThreads. */
int getNumBuildThreads() noexcept;

/** Runs work on the calling thread and on the helpers at once and returns
    when every one has returned. The work shares itself out (each call takes
    items from a shared counter until none are left), so a helper that
    cannot be started only leaves its share to the others. */
void runTogether (const std::function<void()>& work);
} // namespace BuildThreads
