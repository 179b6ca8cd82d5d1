#pragma once

#include "CPT/bvlCPTKey.h"
#include "CPT/bvlInput.h"

#include <cstdio>
#include <memory>

namespace brenvo::bvl
{
/** One entry of a data archive, read in 4096-byte pages counted from the
    entry's offset, each page deciphered once when the archive is enciphered.
    The stream owns its own file handle and page, so streams of one archive
    may be read on different threads at once.

    A page that the file can no longer supply in full (the archive was cut
    short after it was opened) throws errors::entryReadFailed; stale bytes of
    an earlier page are never handed out in its place. */
class CPTFileInput : public Input
{
public:
    /** Opens the archive; throws errors::couldNotOpen when that fails. */
    CPTFileInput (const juce::String& archivePath,
                  juce::int64 dataOffset,
                  juce::uint32 dataSize,
                  const CPTKey& key,
                  bool enciphered);

    ~CPTFileInput() override;

    int read (void* dest, int count) override;
    void readLine (char* dest, int max) override;

    /** Entries are read-only: always throws errors::unimplemented. */
    int write (const void* source, int count) override;

    /** The position is kept between 0 and the size; an unknown whence does nothing. */
    void seek (int offset, int whence) override;

    /** Moves to an absolute position, kept between 0 and the size. */
    void setPosition (juce::int64 newPosition) noexcept;

    juce::int64 getPosition() const override { return position; }
    bool isExhausted() const override { return position >= (juce::int64) size; }
    void close() override;
    juce::int64 getSize() const override { return (juce::int64) size; }

private:
    struct FileCloser
    {
        void operator() (std::FILE* file) const noexcept { std::fclose (file); }
    };

    juce::String archivePath;
    juce::int64 offset = 0;
    juce::uint32 size = 0;
    CPTKey key {};
    juce::int64 position = 0;
    std::unique_ptr<std::FILE, FileCloser> file;
    juce::HeapBlock<juce::uint8> page;
    juce::int64 pageNumber = -1;
    bool enciphered = false;

    void loadPage (juce::int64 number);

    JUCE_DECLARE_NON_COPYABLE (CPTFileInput)
};
} // namespace brenvo::bvl
