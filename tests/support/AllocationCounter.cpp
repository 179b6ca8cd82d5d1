#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;

void* countedAllocate (std::size_t size) noexcept
{
    if (counting)
        ++allocationCount;

    return std::malloc (size == 0 ? 1 : size);
}
} // namespace

void* operator new (std::size_t size)
{
    if (auto* p = countedAllocate (size))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return countedAllocate (size);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }

namespace yev::test
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : startCount (allocationCount), wasCounting (counting)
{
    counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    counting = wasCounting;
}

std::size_t ScopedAllocationCounter::getCount() const noexcept
{
    return allocationCount - startCount;
}
} // namespace yev::test
