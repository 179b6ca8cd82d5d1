#pragma once

#include <cstddef>

/*  Counts heap allocations made by the current thread inside a marked
    section. The test build replaces the global operator new and delete, and
    malloc, calloc, realloc and the aligned allocators (JUCE's heap blocks and
    arrays use the first three, SIMD buffers the others), with
    versions that count while the calling thread is inside a Section, so a
    test can wrap processBlock in one and expect no allocation there.
    Built with the thread sanitizer, nothing is replaced and nothing is
    counted. */
namespace yev::test
{
class AllocationCounter
{
public:
    /** Marks the calling thread as being inside the counted section while it lives. */
    class Section
    {
    public:
        Section() noexcept;
        ~Section();
        Section (const Section&) = delete;
        Section& operator= (const Section&) = delete;
    };

    /** operator new calls counted on the calling thread since the last reset. */
    static std::size_t count() noexcept;

    /** malloc, calloc, realloc, aligned_alloc, memalign and posix_memalign
        calls made directly (not by operator new). */
    static std::size_t countC() noexcept;
    static void reset() noexcept;

    /** False in a build with the thread sanitizer, which counts nothing. */
    static constexpr bool counts() noexcept
    {
       #if defined(__SANITIZE_THREAD__)
        return false;
       #else
        return true;
       #endif
    }
};
} // namespace yev::test
