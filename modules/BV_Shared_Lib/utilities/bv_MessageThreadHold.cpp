#include "utilities/bv_MessageThreadHold.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace brenvo
{
namespace
{
/** However busy the message thread stays, a hold gives up after this long:
    no callback of ours runs that long, while a host's user-interface
    thread that waits for the caller by polling (and so never stands
    still) would otherwise hang with it. */
constexpr int longestWaitMs = 30000;

/** The CPU clock of a thread; none when the thread cannot be asked. */
std::optional<clockid_t> cpuClockOf (pthread_t thread)
{
    clockid_t clock {};

    if (pthread_getcpuclockid (thread, &clock) != 0)
        return std::nullopt;

    return clock;
}

/** The CPU time on that clock in nanoseconds; -1 when its thread is gone. */
long long cpuTimeOn (std::optional<clockid_t> clock)
{
    timespec t {};

    if (! clock.has_value() || clock_gettime (*clock, &t) != 0)
        return -1;

    return (long long) t.tv_sec * 1000000000LL + t.tv_nsec;
}

/** The CPU clock of the thread that holds the message thread through a
    MessageThreadHold now (one at a time: the message thread serves one
    hold after the other). Kept as a clock, not a thread handle: the clock
    of a thread that has gone only fails to read. */
class CurrentHolder
{
public:
    static CurrentHolder& get()
    {
        static CurrentHolder holder;
        return holder;
    }

    void set (std::optional<clockid_t> clock)
    {
        const std::lock_guard<std::mutex> guard (lock);
        holderClock = clock;
    }

    std::optional<clockid_t> clock()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return holderClock;
    }

private:
    std::mutex lock;
    std::optional<clockid_t> holderClock;
};

/** Whether the threads that can keep the message thread from answering
    are at work: the message thread itself (busy in a long callback, a build
    on a loaded machine) and the thread that holds it now. Their CPU times
    are looked at now and then; a thread counts as at work while it used at
    least a twentieth of the time since the last look (a thread that only
    wakes now and then to look at something, as one that waits by polling,
    uses far less). The time since they were last at work is how long the
    message thread has been still. */
class Stillness
{
public:
    explicit Stillness (juce::MessageManager& mm) : messageManager (mm) { atWork(); }

    /** Looks again; true when neither was at work for at least ms milliseconds. */
    bool stillFor (int ms)
    {
        const auto now = std::chrono::steady_clock::now();

        if (atWork())
            lastAtWork = now;

        return now - lastAtWork >= std::chrono::milliseconds (ms);
    }

private:
    using Clocks = std::pair<std::optional<clockid_t>, std::optional<clockid_t>>;

    bool atWork()
    {
        // The message thread may change (a host's run loop takes over): its
        // clock is asked for each time.
        const auto thread = (pthread_t) messageManager.getCurrentMessageThread();
        const Clocks clocks { thread != pthread_t {} ? cpuClockOf (thread) : std::nullopt, CurrentHolder::get().clock() };
        const auto now = std::chrono::steady_clock::now();
        const auto cpu = std::make_pair (cpuTimeOn (clocks.first), cpuTimeOn (clocks.second));

        const auto used = [] (long long before, long long after) { return before >= 0 && after > before ? after - before : 0LL; };
        const auto cpuUsed = used (lastCpu.first, cpu.first) + used (lastCpu.second, cpu.second);
        const auto wall = (long long) std::chrono::duration_cast<std::chrono::nanoseconds> (now - lastLook).count();
        const bool changed = clocks != lastClocks;

        lastClocks = clocks;
        lastCpu = cpu;
        lastLook = now;
        return changed || cpuUsed * 20 >= wall;
    }

    juce::MessageManager& messageManager;
    Clocks lastClocks;
    std::pair<long long, long long> lastCpu { -1, -1 };
    std::chrono::steady_clock::time_point lastLook = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastAtWork = lastLook;
};
} // namespace

MessageThreadHold::MessageThreadHold (int stillTimeoutToUse) : stillTimeout (stillTimeoutToUse)
{
    acquire();
}

MessageThreadHold::~MessageThreadHold()
{
    release();
}

bool MessageThreadHold::isMessageThreadOrHolder()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->currentThreadHasLockedMessageManager();
}

void MessageThreadHold::acquire()
{
    if (lock != nullptr)
        return;

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr || mm->currentThreadHasLockedMessageManager())
        return;

    // The framework's lock waits until the message thread answers, or until
    // someone aborts the wait. A watchdog does that only once the message
    // thread, and whoever holds it now, have stood still for the still
    // timeout: a message thread that is merely slow (a long callback
    // on a loaded machine) is waited for however long it takes, since
    // going on beside that callback is what the hold is there to prevent.
    auto attempt = std::make_unique<juce::MessageManager::Lock>();
    std::mutex watchLock;
    std::condition_variable answered;
    bool done = false;

    std::thread watchdog ([&]
    {
        Stillness stillness (*mm);
        std::unique_lock<std::mutex> guard (watchLock);

        const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds (longestWaitMs);

        while (! answered.wait_for (guard, std::chrono::milliseconds (lookIntervalMs), [&] { return done; }))
        {
            if (stillness.stillFor (stillTimeout) || std::chrono::steady_clock::now() >= giveUpAt)
            {
                attempt->abort();
                return;
            }
        }
    });

    const bool gained = attempt->tryEnter();

    {
        const std::lock_guard<std::mutex> guard (watchLock);
        done = true;
    }

    answered.notify_one();
    watchdog.join();

    if (gained)
    {
        lock = std::move (attempt);
        CurrentHolder::get().set (cpuClockOf (pthread_self()));
    }
}

void MessageThreadHold::release()
{
    if (lock == nullptr)
        return;

    CurrentHolder::get().set (std::nullopt);
    lock->exit();
    lock.reset();
}
} // namespace brenvo
