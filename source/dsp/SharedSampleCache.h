#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <future>
#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

/*  Read-only sample data built once per process and shared by every
    synthesiser in it: the band-limited tables of a waveform, a decoded noise
    sample. A host that runs ten instances of the same patch holds one copy
    of each, not ten.

    Data is found by what it was made from (the file's bytes, and the rate a
    table was band-limited for), never by name: two instances that read
    different archives, or a waveform a user replaced, share only when the
    bytes match.

    How long data lives. The cache holds every entry weakly, so data lives
    while anything keeps it (a bank, a pool, the request of an oscillator
    that plays it). Beside that it keeps the most recently used entries
    strongly, within a budget of bytes (0: none), so that going back to a
    waveform a user just left, or to the rate a host just left, finds it
    built. The budget counts everything the cache knows to be alive, data in
    use included, plus one entry's worth for every build that is running:
    before a build starts and after each use, the least recently used
    entries that only the cache still holds are let go until the total
    fits. Data in use is never dropped, so the peak is the larger of the
    budget and what is in use and being built, as it was without keeping.

    Threading model:
    - Who builds: the first thread that asks for data nobody holds, inside
      findOrBuild, without holding any lock of the cache. Any thread but the
      real-time audio thread asks: the message thread, a host's thread in
      prepare or in a state restore, the render thread of an offline render,
      a table's helper threads (ReferenceCountedMipMapTable::build).
    - Who waits: a thread that asks for data being built waits for that
      build (a shared future) and takes its result instead of building again;
      a thread that asks for other data is never held up by it, and the lock
      of the cache is held for map look-ups only. The audio thread never
      comes here and never waits: it reads what a bank handed it through its
      request (RealtimeHandoff.h).
    - Who frees: whoever drops the last reference. The cache lets its kept
      references go on the thread that asked (never the audio thread) and
      after its lock is released, so freeing tens of megabytes holds up no
      other caller. The audio thread never holds a reference of its own.
*/
struct SampleCacheKey
{
    juce::uint64 hash = 0;
    size_t size = 0;

    /** The rate a table is band-limited for; 0 for data that has none. */
    float sampleRate = 0.0f;

    /** The key of data made from these bytes (at that rate). */
    static SampleCacheKey of (const juce::MemoryBlock& bytes, float sampleRate = 0.0f);

    /** The same bytes at another rate. */
    SampleCacheKey atRate (float rate) const noexcept { return { hash, size, rate }; }

    bool operator< (const SampleCacheKey& other) const noexcept
    {
        return std::tie (hash, size, sampleRate) < std::tie (other.hash, other.size, other.sampleRate);
    }
};

template <typename Value>
class SharedSampleCache
{
public:
    using Ptr = std::shared_ptr<const Value>;
    using SizeOf = std::function<size_t (const Value&)>;

    /** Holds entries weakly only. */
    SharedSampleCache() = default;

    /** Also keeps the most recently used entries, within keepBudgetBytes
        counted by sizeOf. */
    SharedSampleCache (size_t keepBudgetBytes, SizeOf sizeOf)
        : budget (keepBudgetBytes), sizeOfValue (std::move (sizeOf))
    {
    }

    /** The data of that key while anyone still holds it; null otherwise
        (also while it is still being built). Counts as a use. */
    Ptr find (const SampleCacheKey& key)
    {
        std::vector<Ptr> released;
        const std::lock_guard<std::mutex> hold (lock);
        auto found = findWhileLocked (key);

        if (found != nullptr)
            keepWhileLocked (key, found, released);

        return found;
    }

