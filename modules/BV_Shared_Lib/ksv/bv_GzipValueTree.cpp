#include "bv_GzipValueTree.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <signal.h>
 #include <unistd.h>
#endif

namespace brenvo
{
namespace
{
    // Larger decompressed streams are not ours: the biggest file of this kind,
    // the library cache, stays far below this.
    constexpr size_t maxDecompressedBytes = 64u * 1024u * 1024u;

    bool decompress (const juce::File& file, juce::MemoryBlock& out)
    {
        juce::FileInputStream fileStream (file);

        if (! fileStream.openedOk())
            return false;

        juce::GZIPDecompressorInputStream unzipper (&fileStream, false);

        // The stream grows its buffer geometrically: appending block by
        // block to a MemoryBlock copies the whole buffer each time, which
        // makes a small file that inflates to the limit take minutes.
        juce::MemoryOutputStream inflated;
        char buffer[16384];

        for (;;)
        {
            const auto n = unzipper.read (buffer, (int) sizeof (buffer));

            if (n <= 0)
                break;

            if (inflated.getDataSize() + (size_t) n > maxDecompressedBytes)
                return false;

            inflated.write (buffer, (size_t) n);
        }

        if (! unzipper.isExhausted() || inflated.getDataSize() == 0)
            return false;

        out = inflated.getMemoryBlock();
        return true;
    }

    /** The compressed bytes take the file's place in one step. */
    bool replaceFileWith (const juce::File& file, const juce::MemoryOutputStream& compressed);
} // namespace

bool writeValueTreeToGzipFile (const juce::ValueTree& tree, const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // Compress in memory first: then the exact size of the file is known and
    // a short write (a full disk, a file-size limit) cannot pass unnoticed.
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zipper (compressed, -1);
        tree.writeToStream (zipper);
        zipper.flush();
    }

    return replaceFileWith (file, compressed);
}

bool writeRecordsToGzipFile (const juce::ValueTree& root, const std::function<juce::ValueTree()>& nextRecord,
                             const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;

    // The root's child count comes before its children, and a record is
    // only known once it has been read: the records are gathered first,
    // compressed quickly, then poured into the file's stream behind the
    // count. Only one record is ever held as a tree.
    juce::MemoryOutputStream gathered;
    int numRecords = 0;
    {
        juce::GZIPCompressorOutputStream quick (gathered, 1);

        for (auto record = nextRecord(); record.isValid(); record = nextRecord())
        {
            record.writeToStream (quick);
            ++numRecords;
        }

        quick.flush();
    }

    juce::MemoryOutputStream head;
    juce::ValueTree childless (root.getType());
    childless.copyPropertiesFrom (root, nullptr);
    childless.writeToStream (head);

    // A childless tree ends with its child count 0, one byte.
    jassert (head.getDataSize() > 0 && static_cast<const char*> (head.getData())[head.getDataSize() - 1] == 0);

    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zipper (compressed, -1);
        zipper.write (head.getData(), head.getDataSize() - 1);
        zipper.writeCompressedInt (numRecords);

        juce::MemoryInputStream gatheredBytes (gathered.getData(), gathered.getDataSize(), false);
        juce::GZIPDecompressorInputStream records (gatheredBytes);

        if (zipper.writeFromInputStream (records, -1) < 0 || ! records.isExhausted())
            return false;

        zipper.flush();
    }

    return replaceFileWith (file, compressed);
}

namespace
{
    bool replaceFileWith (const juce::File& file, const juce::MemoryOutputStream& compressed)
    {
        const auto temp = writeTemporarySibling (file, compressed.getData(), compressed.getDataSize());

        if (temp == juce::File())
            return false;

        // rename() replaces the target atomically; juce::File::moveFileTo would
        // delete the target first and could lose it if the move then failed.
        if (std::rename (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
            return true;

        temp.deleteFile();
        return false;
    }

} // namespace

int temporaryWriterId()
{
#if JUCE_WINDOWS
    return (int) juce::Random::getSystemRandom().nextInt();
#else
    return (int) ::getpid();
#endif
}

void removeAbandonedTemporaries (const juce::File& folder, const juce::String& prefix)
{
#if ! JUCE_WINDOWS
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, prefix + "*"))
    {
        const auto writer = file.getFileName().substring (prefix.length()).upToFirstOccurrenceOf ("_", false, false);

        if (writer.isEmpty() || ! writer.containsOnly ("0123456789") || writer.length() > 9)
            continue;

        const auto pid = (pid_t) writer.getIntValue();

        if (pid != ::getpid() && ::kill (pid, 0) != 0 && errno == ESRCH)
            file.deleteFile();
    }
#else
    juce::ignoreUnused (folder, prefix);
#endif
}

