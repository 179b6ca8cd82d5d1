#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

#include "utilities/bv_ValueTreeRecordReader.h"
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

    Files whose root holds many records (the library cache, the scan index,
    collections) are bounded per record rather than as one tree, so that
    they can grow with the library: they are written record by record
    (writeRecordsToGzipFile) and read record by record
    (GzipRecordFileReader, bv_ValueTreeRecordReader.h); the stream is the
    same as that of the whole tree.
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

/** The writer's id in a temporary's name: the process id (random where
    processes cannot be looked at). */
int temporaryWriterId();

/** Removes the files of the folder named `prefix`, a process id, "_" and
    anything after, whose writer has ended without renaming or removing
    them (killed). A live writer's are never touched: several processes
    share some folders. */
void removeAbandonedTemporaries (const juce::File& folder, const juce::String& prefix);

/** The tree stored in the file, or an invalid tree. */
juce::ValueTree readValueTreeFromGzipFile (const juce::File& file);

/** Writes `root` (its type and properties) with the records `nextRecord`
    gives until it gives an invalid tree, each written as soon as it is
    given: the same file as writeValueTreeToGzipFile of the root with those
    children, without holding them all. False when the file was not written;
    the previous file then stays as it was. */
bool writeRecordsToGzipFile (const juce::ValueTree& root, const std::function<juce::ValueTree()>& nextRecord,
                             const juce::File& file);

/** The records of a compressed file, one at a time. A missing or unreadable
    file reads as a refused one. */
class GzipRecordFileReader
{
public:
    GzipRecordFileReader (const juce::File& file, const ValueTreeRecordLimits& limits);
    ~GzipRecordFileReader();

    /** As ValueTreeRecordReader. */
    juce::ValueTree readRoot();
    int getNumRecords() const noexcept;
    bool next (juce::ValueTree* record);
    bool hasFailed() const noexcept;

private:
    std::unique_ptr<juce::FileInputStream> fileStream;
    std::unique_ptr<juce::GZIPDecompressorInputStream> unzipper;
    std::unique_ptr<ValueTreeRecordReader> reader;
};

/** True when the file holds a root and every record it declares within the
    limits. `afterEachRecord` (may be empty) can stop the walk by returning
    false; the answer is then false. */
bool checkGzipRecordFile (const juce::File& file, const ValueTreeRecordLimits& limits,
                          const std::function<bool()>& afterEachRecord = {});

/** The root with all its records, read only after the whole file passed
    the check; an invalid tree otherwise. For files whose records all fit
    in memory together (the library cache and the scan index). */
juce::ValueTree readRecordsFromGzipFile (const juce::File& file, const ValueTreeRecordLimits& limits);

/** The stored tree as XML, or nullptr when the file holds no tree. */
std::unique_ptr<juce::XmlElement> readGzipValueTreeAsXml (const juce::File& file);
} // namespace brenvo
