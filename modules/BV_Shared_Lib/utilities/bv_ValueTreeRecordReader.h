#pragma once

#include <memory>

#include <juce_data_structures/juce_data_structures.h>

#include "bv_ValueTreeStreamCheck.h"

/*  Reads a binary ValueTree stream whose root holds many children of one
    kind, the records (the library cache's entries, the scan index's files,
    a collection's patches), one record at a time.

    A collection of thousands of patches inflates to about a gigabyte and
    would take several as trees: neither the stream nor the trees are ever
    held whole. The stream is pulled as it is walked, each record is checked
    the way the framework would read it (the same walk as
    isWellFormedValueTreeStream) and only then read by the framework from
    its own bytes, which are dropped before the next record.

    The limits bound one record (its bytes, its trees and values, the
    properties of each of its trees) and the file (the records, all trees
    and values, all bytes, the different names). One record over a bound,
    or a stream that is cut or damaged anywhere, refuses the reader from
    there on: a caller that must not act on a refused file walks it through
    once without reading records (next (nullptr)) before it reads them.

    One thread at a time; the stream is the caller's.
*/
namespace brenvo
{
struct ValueTreeRecordLimits
{
    /** Bounds of the whole stream: depth counted from the root (a record is
        at depth 2), properties per tree, different names, and trees,
        values and properties of all records together. */
    ValueTreeStreamLimits file;
    size_t maxRecords = 100'000;
    /** Trees and values of one record. */
    size_t maxRecordNodes = 1'000'000;
    /** Stream bytes of one record (or of the root's own properties). */
    size_t maxRecordBytes = 16u * 1024u * 1024u;
    /** Stream bytes of the whole file, after decompression. */
    juce::uint64 maxTotalBytes = (juce::uint64) 1 << 30;
};

class ValueTreeRecordReader
{
public:
    ValueTreeRecordReader (juce::InputStream& source, const ValueTreeRecordLimits& limits);
    ~ValueTreeRecordReader();

    /** The root's type and properties, without children; call first. An
        invalid tree when the stream does not start with a root within the
        limits. */
    juce::ValueTree readRoot();

    /** The number of records the root declares (valid after readRoot). */
    int getNumRecords() const noexcept { return numRecords; }

    /** Checks the next record and, when `record` is given, reads it into
        it. False after the last record, and when the stream is refused
        (then hasFailed is true). */
    bool next (juce::ValueTree* record);

    bool hasFailed() const noexcept { return failed; }

private:
    class Impl;
    std::unique_ptr<Impl> impl;
    int numRecords = 0;
    int recordsRead = 0;
    bool rootRead = false;
    bool failed = false;
};
} // namespace brenvo
