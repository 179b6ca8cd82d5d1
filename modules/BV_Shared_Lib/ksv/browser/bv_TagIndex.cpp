/*
 * Builds a tag's numbered property names up front and keeps one shared table each for types and
 * timbres.
 */
#include "ksv/browser/bv_TagIndex.h"

#include "ksv/bv_KsvIDs.h"

namespace brenvo::ksv
{
TagIndex::TagIndex (const juce::Identifier& tagProperty, int numCached) : prefix (tagProperty.toString())
{
    names.reserve ((size_t) numCached);

    for (int i = 0; i < numCached; ++i)
        names.emplace_back (prefix + juce::String (i));
}

const TagIndex& TagIndex::types()
{
    // Built once, on the first call, with the default 64 names.
    static const TagIndex index (IDs::types);
    return index;
}

const TagIndex& TagIndex::timbres()
{
    static const TagIndex index (IDs::timbres);
    return index;
}
} // namespace brenvo::ksv
