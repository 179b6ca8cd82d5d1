/*
 * Serves byte reads of one archive entry through a single cached page. A read turns the position
 * into a page number and an offset within that page; loadPage then fetches the page, and deciphers
 * it if needed, unless it is the cached one. Seeking only moves the position, so the file is not
 * touched until the next read. File errors are thrown as exceptions, while the end of the entry
 * shows as a short count.
 */
#include "bvlCPTFileInput.h"

#include "CPT/bvlCPTCipher.h"
#include "CPT/bvlCPTFormat.h"
#include "CPT/bvlException.h"

#include <cstring>

namespace brenvo::bvl
{
CPTFileInput::CPTFileInput (const juce::String& path,
                            juce::int64 dataOffset,
                            juce::uint32 dataSize,
                            const CPTKey& keyWords,
                            bool isEnciphered)
    : archivePath (path),
      offset (dataOffset),
      size (dataSize),
      key (keyWords),
      page (cpt::pageSize, true),
      enciphered (isEnciphered)
{
    // "e": the handle is not inherited by programs a host starts meanwhile.
    file.reset (std::fopen (archivePath.toRawUTF8(), "rbe"));

    if (file == nullptr)
        BVL_THROW (errors::couldNotOpen, errors::openFailedCode);
}

CPTFileInput::~CPTFileInput() = default;

void CPTFileInput::loadPage (juce::int64 number)
{
    // Cleared first, so that a throw below leaves no page marked as cached and a retry loads it
    // again.
    pageNumber = -1;

    if (file == nullptr)
        BVL_THROW (errors::entrySeekFailed, 1);

    const auto pageStart = (juce::int64) cpt::pageSize * number;

    if (const auto result = fseeko (file.get(), (off_t) (offset + pageStart), SEEK_SET); result != 0)
        BVL_THROW (errors::entrySeekFailed, result);

    std::memset (page.get(), 0, (size_t) cpt::pageSize);
    const auto got = std::fread (page.get(), 1, (size_t) cpt::pageSize, file.get());
    // The last page of an entry may be short: with 5000 bytes, page 1 needs only 904, and a file
    // that ends after them is no error.
    const auto needed = (size_t) juce::jmin ((juce::int64) cpt::pageSize, (juce::int64) size - pageStart);

    if (got < needed)
        BVL_THROW (errors::entryReadFailed, errors::openFailedCode);

    if (enciphered)
        cipher::decipherBytes (page.get(), (size_t) cpt::pageSize, key);

    pageNumber = number;
}

int CPTFileInput::read (void* dest, int count)
{
    if (dest == nullptr || count <= 0 || isExhausted())
        return 0;

    const auto total = (int) juce::jmin ((juce::int64) count, (juce::int64) size - position);
    auto* out = static_cast<char*> (dest);
    int copied = 0;

    while (copied < total)
    {
        const auto number = position / cpt::pageSize;

        if (number != pageNumber)
            loadPage (number);

        // A read across a page boundary takes two rounds: 10 bytes from position 4090 copy 6 from
        // page 0, then 4 from page 1.
        const auto inPage = (int) (position % cpt::pageSize);
        const auto chunk = juce::jmin (total - copied, cpt::pageSize - inPage);
        std::memcpy (out + copied, page.get() + inPage, (size_t) chunk);
        copied += chunk;
        position += chunk;
    }

    return copied;
}

void CPTFileInput::readLine (char* dest, int max)
{
    if (dest == nullptr || max <= 0)
        return;

    // One byte is always left for the terminator.
    int copied = 0;

    while (copied < max - 1)
    {
        char c = 0;

        if (read (&c, 1) != 1)
            break;

        dest[copied++] = c;

        if (c == '\n')
            break;
    }

    dest[copied] = 0;
}

int CPTFileInput::write (const void*, int)
{
    BVL_THROW (errors::unimplemented, errors::formatCode);
}

void CPTFileInput::seek (int offsetToApply, int whence)
{
    juce::int64 target = position;

    switch (whence)
    {
        case 0: target = offsetToApply; break;
        case 1: target = position + offsetToApply; break;
        // Counts back from the end: an offset of 10 in a 100-byte entry gives 90.
        case 2: target = (juce::int64) size - offsetToApply; break;
        default: return;
    }

    setPosition (target);
}

void CPTFileInput::setPosition (juce::int64 newPosition) noexcept
{
    position = juce::jlimit ((juce::int64) 0, (juce::int64) size, newPosition);
}

void CPTFileInput::close()
{
    file.reset();
    // Otherwise a read after closing could still be served from the cached page; this way loadPage
    // runs and throws.
    pageNumber = -1;
    position = 0;
}
} // namespace brenvo::bvl
