// The process-wide cache of built sample data: each piece is built once, a
// thread that asks for data being built takes that build's result, and a
// build never holds up a thread that asks for other data.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "dsp/SharedSampleCache.h"

namespace
{
using namespace std::chrono_literals;

struct Built
{
    int value = 0;
};

using Cache = SharedSampleCache<Built>;

SampleCacheKey keyOf (const char* text, float rate = 0.0f)
{
    return SampleCacheKey::of (juce::MemoryBlock (text, std::strlen (text)), rate);
}

/** A build that holds on until the test lets it go, so that other threads
    can ask while it runs. */
struct HeldBuild
{
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released { release.get_future().share() };
    std::atomic<int> calls { 0 };

    Cache::Ptr operator()()
    {
        ++calls;
        started.set_value();
        released.wait();
        return std::make_shared<Built> (Built { 7 });
    }
};
} // namespace

TEST (SharedSampleCache, ThreadsThatAskForDataBeingBuiltTakeThatBuild)
{
    Cache cache;
    const auto key = keyOf ("saw", 48000.0f);
    HeldBuild build;

    auto first = std::async (std::launch::async, [&] { return cache.findOrBuild (key, [&] { return build(); }); });
    build.started.get_future().wait();

    std::atomic<int> otherBuilds { 0 };
    std::vector<std::future<Cache::Ptr>> others;

    for (int i = 0; i < 4; ++i)
        others.push_back (std::async (std::launch::async, [&]
                                      { return cache.findOrBuild (key, [&] { ++otherBuilds; return std::make_shared<Built>(); }); }));

    // They wait for the running build rather than start their own.
    std::this_thread::sleep_for (50ms);
    build.release.set_value();

    const auto result = first.get();
    ASSERT_NE (result, nullptr);

    for (auto& other : others)
        EXPECT_EQ (other.get(), result);

    EXPECT_EQ (build.calls.load(), 1);
    EXPECT_EQ (otherBuilds.load(), 0);
    EXPECT_EQ (cache.find (key), result);
}

TEST (SharedSampleCache, ABuildHoldsUpNobodyWhoAsksForOtherData)
{
    // Another waveform, and the same waveform at another rate: both are
    // other tables, built while the first is still running.
    Cache cache;
    HeldBuild slow;
    auto running = std::async (std::launch::async, [&] { return cache.findOrBuild (keyOf ("saw", 44100.0f), [&] { return slow(); }); });
    slow.started.get_future().wait();

    for (const auto& other : { keyOf ("square", 44100.0f), keyOf ("saw", 48000.0f) })
    {
        auto quick = std::async (std::launch::async, [&] { return cache.findOrBuild (other, [] { return std::make_shared<Built> (Built { 3 }); }); });
        ASSERT_EQ (quick.wait_for (5s), std::future_status::ready) << "held up behind another table's build";
        EXPECT_EQ (quick.get()->value, 3);
    }

    slow.release.set_value();
    EXPECT_EQ (running.get()->value, 7);
}

TEST (SharedSampleCache, AFailedBuildIsNotKeptAndIsTriedAgain)
{
    Cache cache;
    const auto key = keyOf ("broken");
    int calls = 0;

    EXPECT_EQ (cache.findOrBuild (key, [&] { ++calls; return Cache::Ptr(); }), nullptr);
    EXPECT_EQ (cache.findOrBuild (key, [&]() -> Cache::Ptr { ++calls; throw std::bad_alloc(); }), nullptr);
    EXPECT_NE (cache.findOrBuild (key, [&] { ++calls; return std::make_shared<Built>(); }), nullptr);
    EXPECT_EQ (calls, 3);
}

TEST (SharedSampleCache, DataLivesAsLongAsSomebodyHoldsIt)
{
    Cache cache;
    const auto key = keyOf ("sine");
    auto held = cache.findOrBuild (key, [] { return std::make_shared<Built>(); });
    EXPECT_EQ (cache.getNumLiveEntries(), 1);

    held.reset();
    EXPECT_EQ (cache.find (key), nullptr);
    EXPECT_EQ (cache.getNumLiveEntries(), 0);
}

namespace
{
/** A cache that keeps within two entries' worth, every entry 10 bytes. */
struct KeepingCache
{
    static constexpr size_t entryBytes = 10;
    Cache cache { 2 * entryBytes, [] (const Built&) { return entryBytes; } };

    Cache::Ptr make (const char* text)
    {
        return cache.findOrBuild (keyOf (text), [] { return std::make_shared<Built>(); });
    }

    bool has (const char* text) { return cache.find (keyOf (text)) != nullptr; }
};
} // namespace

TEST (SharedSampleCache, KeepsTheMostRecentlyUsedWithinItsBudget)
{
    struct Case
    {
        const char* what;
        std::function<void (KeepingCache&)> steps;
        std::vector<const char*> kept, gone;
    };

    const Case cases[] = {
        { "nobody holds them: the last two used stay",
          [] (KeepingCache& c) { c.make ("a"); c.make ("b"); c.make ("c"); },
          { "b", "c" }, { "a" } },
        { "a use counts as recent",
          [] (KeepingCache& c) { c.make ("a"); c.make ("b"); c.has ("a"); c.make ("c"); },
          { "a", "c" }, { "b" } },
    };

    for (const auto& c : cases)
    {
        KeepingCache keeping;
        c.steps (keeping);

        // Asked in an order that does not move the answers: gone ones first.
        for (const auto* text : c.gone)
            EXPECT_FALSE (keeping.has (text)) << c.what << ": " << text;

        for (const auto* text : c.kept)
            EXPECT_TRUE (keeping.has (text)) << c.what << ": " << text;

        EXPECT_LE (keeping.cache.getLiveBytes(), 2 * KeepingCache::entryBytes) << c.what;
    }
}

TEST (SharedSampleCache, DataInUseIsNeverDroppedAndCountsAgainstTheBudget)
{
    KeepingCache keeping;
    auto inUse = keeping.make ("playing");
    const auto* playing = inUse.get();
    keeping.make ("b");
    keeping.make ("c");
    keeping.make ("d");

    EXPECT_TRUE (keeping.has ("d"));
    EXPECT_FALSE (keeping.has ("c")) << "the budget has room for one more beside the one in use";
    EXPECT_LE (keeping.cache.getLiveBytes(), 2 * KeepingCache::entryBytes);

    // The cache went on keeping it while it was in use, so when its player
    // lets go it is still there, the same data: the budget holds it and
    // "d", the two used last.
    inUse.reset();
    const auto again = keeping.cache.find (keyOf ("playing"));
    EXPECT_EQ (again.get(), playing) << "dropped by the cache while its player still held it";
    EXPECT_TRUE (keeping.has ("d"));
    EXPECT_EQ (keeping.cache.getNumKeptEntries(), 2);
}

TEST (SharedSampleCache, ARunningBuildMakesRoomBeforeItsDataExists)
{
    // Kept data is let go when a build starts, not after it: the new data
    // and the kept data never stand together beyond the budget.
    KeepingCache keeping;
    keeping.make ("a");
    keeping.make ("b");

    HeldBuild build;
    auto running = std::async (std::launch::async, [&] { return keeping.cache.findOrBuild (keyOf ("c"), [&] { return build(); }); });
    build.started.get_future().wait();

    EXPECT_EQ (keeping.cache.getNumKeptEntries(), 1) << "one entry's room made for the build";
    build.release.set_value();
    EXPECT_NE (running.get(), nullptr);
    EXPECT_LE (keeping.cache.getLiveBytes(), 2 * KeepingCache::entryBytes);
}
