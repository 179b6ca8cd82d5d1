#include "bv_LibraryBounds.h"

#include <limits>

#include "utilities/bv_SafeXml.h"

namespace brenvo::ksv
{
namespace
{
    /** Counts the trees and values of a tree and checks each tree's width. */
    bool countWithinBounds (const juce::ValueTree& tree, size_t& nodes)
    {
        const auto numProperties = tree.getNumProperties();

        if (numProperties > EntryBounds::maxProperties)
            return false;

        nodes += 1 + (size_t) numProperties;

        if (nodes > EntryBounds::maxNodes)
            return false;

        for (const auto& child : tree)
            if (! countWithinBounds (child, nodes))
                return false;

        return true;
    }
} // namespace

bool isWithinEntryBounds (const juce::ValueTree& entry)
{
    size_t nodes = 0;

    if (! countWithinBounds (entry, nodes))
        return false;

    juce::MemoryOutputStream stream;
    entry.writeToStream (stream);
    return stream.getDataSize() <= EntryBounds::maxBytes;
}

ValueTreeRecordLimits getLibraryFileLimits()
{
    ValueTreeRecordLimits limits;
    // The index's records hold an entry under their own tree, and an entry
    // may hold the metadata's elements as deep as a patch file nests them.
    limits.file.maxDepth = XmlTextLimits().maxDepth + 8;
    limits.file.maxPropertiesPerTree = EntryBounds::maxProperties;
    // 100,000 ordinary entries, or 5,000 of the largest.
    limits.file.maxNodes = 24'000'000;
    limits.file.maxProperties = 24'000'000;
    limits.maxRecords = 100'000;
    // An index record adds the file's stamp and verdict to its entry.
    limits.maxRecordNodes = EntryBounds::maxNodes + 16;
    limits.maxRecordBytes = EntryBounds::maxBytes + 4096;
    limits.maxTotalBytes = (juce::uint64) 2 << 30;
    return limits;
}

ValueTreeRecordLimits getCollectionFileLimits()
{
    // A collection's patches come from patch files: each record is bounded
    // as the safe reader bounds a patch file, so every patch a library
    // lists can be exported and read back.
    const XmlTextLimits xml;
    ValueTreeRecordLimits limits;
    limits.file.maxDepth = xml.maxDepth + 1;
    limits.file.maxPropertiesPerTree = (int) xml.maxAttributesPerElement;
    limits.file.maxNodes = std::numeric_limits<size_t>::max();
    limits.file.maxProperties = std::numeric_limits<size_t>::max();
    limits.file.maxDistinctNames = 2 * xml.maxDistinctNames;
    limits.maxRecords = 100'000;
    limits.maxRecordNodes = xml.maxElements + xml.maxAttributes;
    limits.maxRecordBytes = 2 * xml.maxBytes;
    limits.maxTotalBytes = (juce::uint64) 64 << 30;
    return limits;
}
} // namespace brenvo::ksv
