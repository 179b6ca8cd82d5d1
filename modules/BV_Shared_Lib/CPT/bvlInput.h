#pragma once

#include <juce_core/juce_core.h>

namespace brenvo::bvl
{
/** A read stream over one entry of a read-only file system. One stream must
    not be used by two threads at once. */
class Input
{
public:
    virtual ~Input() = default;

    /** Copies at most count bytes from the position on and moves the position;
        returns the number of bytes copied (0 at the end). */
    virtual int read (void* dest, int count) = 0;

    /** Copies one line, keeping its newline, into dest and terminates it;
        never writes more than max bytes including the terminating 0. */
    virtual void readLine (char* dest, int max) = 0;

    /** Two bytes, big-endian; bytes past the end count as 0. */
    virtual int readShort();

    /** Four bytes, big-endian; bytes past the end count as 0. */
    virtual int readInt();

    /** One byte (0 to 255), or -1 at the end. */
    virtual int readByte();

    virtual int write (const void* source, int count) = 0;

    /** whence 0: from the start, 1: from the position, 2: back from the end. */
    virtual void seek (int offset, int whence) = 0;

    virtual juce::int64 getPosition() const = 0;
    virtual bool isExhausted() const = 0;
    virtual void close() = 0;
    virtual juce::int64 getSize() const = 0;
};
} // namespace brenvo::bvl