    /** The shared data of that key: found, taken from the build another
        thread is running, or built by `build` on the calling thread. A build
        that returns null (bytes that cannot be decoded) or throws is not
        kept: every caller that waited for it gets null, and the next caller
        tries again. */
    Ptr findOrBuild (const SampleCacheKey& key, const std::function<Ptr()>& build)
    {
        std::promise<Ptr> result;
        std::vector<Ptr> released; // let go after the lock, in this order

        {
            std::unique_lock<std::mutex> hold (lock);

            if (auto found = findWhileLocked (key))
            {
                keepWhileLocked (key, found, released);
                hold.unlock();
                return found;
            }

            if (const auto running = building.find (key); running != building.end())
            {
                auto pending = running->second;
                hold.unlock();
                return pending.get();
            }

            building.emplace (key, result.get_future().share());
            trimWhileLocked (released);
        }

        released.clear();
        Ptr built;

        try
        {
            built = build();
        }
        catch (...)
        {
            built = nullptr;
        }

        {
            const std::lock_guard<std::mutex> hold (lock);

            for (auto it = entries.begin(); it != entries.end();)
                it = it->second.data.expired() ? entries.erase (it) : std::next (it);

            building.erase (key);
            builds.fetch_add (1, std::memory_order_relaxed);

            if (built != nullptr)
            {
                const auto bytes = sizeOfValue != nullptr ? sizeOfValue (*built) : 0;
                entries[key] = { built, bytes };
                largestEntry = std::max (largestEntry, bytes);
                keepWhileLocked (key, built, released);
            }
        }

        result.set_value (built);
        return built;
    }

    /** How many entries still hold data (benchmarks and tests). */
    int getNumLiveEntries() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        int live = 0;

        for (const auto& entry : entries)
            live += entry.second.data.expired() ? 0 : 1;

        return live;
    }

    /** The bytes of every entry still alive (benchmarks and tests). */
    size_t getLiveBytes() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return liveBytesWhileLocked();
    }

    /** How many entries the cache itself keeps alive (tests). */
    int getNumKeptEntries() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return (int) kept.size();
    }

    /** Lets go of every kept entry (tests and benchmarks that start cold). */
    void releaseKept()
    {
        std::list<Kept> released;

        {
            const std::lock_guard<std::mutex> hold (lock);
            released.swap (kept);
        }
    }

    /** How many builds ran since the process started (tests and benchmarks). */
    int getNumBuilds() const noexcept { return builds.load (std::memory_order_relaxed); }

private:
    struct Entry
    {
        std::weak_ptr<const Value> data;
        size_t bytes = 0;
    };

    struct Kept
    {
        SampleCacheKey key;
        Ptr data;
        size_t bytes = 0;
    };

    Ptr findWhileLocked (const SampleCacheKey& key) const
    {
        const auto it = entries.find (key);
        return it != entries.end() ? it->second.data.lock() : nullptr;
    }

    size_t liveBytesWhileLocked() const
    {
        size_t total = 0;

        for (const auto& entry : entries)
            total += entry.second.data.expired() ? 0 : entry.second.bytes;

        return total;
    }

    /** Moves the entry to the front of the kept list (adding it), then trims. */
    void keepWhileLocked (const SampleCacheKey& key, const Ptr& data, std::vector<Ptr>& released)
    {
        if (budget == 0)
            return;

        const auto it = std::find_if (kept.begin(), kept.end(), [&key] (const Kept& k) { return ! (k.key < key) && ! (key < k.key); });

        if (it != kept.end())
            kept.splice (kept.begin(), kept, it);
        else
            kept.push_front ({ key, data, entries[key].bytes });

        trimWhileLocked (released);
    }

    /** Lets go of the least recently used entries that only the cache holds
        until what is alive, plus an entry for every running build, fits the
        budget. The data is freed when `released` is cleared, after the lock. */
    void trimWhileLocked (std::vector<Ptr>& released)
    {
        if (budget == 0)
            return;

        const auto reserved = largestEntry * building.size();
        auto total = liveBytesWhileLocked() + reserved;

        for (auto it = kept.end(); it != kept.begin() && total > budget;)
        {
            --it;

            // Someone else still holds it: letting go would free nothing.
            if (it->data.use_count() > 1)
                continue;

            total -= std::min (total, it->bytes);
            released.push_back (std::move (it->data));
            it = kept.erase (it);
        }
    }

    mutable std::mutex lock;
    std::map<SampleCacheKey, Entry> entries;
    std::map<SampleCacheKey, std::shared_future<Ptr>> building;
    std::list<Kept> kept; // most recently used first
    const size_t budget = 0;
    const SizeOf sizeOfValue;
    size_t largestEntry = 0;
    std::atomic<int> builds { 0 };
};
