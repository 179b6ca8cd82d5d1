/*
 * Walks the whole stream in memory without building anything, and lets JUCE read it only if that
 * walk succeeds.
 */
#include "bv_ValueTreeStreamCheck.h"

#include "bv_ValueTreeStreamWalker.h"

namespace brenvo
{
bool isWellFormedValueTreeStream (const void* data, size_t size, ValueTreeStreamLimits limits)
{
    if (data == nullptr || size == 0)
        return false;

    detail::MemoryBytes bytes (data, size);
    detail::StreamWalker<detail::MemoryBytes> walker (bytes, limits);
    // Property values and children count one level deeper, so a maxDepth of 1 would accept only a
    // bare root.
    return walker.checkTree (1);
}

juce::ValueTree readValueTreeFromStreamData (const void* data, size_t size, ValueTreeStreamLimits limits)
{
    if (! isWellFormedValueTreeStream (data, size, limits))
        return {};

    return juce::ValueTree::readFromData (data, size);
}
} // namespace brenvo
