/*
 * Collects named entries in memory and turns them into one archive image. Adding a name first adds
 * the directories above it, so ids and parent links are settled before building. The build step
 * works out the layout, writes header and index, copies the entry data to the computed offsets and
 * enciphers last. It leaves the entries alone, so it can be repeated, and it finishes before
 * writeTo touches the disk.
 */
#include "bvlCPTWriter.h"

#include "CPT/bvlCPTCipher.h"
#include "CPT/bvlCPTFormat.h"

#include <algorithm>
#include <cstring>

namespace brenvo::bvl
{
namespace
{
    constexpr juce::int64 maxArchiveSize = 0xFFFFFFFFll;

    // A multiple of 4096 stays as it is, anything else goes up to the next: 4096 stays, 4097
    // becomes 8192.
    juce::int64 roundUpToPage (juce::int64 value)
    {
        return (value + cpt::pageSize - 1) / cpt::pageSize * cpt::pageSize;
    }

    /** Little-endian writes into the archive's bytes. */
    class ByteWriter
    {
    public:
        // Nothing here checks bounds, and the pointer is taken once: the block must have its final
        // size before the writer is made.
        explicit ByteWriter (juce::MemoryBlock& block) : bytes (static_cast<juce::uint8*> (block.getData())) {}

        void seek (juce::int64 newPosition) { position = newPosition; }
        juce::int64 getPosition() const { return position; }

        void u8 (juce::uint32 value) { bytes[position++] = (juce::uint8) value; }
        void u16 (juce::uint32 value) { u8 (value); u8 (value >> 8); }
        void u32 (juce::uint32 value) { u16 (value); u16 (value >> 16); }

        void raw (const void* data, size_t numBytes)
        {
            // An empty block may have no data pointer, which memcpy must not be given even for
            // zero bytes.
            if (numBytes > 0)
                std::memcpy (bytes + position, data, numBytes);

            position += (juce::int64) numBytes;
        }

    private:
        juce::uint8* bytes;
        juce::int64 position = 0;
    };
} // namespace

void CPTWriter::setEnciphered (bool shouldEncipher, juce::uint32 seedToUse)
{
    enciphered = shouldEncipher;
    seed = seedToUse;
}

// Matches directories only, so a file of the same name does not count. The pointer is good only
// until entries next grows.
const CPTWriter::Entry* CPTWriter::findDirectory (const juce::String& name) const
{
    for (const auto& entry : entries)
        if (entry.isDirectory && entry.name == name)
            return &entry;

    return nullptr;
}

// Takes turns with addDirectory, each time with a shorter name, until no '/' is left: "a/b/c" asks
// for "a/b", which asks for "a".
juce::uint32 CPTWriter::parentIdFor (const juce::String& name)
{
    if (! name.containsChar ('/'))
        return 0;

    const auto parent = name.upToLastOccurrenceOf ("/", false, false);
    return parent.isEmpty() ? 0 : addDirectory (parent);
}

juce::uint32 CPTWriter::addDirectory (const juce::String& name)
{
    if (name.isEmpty())
        return 0;

    if (const auto* existing = findDirectory (name))
        return existing->id;

    Entry entry;
    // Done before the id is taken, so new parents get lower ids and come earlier in the index:
    // "a/b" in an empty writer gives "a" id 1 and "a/b" id 2.
    entry.parentId = parentIdFor (name);
    entry.name = name;
    entry.isDirectory = true;
    entry.id = nextId++;
    entries.push_back (std::move (entry));
    return entries.back().id;
}

void CPTWriter::addFile (const juce::String& name, const juce::MemoryBlock& data)
{
    Entry entry;
    entry.parentId = parentIdFor (name);
    entry.name = name;
    entry.id = nextId++;
    entry.data = data;
    entries.push_back (std::move (entry));
}

bool CPTWriter::addFolderContents (const juce::File& root, juce::String& error)
{
    if (! root.isDirectory())
    {
        error = "Not a folder: " + root.getFullPathName();
        return false;
    }

    std::vector<std::pair<juce::String, juce::File>> files;

    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto name = file.getRelativePathFrom (root);

        // The reader refuses to extract such names, so they are refused here
        // rather than shipped.
        if (name.containsChar ('\\') || name.startsWith ("../") || juce::File::isAbsolutePath (name))
        {
            error = "Cannot pack a file under this name: " + name;
            return false;
        }

        files.emplace_back (name, file);
    }

    // A folder scan promises no particular order; sorting keeps that from changing the entry order
    // and the ids.
    std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b) { return a.first.compare (b.first) < 0; });

    std::vector<std::pair<juce::String, juce::MemoryBlock>> contents;

    for (const auto& [name, file] : files)
    {
        juce::MemoryBlock data;

        if (file.getSize() > 0 && ! file.loadFileAsData (data))
        {
            error = "Cannot read " + file.getFullPathName();
            return false;
        }

        contents.emplace_back (name, std::move (data));
    }

    // Reached only when every file has been read, so a failure above leaves the entries as they
    // were.
    for (const auto& [name, data] : contents)
        addFile (name, data);

    return true;
}

