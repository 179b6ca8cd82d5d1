#include "TableMemoryPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#if JUCE_LINUX
 #include <sys/mman.h>
 #include <unistd.h>
#endif

namespace
{
/** A new table's memory is faulted in page by page as the build writes it:
    on Linux it asks for huge pages where the system allows them (only
    advice: without them nothing changes but the time). */
void adviseHugePages (void* block, size_t bytes) noexcept
{
   #if JUCE_LINUX
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto start = ((std::uintptr_t) block + pageSize - 1) / pageSize * pageSize;
    const auto end = (std::uintptr_t) block + bytes;

    if (end > start)
        madvise ((void*) start, end - start, MADV_HUGEPAGE);
   #else
    juce::ignoreUnused (block, bytes);
   #endif
}
} // namespace

namespace
{
// Trivially destructible, so it can still be read after every static object
// of the process has gone.
std::atomic<bool> processPoolGone { false };

class ProcessPool final : public TableMemoryPool
{
public:
    ~ProcessPool() { processPoolGone.store (true); }
};
} // namespace

TableMemoryPool& TableMemoryPool::get()
{
    static ProcessPool pool;
    return pool;
}

TableMemoryPool::Block TableMemoryPool::takeForTable (size_t numSamples)
{
    if (! processPoolGone.load())
        return get().take (numSamples);

    Block block;
    block.samples.malloc (numSamples);
    block.capacity = numSamples;
    return block;
}

void TableMemoryPool::giveFromTable (Block block)
{
    if (! processPoolGone.load())
        get().give (std::move (block));
}

TableMemoryPool::Block TableMemoryPool::take (size_t numSamples)
{
    {
        const std::lock_guard<std::mutex> hold (lock);
        auto best = spare.end();

        for (auto it = spare.begin(); it != spare.end(); ++it)
            if (it->capacity >= numSamples && (best == spare.end() || it->capacity < best->capacity))
                best = it;

        if (best != spare.end())
        {
            auto block = std::move (*best);
            spare.erase (best);
            return block;
        }
    }

    Block block;
    block.samples.malloc (numSamples);
    block.capacity = numSamples;
    adviseHugePages (block.samples.get(), bytesOf (block));
    return block;
}

void TableMemoryPool::give (Block block)
{
    if (block.samples == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> hold (lock);

        if (spareBytesWhileLocked() + bytesOf (block) <= budget)
        {
            spare.push_back (std::move (block));
            return;
        }
    }

    // Over the budget: freed here, outside the lock.
}

void TableMemoryPool::releaseSpare()
{
    std::vector<Block> released;

    {
        const std::lock_guard<std::mutex> hold (lock);
        released.swap (spare);
    }
}

size_t TableMemoryPool::getSpareBytes() const
{
    const std::lock_guard<std::mutex> hold (lock);
    return spareBytesWhileLocked();
}

size_t TableMemoryPool::spareBytesWhileLocked() const noexcept
{
    size_t kept = 0;

    for (const auto& b : spare)
        kept += bytesOf (b);

    return kept;
}
