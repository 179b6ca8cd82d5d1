/*
 * Takes a binary tree stream apart piece by piece: the root's type, properties and child count
 * first, then one record per call. The walker pulls bytes into a buffer as it needs them and
 * checks them, and JUCE then builds a tree from those same bytes. readRoot has to come first
 * because next carries on from where the walker stopped. Once a piece is refused, no further
 * record is read.
 */
#include "bv_ValueTreeRecordReader.h"

#include <vector>

#include "bv_ValueTreeStreamWalker.h"

namespace brenvo
{
namespace
{
    /** Bytes pulled from a stream as the walk needs them; what lies before
        the record being walked is dropped. */
    class PulledBytes
    {
    public:
        PulledBytes (juce::InputStream& in, size_t maxHeldBytes, juce::uint64 maxTotalBytes)
            : input (in), maxHeld (maxHeldBytes), maxTotal (maxTotalBytes)
        {
        }

        const juce::uint8* bytes() const noexcept { return buffer.data(); }
        size_t end() const noexcept { return filled; }
        static constexpr bool knowsEnd = false;

        /** Loads more; false at the stream's end or over a bound. */
        bool fill()
        {
            // The walker asks for more only when the current piece needs bytes beyond those held,
            // so a full buffer means that this piece is over its bound, not that too much was read
            // ahead.
            if (exhausted || filled >= maxHeld || total >= maxTotal)
                return false;

            // The last read before a bound is cut short: with 100000 bytes allowed and 65536 held,
            // it asks for 34464 instead of a whole chunk.
            const auto wanted = (size_t) juce::jmin ((juce::uint64) chunk, (juce::uint64) (maxHeld - filled), maxTotal - total);

            if (buffer.size() < filled + wanted)
                buffer.resize (juce::jmax (buffer.size() * 2, filled + wanted));

            const auto n = input.read (buffer.data() + filled, (int) wanted);

            if (n <= 0)
            {
                exhausted = true;
                return false;
            }

            filled += (size_t) n;
            total += (juce::uint64) n;
            return true;
        }

        /** Forgets the bytes before `offset`. */
        void drop (size_t offset) noexcept
        {
            if (offset == 0)
                return;

            std::memmove (buffer.data(), buffer.data() + offset, filled - offset);
            filled -= offset;
        }

    private:
        static constexpr size_t chunk = 65536;
        juce::InputStream& input;
        size_t maxHeld;
        juce::uint64 maxTotal;
        std::vector<juce::uint8> buffer;
        size_t filled = 0;
        juce::uint64 total = 0;
        bool exhausted = false;
    };
} // namespace

class ValueTreeRecordReader::Impl
{
public:
    Impl (juce::InputStream& source, const ValueTreeRecordLimits& l)
        : limits (l), bytes (source, l.maxRecordBytes, l.maxTotalBytes), walker (bytes, l.file)
    {
    }

    /** Starts a record (or the root) at the walker's place. */
    void startPiece()
    {
        // The bytes and the walker's offset must move together: at offset 300 with 65536 bytes
        // held, 65236 move to the front and the walker goes back to 0.
        const auto offset = walker.position();
        bytes.drop (offset);
        walker.rebase (offset);
        nodesBefore = walker.nodesSoFar();
    }

    bool pieceWithinLimits() const noexcept { return walker.nodesSoFar() - nodesBefore <= limits.maxRecordNodes; }

    ValueTreeRecordLimits limits;
    PulledBytes bytes;
    detail::StreamWalker<PulledBytes> walker;
    size_t nodesBefore = 0;
};

ValueTreeRecordReader::ValueTreeRecordReader (juce::InputStream& source, const ValueTreeRecordLimits& limits)
    : impl (std::make_unique<Impl> (source, limits))
{
}

ValueTreeRecordReader::~ValueTreeRecordReader() = default;

juce::ValueTree ValueTreeRecordReader::readRoot()
{
    jassert (! rootRead);
    rootRead = true;
    impl->startPiece();

    if (! impl->walker.checkTreeHead (1) || ! impl->pieceWithinLimits())
    {
        failed = true;
        return {};
    }

    // The root's head with no children, as the framework writes a childless tree.
    juce::MemoryBlock head (impl->bytes.bytes(), impl->walker.position());
    // The literal's terminating zero is the byte appended, which reads as a child count of 0. The
    // head is copied before the real count is read, since that moves the position and may reload
    // the buffer.
    head.append ("", 1);

    // A pulled stream has no known end, so maxRecords is what bounds this count; a stream holding
    // fewer records than declared fails later, in next.
    if (! impl->walker.readChildCount (numRecords) || (size_t) numRecords > impl->limits.maxRecords)
    {
        failed = true;
        return {};
    }

    return juce::ValueTree::readFromData (head.getData(), head.getSize());
}

bool ValueTreeRecordReader::next (juce::ValueTree* record)
{
    if (! rootRead || failed || recordsRead >= numRecords)
        return false;

    impl->startPiece();

    if (! impl->walker.checkTree (2) || ! impl->pieceWithinLimits())
    {
        failed = true;
        return false;
    }

    ++recordsRead;

    // The record starts at offset 0 after startPiece, so the position is its exact length and
    // leaves out bytes already loaded for later records.
    if (record != nullptr)
        *record = juce::ValueTree::readFromData (impl->bytes.bytes(), impl->walker.position());

    return true;
}
} // namespace brenvo
