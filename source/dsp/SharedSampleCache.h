#pragma once

#include <juce_core/juce_core.h>

#include <functional>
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
    as long as some bank or pool keeps it, and the last instance that lets go
    frees it.

    Message thread, or the thread of an offline render (which builds what its
    patch asks for before it renders): a find takes a short lock, a build
    takes the cache's build lock for as long as it runs, so two instances
    that ask for the same data at once build it once. The audio thread never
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

    /** The data of that key while anyone still holds it; null otherwise. */
    Ptr find (const SampleCacheKey& key) const
    {
        const std::lock_guard<std::mutex> hold (entriesLock);
        const auto it = entries.find (key);
        return it != entries.end() ? it->second.lock() : nullptr;
    }

    /** The shared data of that key, built by `build` when nobody holds it.
        A build that returns null (bytes that cannot be decoded) is not
        kept and is tried again by the next caller. */
    Ptr findOrBuild (const SampleCacheKey& key, const std::function<Ptr()>& build)
    {
        if (auto found = find (key))
            return found;

        const std::lock_guard<std::mutex> building (buildLock);

        // Another thread may have built it while this one waited.
        if (auto found = find (key))
            return found;

        auto built = build();

        if (built != nullptr)
        {
            const std::lock_guard<std::mutex> hold (entriesLock);

            for (auto it = entries.begin(); it != entries.end();)
                it = it->second.expired() ? entries.erase (it) : std::next (it);

            entries[key] = built;
        }

        return built;
    }

    /** How many entries still hold data (benchmarks and tests). */
    int getNumLiveEntries() const
    {
        const std::lock_guard<std::mutex> hold (entriesLock);
        int live = 0;

        for (const auto& entry : entries)
            live += entry.second.expired() ? 0 : 1;

        return live;
    }

private:
    mutable std::mutex entriesLock;
    std::mutex buildLock;
    std::map<SampleCacheKey, std::weak_ptr<const Value>> entries;
};
