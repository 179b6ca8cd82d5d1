/*
 * Builds the number and single-byte reads on the virtual read call, so both depend on how a
 * derived stream copies bytes. The bytes 0x01 0x02 read as a short give 258.
 */
#include "bvlInput.h"

namespace brenvo::bvl
{
namespace
{
    // Missing bytes stay 0 rather than whatever the stack held.
    juce::uint32 readBigEndian (Input& input, int numBytes)
    {
        juce::uint8 bytes[4] {};
        input.read (bytes, numBytes);

        juce::uint32 value = 0;
        for (int i = 0; i < numBytes; ++i)
            value = (value << 8) | bytes[i];

        return value;
    }
} // namespace

int Input::readShort()
{
    return (int) readBigEndian (*this, 2);
}

int Input::readInt()
{
    return (int) readBigEndian (*this, 4);
}

int Input::readByte()
{
    juce::uint8 byte = 0;
    return read (&byte, 1) == 1 ? (int) byte : -1;
}
} // namespace brenvo::bvl
