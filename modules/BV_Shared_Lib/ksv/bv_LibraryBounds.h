#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "utilities/bv_ValueTreeRecordReader.h"

/*  What the library's files may hold, in one place, so that whatever the
    library writes it also reads back, however many patches it holds.

    The library cache and the scan index store one entry per patch; their
    readers bound each record by what one entry may carry (EntryBounds), and
    the whole file by what 5,000 of the largest entries, or 100,000
    ordinary ones, make. A patch whose metadata would make a larger entry is
    an invalid patch (MDL_Manager::isInvalidPatch); tags past the bound are
    left out of its entry, never out of its file (MDL_Manager::splitTagProperty).

    A collection stores whole patches: each record is bounded as the safe
    XML reader bounds a patch file (bv_SafeXml.h), so every patch the
    library lists can be exported and imported back.
*/
namespace brenvo::ksv
{
struct EntryBounds
{
    /** Tags of one list ("types", "timbres") that become properties. */
    static constexpr int maxTagsPerList = 256;
    /** Properties of the entry, and of each tree inside it. */
    static constexpr int maxProperties = 1024;
    /** Trees and values of the entry. */
    static constexpr size_t maxNodes = 4096;
    /** Bytes of the entry in a cache's stream. */
    static constexpr size_t maxBytes = 256 * 1024;
};

/** True when the entry stays within EntryBounds. */
bool isWithinEntryBounds (const juce::ValueTree& entry);

/** Read limits of the library cache and the scan index. */
ValueTreeRecordLimits getLibraryFileLimits();

/** Read limits of a collection file. */
ValueTreeRecordLimits getCollectionFileLimits();
} // namespace brenvo::ksv
