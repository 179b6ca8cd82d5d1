#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bv_Utf8Check.h"
#include "bv_ValueTreeStreamCheck.h"

/*  The walk behind both readers of binary ValueTree streams: the check of a
    stream held in memory (bv_ValueTreeStreamCheck.h) and the reader that
    takes a large file's children one at a time from a decompressing stream
    (bv_ValueTreeRecordReader.h). It reads the bytes exactly as
    juce::ValueTree::readFromStream and juce::var::readFromStream do and
    counts what the limits bound; it builds nothing.

    The source gives the bytes: all of them at once (MemoryBytes), or as
    they are pulled from a stream (a source with a fill () that loads more).
    Positions are offsets, never pointers, so a source may move its buffer
    when it loads more.
*/
namespace brenvo::detail
{
/** Bytes held in memory: all there from the start. */
class MemoryBytes
{
public:
    MemoryBytes (const void* d, size_t s) noexcept : data (static_cast<const juce::uint8*> (d)), size (s) {}

    const juce::uint8* bytes() const noexcept { return data; }
    size_t end() const noexcept { return size; }
    bool fill() noexcept { return false; }
    /** The end is known: counts larger than the bytes left are refused early. */
    static constexpr bool knowsEnd = true;

private:
    const juce::uint8* data;
    size_t size;
};

template <typename Source>
class StreamWalker
{
public:
    StreamWalker (Source& s, ValueTreeStreamLimits l) : source (s), limits (l) {}

    /** A whole tree with its children. */
    bool checkTree (int depth)
    {
        int numChildren = 0;
        if (! checkTreeHead (depth) || ! readChildCount (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! checkTree (depth + 1))
                return false;

        return true;
    }

    /** A tree's type and properties, up to its child count. */
    bool checkTreeHead (int depth)
    {
        if (depth > limits.maxDepth || ! countNode())
            return false;

        // The framework stops at an empty type name and drops the rest.
        size_t typeLength = 0;
        if (! skipName (typeLength) || typeLength == 0)
            return false;

        int numProperties = 0;
        if (! readCompressedInt (numProperties) || numProperties < 0 || (size_t) numProperties > remaining()
            || numProperties > limits.maxPropertiesPerTree)
            return false;

        properties += (size_t) numProperties;

        if (properties > limits.maxProperties)
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            // An empty name makes the framework skip the value's read and
            // take the value's bytes as the next name.
            size_t nameLength = 0;
            if (! skipName (nameLength) || nameLength == 0 || ! checkVar (depth + 1))
                return false;
        }

        return true;
    }

    /** The child count after a tree's head. Every child takes at least three
        bytes (a name, its terminator and two counts): a larger count than
        the bytes left cannot be real. */
    bool readChildCount (int& numChildren)
    {
        return readCompressedInt (numChildren) && numChildren >= 0 && (size_t) numChildren <= remaining() / 3;
    }

    size_t position() const noexcept { return pos; }
    /** Trees and values counted so far. */
    size_t nodesSoFar() const noexcept { return nodes; }

    /** The source moved its bytes down by `offset` (it dropped what lay
        before the walker's place). */
    void rebase (size_t offset) noexcept { pos -= offset; }

private:
    size_t remaining() const noexcept
    {
        if constexpr (Source::knowsEnd)
            return source.end() - pos;
        else
            return std::numeric_limits<size_t>::max();
    }

    bool countNode() noexcept { return ++nodes <= limits.maxNodes; }

    /** True when n bytes after the place are loaded. */
    bool ensure (size_t n)
    {
        while (source.end() - pos < n)
            if (! source.fill())
                return false;

        return true;
    }

    bool readByte (juce::uint8& b)
    {
        if (! ensure (1))
            return false;

        b = source.bytes()[pos++];
        return true;
    }

    bool skip (size_t n)
    {
        if (n > remaining() || ! ensure (n))
            return false;

        pos += n;
        return true;
    }

