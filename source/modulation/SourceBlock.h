#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "modulation/ModulationSource.h"

namespace Modulation
{
/** The sources of one kind for every voice of a slot, built side by side in
    one block of memory, each starting on a cache line of its own. A pass
    renders a slot's voices one after the other, so the state it reads lies
    in a few pages instead of one page per voice among the other kinds and
    their tables, and a pass that comes after other work (the block that
    takes a new patch) meets far fewer cold lines.

    Built and destroyed on the message thread, with the slot. */
class SourceBlock
{
public:
    SourceBlock() = default;
    ~SourceBlock() { clear(); }

    SourceBlock (const SourceBlock&) = delete;
    SourceBlock& operator= (const SourceBlock&) = delete;

    /** count sources of SourceType, each built from args. */
    template <typename SourceType, typename... Args>
    void build (int count, Args&... args)
    {
        clear();
        stride = (sizeof (SourceType) + lineSize - 1) / lineSize * lineSize;
        memory.reset (static_cast<std::byte*> (::operator new (stride * (size_t) count, std::align_val_t { lineSize })));
        derivedToSource = [] (std::byte* p) -> Source* { return std::launder (reinterpret_cast<SourceType*> (p)); };

        for (numBuilt = 0; numBuilt < count; ++numBuilt)
            new (memory.get() + stride * (size_t) numBuilt) SourceType (args...);
    }

    int size() const noexcept { return numBuilt; }

    /** The memory the sources lie in. */
    const void* data() const noexcept { return memory.get(); }
    size_t getNumBytes() const noexcept { return stride * (size_t) numBuilt; }

    Source* operator[] (int index) const noexcept { return derivedToSource (memory.get() + stride * (size_t) index); }

    /** Destroys the sources, the last built first. */
    void clear() noexcept
    {
        while (numBuilt > 0)
            (*this)[--numBuilt]->~Source();

        memory.reset();
    }

private:
    static constexpr size_t lineSize = 64;

    struct Release
    {
        void operator() (std::byte* p) const noexcept { ::operator delete (p, std::align_val_t { lineSize }); }
    };

    std::unique_ptr<std::byte, Release> memory;
    size_t stride = 0;
    int numBuilt = 0;
    Source* (*derivedToSource) (std::byte*) = nullptr;
};
} // namespace Modulation
