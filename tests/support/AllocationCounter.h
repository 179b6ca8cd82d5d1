#pragma once

#include <cstddef>

namespace yev::test
{
/** Counts the heap allocations (global operator new) made on the current
    thread while an instance lives. The test binary replaces the global
    allocation functions with counting forwarders to malloc and free, so
    nothing changes for code that does not count. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    std::size_t getCount() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount;
    bool wasCounting;
};
} // namespace yev::test