    /** As juce::InputStream::readCompressedInt: a size byte (bit 7 the
        sign, bits 0-6 the number of little-endian bytes, at most 4), then
        the bytes. A cut stream, a size over 4 or a value whose negation
        overflows is refused rather than read as the framework's 0. */
    bool readCompressedInt (int& result)
    {
        juce::uint8 sizeByte = 0;
        if (! readByte (sizeByte))
            return false;

        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4 || (size_t) numBytes > remaining() || ! ensure ((size_t) numBytes))
            return false;

        std::uint32_t bits = 0;
        for (int i = 0; i < numBytes; ++i)
            bits |= (std::uint32_t) source.bytes()[pos++] << (8 * i);

        // The framework reads the bits as an int and negates it when the
        // sign bit is set: do the same in 64 bits and refuse what does
        // not fit back.
        const auto asInt = bits > (std::uint32_t) std::numeric_limits<std::int32_t>::max()
                               ? (std::int64_t) bits - ((std::int64_t) 1 << 32)
                               : (std::int64_t) bits;
        const auto value = (sizeByte & 0x80) != 0 ? -asInt : asInt;

        if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
            return false;

        result = (int) value;
        return true;
    }

    /** A name: UTF-8 text up to its terminating zero byte. */
    bool skipString (size_t& length)
    {
        for (size_t searched = pos;;)
        {
            const auto* start = source.bytes();

            const auto* zero = searched < source.end()
                                   ? static_cast<const juce::uint8*> (std::memchr (start + searched, 0, source.end() - searched))
                                   : nullptr;

            if (zero != nullptr)
            {
                length = (size_t) (zero - start) - pos;

                if (! isValidUtf8 (start + pos, length))
                    return false;

                pos += length + 1;
                return true;
            }

            searched = source.end();

            if (! source.fill())
                return false;
        }
    }

    /** A tree type or property name, which the framework keeps in its
        pool of names. */
    bool skipName (size_t& length)
    {
        const auto start = pos;

        if (! skipString (length))
            return false;

        const std::string_view name (reinterpret_cast<const char*> (source.bytes() + start), length);

        if (names.count (name) == 0)
        {
            // Kept apart from the source's bytes, which may move.
            nameText.emplace_back (name);
            names.insert (nameText.back());
        }

        return names.size() <= limits.maxDistinctNames;
    }

    /** A string value's bytes: UTF-8, so the framework's conversion
        cannot step past their end. */
    bool skipText (size_t n)
    {
        return n <= remaining() && ensure (n) && isValidUtf8 (source.bytes() + pos, n) && skip (n);
    }

    /** As juce::var::readFromStream. */
    bool checkVar (int depth)
    {
        // The type bytes juce::var writes before each value.
        enum VarMarker : juce::uint8
        {
            markerInt = 1,
            markerBoolTrue = 2,
            markerBoolFalse = 3,
            markerDouble = 4,
            markerString = 5,
            markerInt64 = 6,
            markerArray = 7,
            markerBinary = 8
        };

        if (depth > limits.maxDepth || ! countNode())
            return false;

        int numBytes = 0;
        if (! readCompressedInt (numBytes))
            return false;

        // No bytes: a void value, nothing more is read.
        if (numBytes <= 0)
            return true;

        juce::uint8 marker = 0;
        if (! readByte (marker))
            return false;

        const auto payload = (size_t) numBytes - 1;

        switch (marker)
        {
            case markerInt:       return skip (4);
            case markerInt64:     return skip (8);
            case markerDouble:    return skip (8);
            case markerBoolTrue:
            case markerBoolFalse: return true;

            case markerString:    return skipText (payload);
            case markerBinary:    return skip (payload);

            case markerArray:
            {
                // The array's own size is not used: its count follows,
                // then that many values, each at least one byte.
                int numElements = 0;
                if (! readCompressedInt (numElements) || numElements < 0 || (size_t) numElements > remaining())
                    return false;

                for (int i = 0; i < numElements; ++i)
                    if (! checkVar (depth + 1))
                        return false;

                return true;
            }

            default:              return skip (payload);
        }
    }

    Source& source;
    ValueTreeStreamLimits limits;
    size_t pos = 0;
    size_t nodes = 0;
    size_t properties = 0;
    std::unordered_set<std::string_view> names;
    std::deque<std::string> nameText;
};
} // namespace brenvo::detail
