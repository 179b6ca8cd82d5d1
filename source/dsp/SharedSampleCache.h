#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

/*  Read-only sample data built once per process and shared by every
    synthesiser in it: the band-limited tables of a waveform, a decoded noise
    sample. A host that runs ten instances of the same patch holds one copy
    of each, not ten.

    Data is found by what it was made from (the file's bytes, and the rate a
    table was band-limited for), never by name: two instances that read
    different archives, or a waveform a user replaced, share only when the
    bytes match. The cache holds weak references, so the data lives exactly
    as long as something keeps it (a bank, a pool, the request of an
    oscillator that plays it), and the last holder frees it.

    Any thread but the real-time audio thread may ask: the message thread, a
    host's thread in prepare or in a state restore, the render thread of an
    offline render. Each piece of data is built once. The first thread that
    asks builds it without holding any lock; a thread that asks for the same
    data while it is being built waits for that build and takes its result
    instead of building again, and a thread that asks for other data is not
    held up by it (no build waits behind another). The audio thread never
    comes here: it reads what a bank handed it through its request.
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

    /** The data of that key while anyone still holds it; null otherwise
        (also while it is still being built). */
    Ptr find (const SampleCacheKey& key) const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return findWhileLocked (key);
    }

    /** The shared data of that key: found, taken from the build another
        thread is running, or built by `build` on the calling thread. A build
        that returns null (bytes that cannot be decoded) or throws is not
        kept: every caller that waited for it gets null, and the next caller
        tries again. */
    Ptr findOrBuild (const SampleCacheKey& key, const std::function<Ptr()>& build)
    {
        std::promise<Ptr> result;

        {
            std::unique_lock<std::mutex> hold (lock);

            if (auto found = findWhileLocked (key))
                return found;

            if (const auto running = building.find (key); running != building.end())
            {
                auto pending = running->second;
                hold.unlock();
                return pending.get();
            }

            building.emplace (key, result.get_future().share());
        }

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
                it = it->second.expired() ? entries.erase (it) : std::next (it);

            if (built != nullptr)
                entries[key] = built;

            building.erase (key);
            builds.fetch_add (1, std::memory_order_relaxed);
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
            live += entry.second.expired() ? 0 : 1;

        return live;
    }

    /** How many builds ran since the process started (tests and benchmarks). */
    int getNumBuilds() const noexcept { return builds.load (std::memory_order_relaxed); }

private:
    Ptr findWhileLocked (const SampleCacheKey& key) const
    {
        const auto it = entries.find (key);
        return it != entries.end() ? it->second.lock() : nullptr;
    }

    mutable std::mutex lock;
    std::map<SampleCacheKey, std::weak_ptr<const Value>> entries;
    std::map<SampleCacheKey, std::shared_future<Ptr>> building;
    std::atomic<int> builds { 0 };
};