bool CPTWriter::build (juce::MemoryBlock& out, juce::String& error) const
{
    const auto infoBytes = (juce::int64) infoText.getNumBytesAsUTF8();
    // The index is measured first, since it stores offsets of data that lies behind it. With no
    // info text and a single entry "a" it ends at 4116 + 12 + 22 + 1 = 4151, and enciphered data
    // then starts at 8192.
    auto indexEnd = cpt::infoTextOffset + infoBytes + cpt::indexHeaderSize;

    for (const auto& entry : entries)
        indexEnd += cpt::entryFixedSize + (juce::int64) entry.name.getNumBytesAsUTF8();

    // Where each entry's data goes; directories hold no data.
    std::vector<juce::int64> offsets;
    auto position = enciphered ? roundUpToPage (indexEnd) : indexEnd;

    for (const auto& entry : entries)
    {
        const auto size = (juce::int64) entry.data.getSize();

        if (entry.isDirectory || size == 0)
        {
            offsets.push_back (0);
            continue;
        }

        offsets.push_back (position);
        position += enciphered ? roundUpToPage (size) : size;
    }

    const auto total = enciphered ? roundUpToPage (position) : position;

    // Offsets and sizes are stored in 32 bits; a total within that range keeps the narrowing casts
    // below exact.
    if (total > maxArchiveSize)
    {
        error = "The archive would be larger than 4 GiB";
        return false;
    }

    out.setSize ((size_t) total, true);
    ByteWriter writer (out);

    writer.u8 (enciphered ? cpt::encipheredFlag : 0);
    writer.u32 (seed);

    // Skips the rest of page 0, which stays plain so that flag and seed can be read before the key
    // is known.
    writer.seek (cpt::magicOffset);
    writer.u32 (cpt::magic);
    writer.u16 (cpt::majorVersion);
    writer.u16 (cpt::minorVersion);
    writer.u32 ((juce::uint32) total);
    writer.raw (cpt::infoTag, 4);
    writer.u32 ((juce::uint32) infoBytes);
    writer.raw (infoText.toRawUTF8(), (size_t) infoBytes);
    writer.raw (cpt::indexTag, 4);
    writer.u32 (0);
    writer.u32 ((juce::uint32) entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        const auto nameBytes = entry.name.getNumBytesAsUTF8();
        writer.u16 (entry.isDirectory ? 1 : 0);
        writer.u32 ((juce::uint32) nameBytes);
        writer.raw (entry.name.toRawUTF8(), nameBytes);
        writer.u32 ((juce::uint32) offsets[i]);
        writer.u32 ((juce::uint32) entry.data.getSize());
        writer.u32 (entry.id);
        writer.u32 (entry.parentId);
    }

    jassert (writer.getPosition() == indexEnd);
    auto* bytes = static_cast<juce::uint8*> (out.getData());

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].data.getSize() > 0)
            std::memcpy (bytes + offsets[i], entries[i].data.getData(), entries[i].data.getSize());

    if (enciphered)
    {
        const auto key = deriveCPTKey (seed);

        // The header pages on the file's grid, each entry on its own grid;
        // both are whole pages, so one pass over each region serves.
        cipher::encipherBytes (bytes + cpt::pageSize, (size_t) (roundUpToPage (indexEnd) - cpt::pageSize), key);

        // The padding is enciphered with the data because the reader deciphers 4096 bytes at a
        // time. Empty entries are skipped: their offset of 0 would point at page 0.
        for (size_t i = 0; i < entries.size(); ++i)
            if (const auto size = (juce::int64) entries[i].data.getSize(); size > 0)
                cipher::encipherBytes (bytes + offsets[i], (size_t) roundUpToPage (size), key);
    }

    return true;
}

bool CPTWriter::writeTo (const juce::File& target, juce::String& error) const
{
    juce::MemoryBlock bytes;

    if (! build (bytes, error))
        return false;

    if (! target.getParentDirectory().createDirectory().wasOk())
    {
        error = "Cannot create the folder " + target.getParentDirectory().getFullPathName();
        return false;
    }

    // Until the final rename the target keeps its old content, and an early return deletes the
    // temporary file.
    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (bytes.getData(), bytes.getSize()))
        {
            error = "Cannot write " + temporary.getFile().getFullPathName();
            return false;
        }

        // Writes are buffered, so an error such as a full disk may show up only here.
        out.flush();

        if (out.getStatus().failed())
        {
            error = "Cannot write " + temporary.getFile().getFullPathName() + ": " + out.getStatus().getErrorMessage();
            return false;
        }
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "Cannot replace " + target.getFullPathName();
        return false;
    }

    return true;
}
} // namespace brenvo::bvl
