#include "bv_ValueTreeStreamCheck.h"

#include "bv_Utf8Check.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace brenvo
{
namespace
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

    class StreamChecker
    {
    public:
        StreamChecker (const void* d, size_t s, ValueTreeStreamLimits l)
            : data (static_cast<const juce::uint8*> (d)), size (s), limits (l)
        {
        }

        bool checkTree (int depth)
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

            // Every child takes at least three bytes (a name, its terminator
            // and two counts): a larger count cannot be real.
            int numChildren = 0;
            if (! readCompressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > remaining() / 3)
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! checkTree (depth + 1))
                    return false;

            return true;
        }

    private:
        size_t remaining() const noexcept { return size - pos; }

        bool countNode() noexcept { return ++nodes <= limits.maxNodes; }

        bool readByte (juce::uint8& b) noexcept
        {
            if (pos >= size)
                return false;

            b = data[pos++];
            return true;
        }

        bool skip (size_t n) noexcept
        {
            if (n > remaining())
                return false;

            pos += n;
            return true;
        }

        /** As juce::InputStream::readCompressedInt: a size byte (bit 7 the
            sign, bits 0-6 the number of little-endian bytes, at most 4), then
            the bytes. A cut stream, a size over 4 or a value whose negation
            overflows is refused rather than read as the framework's 0. */
        bool readCompressedInt (int& result) noexcept
        {
            juce::uint8 sizeByte = 0;
            if (! readByte (sizeByte))
                return false;

            const int numBytes = sizeByte & 0x7f;
            if (numBytes > 4 || (size_t) numBytes > remaining())
                return false;

            std::uint32_t bits = 0;
            for (int i = 0; i < numBytes; ++i)
                bits |= (std::uint32_t) data[pos++] << (8 * i);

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
        bool skipString (size_t& length) noexcept
        {
            for (size_t i = pos; i < size; ++i)
            {
                if (data[i] == 0)
                {
                    length = i - pos;

                    if (! isValidUtf8 (data + pos, length))
                        return false;

                    pos = i + 1;
                    return true;
                }
            }

            return false;
        }

        /** A tree type or property name, which the framework keeps in its
            pool of names. */
        bool skipName (size_t& length)
        {
            const auto start = pos;

            if (! skipString (length))
                return false;

            names.insert (std::string_view (reinterpret_cast<const char*> (data + start), length));
            return names.size() <= limits.maxDistinctNames;
        }

        /** A string value's bytes: UTF-8, so the framework's conversion
            cannot step past their end. */
        bool skipText (size_t n) noexcept
        {
            return n <= remaining() && isValidUtf8 (data + pos, n) && skip (n);
        }

        /** As juce::var::readFromStream. */
        bool checkVar (int depth)
        {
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

        const juce::uint8* data;
        size_t size;
        ValueTreeStreamLimits limits;
        size_t pos = 0;
        size_t nodes = 0;
        size_t properties = 0;
        std::unordered_set<std::string_view> names;
    };
} // namespace

bool isWellFormedValueTreeStream (const void* data, size_t size, ValueTreeStreamLimits limits)
{
    if (data == nullptr || size == 0)
        return false;

    StreamChecker checker (data, size, limits);
    return checker.checkTree (1);
}

juce::ValueTree readValueTreeFromStreamData (const void* data, size_t size, ValueTreeStreamLimits limits)
{
    if (! isWellFormedValueTreeStream (data, size, limits))
        return {};

    return juce::ValueTree::readFromData (data, size);
}
} // namespace brenvo
