#pragma once

#include <vector>

#include <juce_core/juce_core.h>

/*  brenvo::ksv::TagIndex: the property names of a library entry's indexed
    tags ("types0", "types1", ...), made once. Filtering thousands of
    entries would otherwise build (and intern) the same names again for
    every entry. Immutable after construction, so any thread may read it. */
namespace brenvo::ksv
{
class TagIndex
{
public:
    explicit TagIndex (const juce::Identifier& tagProperty, int numCached = 64);

    /** The name of the tag at that index ("types" + index). */
    juce::Identifier operator[] (int index) const
    {
        return index < (int) names.size() ? names[(size_t) index] : juce::Identifier (prefix + juce::String (index));
    }

    static const TagIndex& types();
    static const TagIndex& timbres();

private:
    juce::String prefix;
    std::vector<juce::Identifier> names;
};
} // namespace brenvo::ksv
