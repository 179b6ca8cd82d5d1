#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "utilities/bv_ValueTreeStreamCheck.h"

/*  Compressed ValueTree files: the properties file, the metadata library cache,
    the collection files and the CC layout files each hold one juce::ValueTree
    in JUCE's binary stream format inside one zlib stream (zlib header 0x78 0x9C,
    default level). The tree's type name tells the kinds of file apart.

    Writing never damages what is on disk: the tree goes to a temporary file
    beside the target, which replaces the target only after a complete write.
    Each writer's temporary file is its own (created exclusively), so several
    instances saving the shared properties file at once leave the last
    complete file, never a mixture.
    Reading a missing, unreadable, corrupt or truncated file gives an invalid
    tree; the stream is checked before JUCE parses it
    (readValueTreeFromStreamData), so a damaged count can neither exhaust
    memory nor spin for minutes.
*/
namespace brenvo
{
/** Writes the tree; creates missing parent folders. Returns true only when the
    complete file is in place. On failure the previous file stays as it was. */
bool writeValueTreeToGzipFile (const juce::ValueTree& tree, const juce::File& file);

/** Writes the bytes to a new hidden file beside the target, created
    exclusively under a name unique to this process and call, flushed to disk.
    Returns that file, or an empty File (and nothing left behind) on failure.
    The caller renames it into place or deletes it. */
juce::File writeTemporarySibling (const juce::File& target, const void* data, size_t size);

/** The tree stored in the file, or an invalid tree. */
juce::ValueTree readValueTreeFromGzipFile (const juce::File& file);

/** The stored tree as XML, or nullptr when the file holds no tree. */
std::unique_ptr<juce::XmlElement> readGzipValueTreeAsXml (const juce::File& file);
} // namespace brenvo
