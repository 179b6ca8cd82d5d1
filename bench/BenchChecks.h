#pragma once

#include <atomic>

#include <benchmark/benchmark.h>

/*  A benchmark that measures the wrong thing must not pass: a failed check
    stops the benchmark with the message and makes the run's exit code
    non-zero, so the smoke run in CI fails. */
namespace yev::bench
{
inline std::atomic<int>& failedChecks()
{
    static std::atomic<int> count { 0 };
    return count;
}

inline void failCheck (benchmark::State& state, const char* message)
{
    failedChecks().fetch_add (1);
    state.SkipWithError (message);
}
} // namespace yev::bench
