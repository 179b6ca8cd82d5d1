#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  The one way a binary juce::ValueTree stream from outside (the properties
    file, the library cache, CC layouts, collections) becomes a tree.

    juce::ValueTree::readFromStream trusts every count it reads: a damaged
    child count reserves gigabytes, a damaged array count loops for billions
    of rounds. The check here walks the stream byte for byte the way the
    framework's reader does (juce::var::readFromStream reads a type byte, then
    4 bytes for an int, 8 for a double or an int64, nothing for a bool, the
    declared size for a string or a binary block, and a count of values for an
    array) and refuses the stream unless every count and size fits in the
    bytes left, the nesting stays shallow, no tree is wider than a bound on
    its properties (nor all of them together), the names stay few and the
    stream ends with its root.
    Only then does the framework read it, so the two can never get out of step.
*/
namespace brenvo
{
/** Limits of a stream from outside. */
struct ValueTreeStreamLimits
{
    /** Trees nested inside one another, counting the root as 1; arrays inside
        properties count as a level each. */
    int maxDepth = 64;
    /** Trees and property values together. */
    size_t maxNodes = 2'000'000;
    /** Properties of one tree. The framework stores each property it reads
        with a linear search for its name, so one tree of N properties costs
        N squared; ours carry a few dozen at most. */
    int maxPropertiesPerTree = 1024;
    /** Properties of all trees together: a large library cache holds some
        tens of thousands. */
    size_t maxProperties = 500'000;
    /** Different tree types and property names together. The framework
        keeps every name in one sorted pool and inserts each new one by
        moving all that sort after it, so N different names cost N squared;
        ours use a few hundred. */
    size_t maxDistinctNames = 10'000;
};

/** True when the bytes form one complete ValueTree stream that the framework
    reads exactly as checked: every count and size fits in the data, nothing
    is negative, and the limits hold. Bytes after the root tree are ignored,
    as the framework ignores them. */
bool isWellFormedValueTreeStream (const void* data, size_t size, ValueTreeStreamLimits limits = {});

/** The tree held by the bytes, or an invalid tree when the check refuses them. */
juce::ValueTree readValueTreeFromStreamData (const void* data, size_t size, ValueTreeStreamLimits limits = {});
} // namespace brenvo
