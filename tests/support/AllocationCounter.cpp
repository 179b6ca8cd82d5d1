#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own entry points, which do the work behind the counting versions.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
thread_local int sectionDepth = 0;
thread_local std::size_t allocations = 0;
thread_local std::size_t cAllocations = 0;

/** A place for a debugger breakpoint: with YEV_ALLOC_TRAP set, every counted
    allocation passes through here, so `break allocationSeen` shows who made it. */
__attribute__ ((noinline)) void allocationSeen() { asm volatile (""); }

void seen() noexcept
{
    static const bool trap = std::getenv ("YEV_ALLOC_TRAP") != nullptr;

    if (trap)
        allocationSeen();
}

void noteAllocation() noexcept
{
    if (sectionDepth > 0)
    {
        ++allocations;
        seen();
    }
}

void noteCAllocation() noexcept
{
    if (sectionDepth > 0)
    {
        ++cAllocations;
        seen();
    }
}

void* allocateOrThrow (std::size_t size)
{
    noteAllocation();

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (auto* p = __libc_memalign (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

namespace yev::test
{
AllocationCounter::Section::Section() noexcept { ++sectionDepth; }
AllocationCounter::Section::~Section() { --sectionDepth; }
std::size_t AllocationCounter::count() noexcept { return allocations; }
std::size_t AllocationCounter::countC() noexcept { return cAllocations; }

void AllocationCounter::reset() noexcept
{
    allocations = 0;
    cAllocations = 0;
}
} // namespace yev::test

// The thread sanitizer brings an allocator of its own, which it must see every
// block go through (and whose set-up calls malloc before anything of ours
// may run): built with it, nothing is replaced and the counts stay at zero.
#if ! defined(__SANITIZE_THREAD__)

// JUCE's HeapBlock and Array grow through the C functions; those are counted
// apart from operator new.
extern "C"
{
void* malloc (std::size_t size)
{
    noteCAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    noteCAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, std::size_t size)
{
    noteCAllocation();
    return __libc_realloc (p, size);
}

// Aligned blocks (SIMD buffers) come from these.
void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteCAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteCAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteCAllocation();

    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    auto* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *result = p;
    return 0;
}
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

#endif
