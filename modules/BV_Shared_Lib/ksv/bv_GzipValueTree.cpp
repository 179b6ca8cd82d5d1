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

    return readValueTreeFromStreamData (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> readGzipValueTreeAsXml (const juce::File& file)
{
    auto tree = readValueTreeFromGzipFile (file);
    return tree.isValid() ? tree.createXml() : nullptr;
}
} // namespace brenvo
