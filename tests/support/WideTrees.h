#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace yev::test
{
/** "<tag" with attributes p000000, p000001, ... (from firstName on), each
    holding its index, then "/>". */
juce::String wideElementText (const juce::String& tag, int numAttributes, int firstName = 0);

/** A tree of that many properties, named as above. Built from XML text,
    whose reader appends properties without looking for their names: setting
    them one by one would itself take the square of the width. */
juce::ValueTree wideTree (const juce::Identifier& type, int numProperties, int firstName = 0);

/** A collection ("Wide") of one empty patch whose "metadata" carries that
    many properties: a hostile file for the library's readers. */
juce::ValueTree wideCollection (int numProperties);

/** The tree in the framework's stream format, zlib-compressed as our
    compressed tree files are. */
juce::MemoryBlock gzipTreeStream (const juce::ValueTree& tree);
} // namespace yev::test
