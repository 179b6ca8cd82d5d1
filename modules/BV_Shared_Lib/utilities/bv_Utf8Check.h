#pragma once

#include <cstddef>
#include <cstdint>

namespace brenvo
{
/** True when the bytes are well-formed UTF-8: no stray continuation byte, no
    sequence cut short, no overlong form, no surrogate, nothing above U+10FFFF.
    The framework's string classes step over multi-byte sequences without
    looking at the end of the data, so text from outside passes this first. */
inline bool isValidUtf8 (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    size_t i = 0;

    while (i < size)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        std::uint32_t minimum = 0;
        std::uint32_t code = 0;

        if ((lead & 0xe0) == 0xc0)      { length = 2; minimum = 0x80;    code = lead & 0x1fu; }
        else if ((lead & 0xf0) == 0xe0) { length = 3; minimum = 0x800;   code = lead & 0x0fu; }
        else if ((lead & 0xf8) == 0xf0) { length = 4; minimum = 0x10000; code = lead & 0x07u; }
        else                            return false;

        if (length > size - i)
            return false;

        for (size_t k = 1; k < length; ++k)
        {
            const auto b = bytes[i + k];

            if ((b & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (b & 0x3fu);
        }

        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += length;
    }

    return true;
}
} // namespace brenvo