juce::File writeTemporarySibling (const juce::File& target, const void* data, size_t size)
{
    static std::atomic<juce::uint32> counter { 0 };
    const auto folder = target.getParentDirectory();
    removeAbandonedTemporaries (folder, "." + target.getFileNameWithoutExtension() + "_temp");

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Hidden, and unique across processes (pid) and threads (counter);
        // the exclusive create below settles any remaining clash.
        const auto temp = folder.getChildFile ("." + target.getFileNameWithoutExtension() + "_temp"
                                               + juce::String (temporaryWriterId()) + "_"
                                               + juce::String (counter.fetch_add (1)) + "_"
                                               + juce::String::toHexString (juce::Random().nextInt())
                                               + target.getFileExtension());
#if JUCE_WINDOWS
        if (temp.exists())
            continue;

        {
            juce::FileOutputStream out (temp, 32768);

            if (! out.openedOk())
                return {};

            const bool written = out.write (data, size);
            out.flush();

            if (! written || out.getStatus().failed())
            {
                temp.deleteFile();
                return {};
            }
        }
#else
        const int fd = ::open (temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;

            return {};
        }

        auto* bytes = static_cast<const char*> (data);
        size_t done = 0;
        bool ok = true;

        while (done < size)
        {
            const auto n = ::write (fd, bytes + done, size - done);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
            {
                ok = false;
                break;
            }

            done += (size_t) n;
        }

        // On disk before it can replace anything: a crash right after the
        // rename must not leave an empty file under the target's name.
        ok = ok && ::fsync (fd) == 0;
        ok = (::close (fd) == 0) && ok;

        if (! ok)
        {
            ::unlink (temp.getFullPathName().toRawUTF8());
            return {};
        }
#endif
        if (temp.getSize() != (juce::int64) size)
        {
            temp.deleteFile();
            return {};
        }

        return temp;
    }

    return {};
}

juce::ValueTree readValueTreeFromGzipFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    juce::MemoryBlock bytes;

    if (! decompress (file, bytes))
        return {};

    return readValueTreeFromStreamData (bytes.getData(), bytes.getSize());
}

//==============================================================================
GzipRecordFileReader::GzipRecordFileReader (const juce::File& file, const ValueTreeRecordLimits& limits)
{
    if (file == juce::File() || ! file.existsAsFile())
        return;

    fileStream = std::make_unique<juce::FileInputStream> (file);

    if (! fileStream->openedOk())
        return;

    unzipper = std::make_unique<juce::GZIPDecompressorInputStream> (fileStream.get(), false);
    reader = std::make_unique<ValueTreeRecordReader> (*unzipper, limits);
}

GzipRecordFileReader::~GzipRecordFileReader() = default;

juce::ValueTree GzipRecordFileReader::readRoot()
{
    return reader != nullptr ? reader->readRoot() : juce::ValueTree();
}

int GzipRecordFileReader::getNumRecords() const noexcept
{
    return reader != nullptr ? reader->getNumRecords() : 0;
}

bool GzipRecordFileReader::next (juce::ValueTree* record)
{
    return reader != nullptr && reader->next (record);
}

bool GzipRecordFileReader::hasFailed() const noexcept
{
    return reader == nullptr || reader->hasFailed();
}

bool checkGzipRecordFile (const juce::File& file, const ValueTreeRecordLimits& limits,
                          const std::function<bool()>& afterEachRecord)
{
    GzipRecordFileReader reader (file, limits);

    if (! reader.readRoot().isValid())
        return false;

    while (reader.next (nullptr))
        if (afterEachRecord && ! afterEachRecord())
            return false;

    return ! reader.hasFailed();
}

juce::ValueTree readRecordsFromGzipFile (const juce::File& file, const ValueTreeRecordLimits& limits)
{
    // Nothing is built from a file that is refused further on.
    if (! checkGzipRecordFile (file, limits))
        return {};

    GzipRecordFileReader reader (file, limits);
    auto root = reader.readRoot();
    juce::ValueTree record;

    while (reader.next (&record))
        root.appendChild (record, nullptr);

    // The file changed between the two reads.
    return reader.hasFailed() ? juce::ValueTree() : root;
}

std::unique_ptr<juce::XmlElement> readGzipValueTreeAsXml (const juce::File& file)
{
    auto tree = readValueTreeFromGzipFile (file);
    return tree.isValid() ? tree.createXml() : nullptr;
}
} // namespace brenvo
