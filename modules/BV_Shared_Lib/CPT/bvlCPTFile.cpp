/*
 * Reads an archive's header and index once, then hands out entries by name as inputs, streams,
 * memory blocks or extracted files. The constructor does the parsing through a HeaderReader that
 * lives only for that call, and throws when a check fails, so a constructed object has a complete
 * index whose data ranges fit the file size seen then. Later access looks the name up and makes a
 * new CPTFileInput from the archive's path, the entry's range and the key kept from the header.
 * openEntry turns an Exception into a null pointer, and reading, streaming and extraction build on
 * it.
 */
#include "bvlCPTFile.h"

#include "CPT/bvlCPTCipher.h"
#include "CPT/bvlCPTEntryStream.h"
#include "CPT/bvlCPTFormat.h"
#include "platform/bv_Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace brenvo::bvl
{
namespace
{
    /** Reads the header and index through the file's own page grid. Every
        read is checked against the file's size before any page is touched, so
        a damaged length or count can neither run past the end nor make the
        reader allocate more than the file holds. */
    class HeaderReader
    {
    public:
        explicit HeaderReader (const juce::String& path)
            : page (cpt::pageSize, true)
        {
            // The "e" asks for close-on-exec, so a child process started meanwhile does not
            // inherit the descriptor.
            file = std::fopen (path.toRawUTF8(), "rbe");

            if (file == nullptr)
                BVL_THROW (errors::couldNotOpen, errors::openFailedCode);

            struct stat info {};

            // fopen can succeed on a folder, so the type is checked as well. The file is closed by
            // hand here because the destructor does not run when a constructor throws.
            if (fstat (fileno (file), &info) != 0 || ! S_ISREG (info.st_mode))
            {
                std::fclose (file);
                BVL_THROW (errors::couldNotOpen, errors::openFailedCode);
            }

            fileSize = (juce::int64) info.st_size;
        }

        ~HeaderReader()
        {
            std::fclose (file);
        }

        juce::int64 getFileSize() const noexcept { return fileSize; }

        /** Pages from 1 on are deciphered from now on; page 0 is always plain. */
        void setKey (const CPTKey& keyWords)
        {
            key = keyWords;
            enciphered = true;
            // Drops the cached page, which was loaded without the key, so that the next read loads
            // and deciphers afresh.
            pageNumber = -1;
        }

        void read (juce::int64 position, void* dest, juce::int64 numBytes)
        {
            // Comparing with the bytes left, rather than adding position and numBytes, cannot
            // overflow. A position past the end makes the right side negative, so even an empty
            // read is refused there.
            if (position < 0 || numBytes < 0 || numBytes > fileSize - position)
                BVL_THROW (errors::invalid, errors::formatCode);

            auto* out = static_cast<char*> (dest);

            while (numBytes > 0)
            {
                const auto number = position / cpt::pageSize;

                if (number != pageNumber)
                    loadPage (number);

                // With 4096-byte pages, position 5000 lies in page 1 at offset 904, and at most
                // 3192 bytes come from that page. A 4-byte number at 4094 takes two bytes from
                // each of two pages.
                const auto inPage = position % cpt::pageSize;
                const auto chunk = juce::jmin (numBytes, (juce::int64) cpt::pageSize - inPage);
                std::memcpy (out, page.get() + inPage, (size_t) chunk);
                out += chunk;
                position += chunk;
                numBytes -= chunk;
            }
        }

        // Takes at most 4 bytes, the size of its buffer, and joins them with the lowest byte
        // first: 01 02 gives 0x0201. The cipher's halves run the other way, highest byte first.
        juce::uint32 readBytes (juce::int64 position, int numBytes)
        {
            juce::uint8 bytes[4] {};
            read (position, bytes, numBytes);

            juce::uint32 value = 0;
            for (int i = numBytes; --i >= 0;)
                value = (value << 8) | bytes[i];

            return value;
        }

        juce::uint8 u8 (juce::int64 position) { return (juce::uint8) readBytes (position, 1); }
        juce::uint16 u16 (juce::int64 position) { return (juce::uint16) readBytes (position, 2); }
        juce::uint32 u32 (juce::int64 position) { return readBytes (position, 4); }

        bool hasTag (juce::int64 position, const char (&tag)[4])
        {
            // The tags are four characters without a terminating zero, so they are compared as raw
            // bytes and not as strings.
            char bytes[4] {};
            read (position, bytes, 4);
            return std::memcmp (bytes, tag, 4) == 0;
        }

    private:
        std::FILE* file = nullptr;
        juce::int64 fileSize = 0;
        juce::HeapBlock<char> page;
        // The page now held in the buffer, or -1 when there is none.
        juce::int64 pageNumber = -1;
        bool enciphered = false;
        CPTKey key {};

        void loadPage (juce::int64 number)
        {
            // The buffer counts as empty until the load is complete; if a step below throws, a
            // later read cannot take half-loaded bytes for the old page.
            pageNumber = -1;
            const auto pageStart = number * cpt::pageSize;

            if (const auto result = fseeko (file, (off_t) pageStart, SEEK_SET); result != 0)
                BVL_THROW (errors::archiveSeekFailed, result);

            // The last page of a file may be short. Clearing first keeps the previous page's bytes
            // out of its tail.
            std::memset (page.get(), 0, (size_t) cpt::pageSize);
            const auto got = std::fread (page.get(), 1, (size_t) cpt::pageSize, file);

            // The file was cut short after its size was taken.
            if ((juce::int64) got < juce::jmin ((juce::int64) cpt::pageSize, fileSize - pageStart))
                BVL_THROW (errors::invalid, errors::formatCode);

            // Deciphering works on the whole page because blocks are laid out from the page's
            // start, not from the position being read.
            if (enciphered && number > 0)
                cipher::decipherBytes (page.get(), (size_t) cpt::pageSize, key);

            pageNumber = number;
        }

        JUCE_DECLARE_NON_COPYABLE (HeaderReader)
    };

    /** UTF-8 when the bytes are valid UTF-8, else one character per byte. */
    juce::String decodeText (const char* bytes, juce::int64 numBytes)
    {
        if (numBytes <= 0)
            return {};

        if (juce::CharPointer_UTF8::isValidString (bytes, (int) numBytes))
            return juce::String::fromUTF8 (bytes, (int) numBytes);

        // Each byte becomes the character of the same number, so 0xE9 turns into U+00E9 and no
        // name is lost for its encoding.
        std::vector<juce::juce_wchar> characters;
        characters.reserve ((size_t) numBytes + 1);

        for (juce::int64 i = 0; i < numBytes; ++i)
            characters.push_back ((juce::juce_wchar) (juce::uint8) bytes[i]);

        // The pointer passed to String carries no length, so the text has to end in a zero.
        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    juce::String readText (HeaderReader& reader, juce::int64 position, juce::uint32 length)
    {
        if (length == 0)
            return {};

        // decodeText passes the length on as an int. Callers must also have compared it with the
        // file size, since the buffer is allocated before read makes its own check.
        if (length > (juce::uint32) std::numeric_limits<int>::max())
            BVL_THROW (errors::invalid, errors::formatCode);

        juce::HeapBlock<char> bytes (length);
        reader.read (position, bytes.get(), length);
        return decodeText (bytes.get(), length);
    }

    /** A name that stays inside the extraction folder: relative, parts
        separated by '/', no empty, "." or ".." part, no backslash. */
    bool isSafeEntryName (const juce::String& name)
    {
        if (name.isEmpty() || name.containsChar ('\\') || name.startsWithChar ('/'))
            return false;

        // Empty tokens are kept by the split, which is how "a//b" and "a/" come to be refused,
        // along with "a/../b".
        juce::StringArray parts;
        parts.addTokens (name, "/", {});

        for (const auto& part : parts)
            if (part.isEmpty() || part == "." || part == "..")
                return false;

        return true;
    }

    /** True when the file holds exactly the entry's bytes. A link is never
        taken for a copy, whatever it points at. */
    bool isIntactCopy (const juce::File& file, CPTFileInput& input)
    {
        // The link test comes first because existsAsFile follows links. Comparing sizes then
        // settles most changed copies without reading them.
        if (file.isSymbolicLink() || ! file.existsAsFile() || file.getSize() != input.getSize())
            return false;

        juce::FileInputStream copy (file);

        if (! copy.openedOk())
            return false;

        constexpr int chunkSize = 16384;
        juce::HeapBlock<char> fromArchive (chunkSize), fromCopy (chunkSize);
        input.setPosition (0);

        while (! input.isExhausted())
        {
            const auto numRead = input.read (fromArchive.get(), chunkSize);

            if (numRead <= 0 || copy.read (fromCopy.get(), numRead) != numRead
                || std::memcmp (fromArchive.get(), fromCopy.get(), (size_t) numRead) != 0)
                return false;
        }

        // The sizes matched at the start; this catches a copy that has grown while it was being
        // compared.
        return copy.isExhausted();
    }

    /** Writes the entry beside the target and renames it into place, so no
        reader ever sees a partial copy. */
    bool writeCopy (const juce::File& target, CPTFileInput& input)
    {
        if (! target.getParentDirectory().createDirectory().wasOk())
            return false;

        // The temporary file lies in the target's own folder, so the final step is a rename within
        // it. Its destructor deletes the file on each early return.
        juce::TemporaryFile temporary (target);

        {
            // The enclosing block closes this stream before the temporary file is moved over the
            // target.
            juce::FileOutputStream out (temporary.getFile(), 16384);

            if (! out.openedOk())
                return false;

            constexpr int chunkSize = 16384;
            juce::HeapBlock<char> buffer (chunkSize);
            // isIntactCopy may have left the input part-way or at its end, so writing starts again
            // from the first byte.
            input.setPosition (0);

            while (! input.isExhausted())
            {
                const auto numRead = input.read (buffer.get(), chunkSize);

                if (numRead <= 0 || ! out.write (buffer.get(), (size_t) numRead))
                    return false;
            }

            // The last bytes may still sit in the stream's buffer, and a full disk shows only when
            // they are written. The status is therefore read after the flush.
            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
    }
} // namespace

CPTFile::CPTFile (const juce::String& path)
    : archivePath (path)
{
    if (path.isEmpty())
        BVL_THROW (errors::couldNotOpen, errors::openFailedCode);

    // A relative path is fixed against the working directory now, so entries opened later still
    // find the archive if that directory changes.
    archiveFile = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                    : juce::File::getCurrentWorkingDirectory().getChildFile (path);

    HeaderReader reader (archiveFile.getFullPathName());
    const auto fileSize = reader.getFileSize();

    if (fileSize < cpt::magicOffset + 4)
        BVL_THROW (errors::notValid, errors::formatCode);

    // The flag and the seed have to be readable before there is a key. The key is then set before
    // anything further is read, as later pages make sense only deciphered.
    if (reader.u8 (cpt::flagOffset) == cpt::encipheredFlag)
    {
        seed = reader.u32 (cpt::seedOffset);
        key = deriveCPTKey (seed);
        enciphered = true;
        reader.setKey (key);
    }

    if (reader.u32 (cpt::magicOffset) != cpt::magic)
        BVL_THROW (errors::notValid, errors::formatCode);

    const auto major = reader.u16 (cpt::versionOffset);
    const auto minor = reader.u16 (cpt::versionOffset + 2);
    // Kept as the header states it, for getInfo; the bounds checks here use the size taken from
    // the file system.
    sizeField = reader.u32 (cpt::sizeOffset);
    version = (float) major + (float) minor * 0.01f;

    // Major 5 with minor 0 gives 5.0 and passes; minor 1 gives 5.01 and is refused.
    if (version != 5.0f)
        BVL_THROW (errors::wrongVersion, errors::formatCode);

    if (! reader.hasTag (cpt::infoTagOffset, cpt::infoTag))
        BVL_THROW (errors::invalid, errors::formatCode);

    infoLength = reader.u32 (cpt::infoLengthOffset);

    // The info text must leave room for the index's own header.
    if ((juce::int64) infoLength > fileSize - cpt::infoTextOffset - cpt::indexHeaderSize)
        BVL_THROW (errors::invalid, errors::formatCode);

    infoText = readText (reader, cpt::infoTextOffset, infoLength);

    auto position = cpt::infoTextOffset + (juce::int64) infoLength;

    if (! reader.hasTag (position, cpt::indexTag))
        BVL_THROW (errors::invalid, errors::formatCode);

    const auto count = reader.u32 (position + 8);
    position += cpt::indexHeaderSize;

    // Even entries with empty names need their fixed part, which bounds the count by the bytes
    // left. Without this a damaged count would reach reserve and ask for a huge block.
    if ((juce::int64) count > (fileSize - position) / cpt::entryFixedSize)
        BVL_THROW (errors::invalid, errors::formatCode);

    index.reserve (count);

    // An entry is a 2-byte kind, a 4-byte name length, the name, and four 4-byte numbers, so one
    // with a 10-byte name takes 32 bytes. Kind 1 is a directory and other values count as files.
    for (juce::uint32 i = 0; i < count; ++i)
    {
        Entry entry;
        entry.isDirectory = reader.u16 (position) == 1;
        const auto nameLength = reader.u32 (position + 2);
        position += 6;

        if ((juce::int64) nameLength > fileSize - position)
            BVL_THROW (errors::invalid, errors::formatCode);

        entry.name = readText (reader, position, nameLength);
        position += nameLength;

        entry.dataOffset = reader.u32 (position);
        entry.dataSize = reader.u32 (position + 4);
        entry.id = reader.u32 (position + 8);
        entry.parentId = reader.u32 (position + 12);
        position += 16;

        // The sum is made in 64 bits, so two large 32-bit numbers cannot wrap to a small one and
        // pass. An empty entry placed right at the end of the file is accepted.
        if (entry.dataOffset + (juce::int64) entry.dataSize > fileSize)
            BVL_THROW (errors::invalid, errors::formatCode);

        index.push_back (std::move (entry));
    }
}

CPTFile::~CPTFile() = default;

// The first entry of that exact name wins, case included. The pointer leads into the index, so it
// must not outlive this object.
const CPTFile::Entry* CPTFile::findEntry (const juce::String& name) const
{
    for (const auto& entry : index)
        if (entry.name == name)
            return &entry;

    return nullptr;
}

// Searches by itself instead of using findEntry, which would stop at a file of the same name
// placed earlier in the index.
bool CPTFile::isDirectory (const juce::String& name) const
{
    for (const auto& entry : index)
        if (entry.isDirectory && entry.name == name)
            return true;

    return false;
}

bool CPTFile::exists (const juce::String& name) const
{
    return findEntry (name) != nullptr;
}

// Appends the direct children only, in index order, without clearing the list. An unknown
// directory, or the name of a file, adds nothing.
void CPTFile::listChildren (const juce::String& directory, std::vector<juce::String>& out) const
{
    const auto folder = std::find_if (index.begin(), index.end(), [&] (const Entry& entry)
                                      { return entry.isDirectory && entry.name == directory; });

    if (folder == index.end())
        return;

    for (const auto& entry : index)
        if (entry.parentId == folder->id)
            out.push_back (entry.name);
}

std::unique_ptr<CPTFileInput> CPTFile::makeInput (const Entry& entry) const
{
    return std::make_unique<CPTFileInput> (archiveFile.getFullPathName(), entry.dataOffset, entry.dataSize, key, enciphered);
}

// The caller owns the returned object. Unlike openEntry, this lets an exception from making the
// input through, and null means only that the name is not in the index.
Input* CPTFile::createInput (const juce::String& name) const
{
    if (const auto* entry = findEntry (name))
        return makeInput (*entry).release();

    return nullptr;
}

std::unique_ptr<CPTFileInput> CPTFile::openEntry (const juce::String& name) const
{
    const auto* entry = findEntry (name);

    // The index stays in memory, so a name can still be found after the archive itself has been
    // moved or deleted.
    if (entry == nullptr || ! archiveFile.existsAsFile())
        return nullptr;

    try
    {
        return makeInput (*entry);
    }
    catch (const Exception&)
    {
        return nullptr;
    }
}

// An empty File means that there is no private folder, and extraction then gives up instead of
// using another place. The subfolder is named after the running module, or "YEV" when that name
// cannot serve as a path part.
juce::File CPTFile::getExtractionFolder()
{
    const auto privateFolder = brenvo::platform::privateTempFolder();

    if (privateFolder == juce::File())
        return {};

    auto moduleName = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();

    if (! isSafeEntryName (moduleName))
        moduleName = "YEV";

    return privateFolder.getChildFile (moduleName);
}

// Returns the path of a copy on disk, or an empty File on failure. The entry "a/b.wav" becomes
// "a/b.brenvo" below the extraction folder, with the subfolder made by writeCopy when needed.
juce::File CPTFile::extractToTempFile (const juce::String& name) const
{
    auto input = openEntry (name);

    if (input == nullptr || ! isSafeEntryName (name))
        return {};

    // Entries that differ only after their first '.' share one copy.
    const auto stem = name.upToFirstOccurrenceOf (".", false, false);

    // A name such as "a/.x" has only "a/" before its first '.', which leaves no file name to write
    // to.
    if (stem.isEmpty() || stem.endsWithChar ('/'))
        return {};

    const auto folder = getExtractionFolder();

    if (folder == juce::File())
        return {};

    const auto target = folder.getChildFile (stem + ".brenvo");

    // A second guard after isSafeEntryName, made on the resolved path: the target has to lie below
    // the extraction folder.
    if (! target.isAChildOf (folder))
        return {};

    try
    {
        // A copy from an earlier call or run is reused only when it still
        // holds exactly this entry's bytes.
        if (isIntactCopy (target, *input))
            return target;

        // A folder already standing at the target's path is refused rather than replaced.
        if (target.isDirectory() || ! writeCopy (target, *input))
            return {};
    }
    catch (const Exception&)
    {
        return {};
    }

    return target;
}

// Gives all of the entry or nothing: after a short read or an exception the block is emptied and
// the result is false. An empty entry succeeds with an empty block.
bool CPTFile::readEntry (const juce::String& name, juce::MemoryBlock& out) const
{
    out.reset();
    auto input = openEntry (name);

    if (input == nullptr)
        return false;

    try
    {
        out.setSize ((size_t) input->getSize());
        auto* dest = static_cast<char*> (out.getData());
        juce::int64 done = 0;

        while (done < input->getSize())
        {
            // Reads at most 1048576 bytes at a time, which keeps the count within an int whatever
            // the entry's size; 2.5 MiB takes three reads if each is filled.
            const auto chunk = (int) juce::jmin ((juce::int64) (1 << 20), input->getSize() - done);
            const auto numRead = input->read (dest + done, chunk);

            if (numRead <= 0)
                break;

            done += numRead;
        }

        if (done == input->getSize())
            return true;
    }
    catch (const Exception&)
    {
    }

    out.reset();
    return false;
}

// The result owns its input and reports a failed read as an early end, so a caller that needs to
// know the difference must ask hasFailed on the CPTEntryStream.
std::unique_ptr<juce::InputStream> CPTFile::createInputStream (const juce::String& name) const
{
    if (auto input = openEntry (name))
        return std::make_unique<CPTEntryStream> (std::move (input));

    return nullptr;
}

// Appends one summary text and then one name per entry, leaving what the list already held. The
// "%g" format drops trailing zeros, so version 5.0 appears as "5".
void CPTFile::getInfo (std::vector<juce::String>& out) const
{
    char versionText[32] {};
    std::snprintf (versionText, sizeof (versionText), "%g", (double) version);

    juce::String summary;
    summary << "CPT Version: " << juce::String (versionText) << "\n"
            << "Size: " << juce::String (sizeField) << "\n"
            << "InfoLen: " << juce::String (infoLength) << "\n"
            << "Number of Entries: " << juce::String ((juce::uint64) index.size()) << "\n"
            << (enciphered ? "Encrypted\n" : "Not Encrypted\n");
    out.push_back (summary);

    for (const auto& entry : index)
        out.push_back (entry.name);
}
} // namespace brenvo::bvl
