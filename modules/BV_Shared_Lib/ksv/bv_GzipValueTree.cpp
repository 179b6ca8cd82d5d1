#include "bv_GzipValueTree.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace brenvo
{
namespace
{
    // Larger decompressed streams are not ours: the biggest file of this kind,
    // the library cache, stays far below this.
    constexpr size_t maxDecompressedBytes = 256u * 1024u * 1024u;
    constexpr int maxNestingDepth = 256;

    /** Walks a ValueTree stream as juce::ValueTree::readFromStream would, but
        only checks that every count and size fits in what is left. */
    class StreamChecker
    {
    public:
        StreamChecker (const void* d, size_t s) : data (static_cast<const juce::uint8*> (d)), size (s) {}

        bool checkTree (int depth)
        {
            if (depth > maxNestingDepth)
                return false;

            size_t typeLength = 0;
            if (! skipString (typeLength) || typeLength == 0)
                return false;

            int numProperties = 0;
            if (! readCompressedInt (numProperties) || numProperties < 0 || (size_t) numProperties > remaining())
                return false;

            for (int i = 0; i < numProperties; ++i)
            {
                size_t nameLength = 0;
                if (! skipString (nameLength) || ! checkVar (depth + 1))
                    return false;
            }

            int numChildren = 0;
            if (! readCompressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > remaining())
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! checkTree (depth + 1))
                    return false;

            return true;
        }

        size_t remaining() const noexcept { return size - pos; }

    private:
        bool readByte (juce::uint8& b)
        {
            if (pos >= size)
                return false;
            b = data[pos++];
            return true;
        }

        bool skip (size_t n)
        {
            if (n > remaining())
                return false;
            pos += n;
            return true;
        }

        bool readCompressedInt (int& result)
        {
            juce::uint8 sizeByte = 0;
            if (! readByte (sizeByte))
                return false;

            const int numBytes = sizeByte & 0x7f;
            if (numBytes > 4)
                return false;

            juce::uint32 value = 0;
            for (int i = 0; i < numBytes; ++i)
            {
                juce::uint8 b = 0;
                if (! readByte (b))
                    return false;
                value |= (juce::uint32) b << (8 * i);
            }

            result = (sizeByte & 0x80) != 0 ? -(int) value : (int) value;
            return true;
        }

        bool skipString (size_t& length)
        {
            for (size_t i = pos; i < size; ++i)
            {
                if (data[i] == 0)
                {
                    length = i - pos;
                    pos = i + 1;
                    return true;
                }
            }
            return false;
        }

        bool checkVar (int depth)
        {
            if (depth > maxNestingDepth)
                return false;

            int numBytes = 0;
            if (! readCompressedInt (numBytes))
                return false;

            if (numBytes <= 0)
                return true;

            if ((size_t) numBytes > remaining())
                return false;

            juce::uint8 marker = 0;
            readByte (marker);

            constexpr juce::uint8 arrayMarker = 7;

            if (marker != arrayMarker)
                return skip ((size_t) numBytes - 1);

            int numElements = 0;
            if (! readCompressedInt (numElements) || numElements < 0 || (size_t) numElements > remaining())
                return false;

            for (int i = 0; i < numElements; ++i)
                if (! checkVar (depth + 1))
                    return false;

            return true;
        }

        const juce::uint8* data;
        size_t size;
        size_t pos = 0;
    };

    bool decompress (const juce::File& file, juce::MemoryBlock& out)
    {
        juce::FileInputStream fileStream (file);

        if (! fileStream.openedOk())
            return false;

        juce::GZIPDecompressorInputStream unzipper (&fileStream, false);
        char buffer[16384];

        for (;;)
        {
            const auto n = unzipper.read (buffer, (int) sizeof (buffer));

            if (n <= 0)
                break;

            if (out.getSize() + (size_t) n > maxDecompressedBytes)
                return false;

            out.append (buffer, (size_t) n);
        }

        return unzipper.isExhausted() && out.getSize() > 0;
    }
} // namespace

bool isWellFormedValueTreeStream (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    StreamChecker checker (data, size);
    return checker.checkTree (0);
}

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

namespace
{
    int processId()
    {
   #if JUCE_WINDOWS
        return (int) juce::Random::getSystemRandom().nextInt();
   #else
        return (int) ::getpid();
   #endif
    }
} // namespace

juce::File writeTemporarySibling (const juce::File& target, const void* data, size_t size)
{
    static std::atomic<juce::uint32> counter { 0 };
    const auto folder = target.getParentDirectory();

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Hidden, and unique across processes (pid) and threads (counter);
        // the exclusive create below settles any remaining clash.
        const auto temp = folder.getChildFile ("." + target.getFileNameWithoutExtension() + "_temp"
                                               + juce::String (processId()) + "_"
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

    if (! isWellFormedValueTreeStream (bytes.getData(), bytes.getSize()))
        return {};

    return juce::ValueTree::readFromData (bytes.getData(), bytes.getSize()).createCopy();
}

std::unique_ptr<juce::XmlElement> readGzipValueTreeAsXml (const juce::File& file)
{
    auto tree = readValueTreeFromGzipFile (file);
    return tree.isValid() ? tree.createXml() : nullptr;
}
} // namespace brenvo
