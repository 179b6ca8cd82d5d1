/*
 * Builds CPT archives with the writer, reopens them from disk with the reader, and checks entries,
 * listings, streams, extraction and refusals. Tests for damage take the written bytes, patch them
 * at known offsets and store them as another file before opening it. The offsets follow from the
 * layout: a first page of 4096 bytes starts with the cipher flag and the key seed, then come the
 * header, the info text, the index and the entry data. The reader loads the index when it opens
 * and goes back to the file for data, so several tests change or remove the archive in between.
 * Extraction writes copies to a private folder, which the fixture's test folders keep separate.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "CPT/bvlCPTCipher.h"
#include "CPT/bvlCPTFile.h"
#include "CPT/bvlCPTWriter.h"
#include "platform/bv_Platform.h"
#include "support/TestFolders.h"

namespace
{
namespace bvl = brenvo::bvl;

// Takes the length without the terminating zero, so "x" becomes an entry of one byte.
juce::MemoryBlock textBytes (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

// The same size and seed give the same bytes every time, so a test can call this again for the
// expected data instead of keeping the first block.
juce::MemoryBlock noiseBytes (size_t size, int seed)
{
    juce::MemoryBlock block (size);
    juce::Random random (seed);

    for (size_t i = 0; i < size; ++i)
        block[i] = (char) random.nextInt (256);

    return block;
}

juce::MemoryBlock filledBytes (size_t size, char value)
{
    juce::MemoryBlock block (size);
    block.fillWith ((juce::uint8) value);
    return block;
}

/** Unlike juce::File::replaceWithData, keeps an empty file as an empty file. */
bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // deleteFile also succeeds when there is no file, so this works for a first write as well as
    // for an overwrite.
    if (bytes.isEmpty())
        return file.deleteFile() && file.create().wasOk();

    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Stores the low byte first, as the archive header does: 6 becomes 06 00. It overwrites bytes in
// place, so the block must already reach past the field.
void put16 (juce::MemoryBlock& bytes, int at, juce::uint32 value)
{
    bytes[(size_t) at] = (char) value;
    bytes[(size_t) at + 1] = (char) (value >> 8);
}

// Two 16-bit halves, low half first: 0x7FFFFFFF is stored as FF FF FF 7F.
void put32 (juce::MemoryBlock& bytes, int at, juce::uint32 value)
{
    put16 (bytes, at, value);
    put16 (bytes, at + 2, value >> 16);
}

/** Reads a whole entry through its stream in odd-sized chunks, so reads start
    and end inside pages and cross page ends. */
juce::MemoryBlock readThroughInput (bvl::Input& input)
{
    juce::MemoryBlock result;
    char buffer[777];

    // With 10000 bytes this makes twelve full reads, one of 676 bytes and a last one that returns
    // 0. The sixth read covers bytes 3885 to 4661 and so crosses the page end at 4096.
    for (int n; (n = input.read (buffer, (int) sizeof (buffer))) > 0;)
        result.append (buffer, (size_t) n);

    return result;
}

// Uses lstat, so a symbolic link would report its own inode and not that of its target. An
// unchanged inode shows that a file was kept and not replaced by a new one.
ino_t inodeOf (const juce::File& file)
{
    struct stat info {};
    lstat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_ino;
}

class CPTArchive : public ::testing::Test
{
protected:
    yev::test::ScopedTestFolders folders;

    // Tests that need two archives at once must pass different names, since the default name would
    // reuse the same path.
    juce::File write (const bvl::CPTWriter& writer, const juce::String& name = "test.cpt5")
    {
        auto file = folders.root().getChildFile ("archives").getChildFile (name);
        juce::String error;
        EXPECT_TRUE (writer.writeTo (file, error)) << error;
        return file;
    }

    // Stores raw bytes without going through the writer, which is how a damaged archive gets to
    // disk.
    juce::File writeBytes (const juce::MemoryBlock& bytes, const juce::String& name = "damaged.cpt5")
    {
        auto file = folders.root().getChildFile ("archives").getChildFile (name);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (writeFile (file, bytes));
        return file;
    }

    // The constructor parses the header and the index and throws if either is bad, so a returned
    // pointer is always an opened archive.
    static std::unique_ptr<bvl::CPTFile> open (const juce::File& file)
    {
        return std::make_unique<bvl::CPTFile> (file.getFullPathName());
    }

    static juce::MemoryBlock entryBytes (const bvl::CPTFile& archive, const juce::String& name)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (archive.readEntry (name, bytes)) << name;
        return bytes;
    }
};

::testing::AssertionResult refusedWith (const juce::File& file, const juce::String& message, int code)
{
    // Returns a result instead of asserting, so the caller's message can name the failing case.
    // The exception must match in text and code, and must also carry a source file and a positive
    // line number.
    try
    {
        bvl::CPTFile archive (file.getFullPathName());
        return ::testing::AssertionFailure() << "opened with " << archive.getNumEntries() << " entries";
    }
    catch (const bvl::Exception& e)
    {
        if (e.getMessage() != message || e.getCode() != code)
            return ::testing::AssertionFailure() << "threw \"" << e.getMessage() << "\" (" << e.getCode() << ")";

        if (e.getSourceFile().isEmpty() || e.getLine() <= 0)
            return ::testing::AssertionFailure() << "no source position";

        return ::testing::AssertionSuccess();
    }
}
} // namespace

TEST (CPTCipher, MatchesPublishedXteaVectorWithBigEndianHalves)
{
    const bvl::CPTKey key { 0x00010203u, 0x04050607u, 0x08090A0Bu, 0x0C0D0E0Fu };

    // The two halves hold "ABCD" and "EFGH" with the first letter in the highest byte. Using the
    // same block as numbers and then as bytes pins down the byte order as well as the rounds.
    juce::uint32 first = 0x41424344u, second = 0x45464748u;
    bvl::cipher::encipherBlock (first, second, key);
    EXPECT_EQ (first, 0x497DF3D0u);
    EXPECT_EQ (second, 0x72612CB5u);

    // Bytes "ABCDEFGH" are the same block read big-endian; a trailing part
    // shorter than a block stays as it is.
    juce::uint8 bytes[11] = { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 1, 2, 3 };
    // Eleven bytes are one block of 8 plus a tail of 3. The tail is passed through unchanged in
    // both directions, so the length never changes.
    bvl::cipher::encipherBytes (bytes, sizeof (bytes), key);
    const juce::uint8 expected[11] = { 0x49, 0x7D, 0xF3, 0xD0, 0x72, 0x61, 0x2C, 0xB5, 1, 2, 3 };
    EXPECT_EQ (std::memcmp (bytes, expected, sizeof (bytes)), 0);

    bvl::cipher::decipherBytes (bytes, sizeof (bytes), key);
    EXPECT_EQ (std::memcmp (bytes, "ABCDEFGH\1\2\3", sizeof (bytes)), 0);
}

class CPTArchiveRoundTrip : public CPTArchive, public ::testing::WithParamInterface<bool>
{
};

TEST_P (CPTArchiveRoundTrip, WriterAndReaderAgreeOnEveryEntry)
{
    const bool enciphered = GetParam();

    // The sizes cover the page edges: exactly one page, three pages plus 13 bytes, a part of a
    // page and nothing at all. The OSCA files are not adjacent, which shows that the folder gets
    // one index entry and not one per run of files. The last name is not ASCII.
    const std::vector<std::pair<juce::String, juce::MemoryBlock>> files {
        { "OSCA/001 Basic Saw.wav", noiseBytes (10000, 1) },
        { "Noise Samples/WHITE.wav", noiseBytes (4096, 2) },
        { "empty.bin", {} },
        { "OSCA/002 Square.wav", noiseBytes (3 * 4096 + 13, 3) },
        { juce::String::fromUTF8 ("Noise Samples/Bruit caf\xc3\xa9.wav"), noiseBytes (5, 4) },
    };

    bvl::CPTWriter writer;
    writer.setInfoText ("YEV test archive");
    writer.setEnciphered (enciphered, 0x01234567u);

    for (const auto& [name, data] : files)
        writer.addFile (name, data);

    const auto file = write (writer);
    const auto archive = open (file);

    EXPECT_EQ (archive->isEnciphered(), enciphered);
    EXPECT_EQ (archive->getInfoText(), "YEV test archive");

    // Directories come before their first file, in the order they were met.
    const std::vector<juce::String> names { "OSCA", "OSCA/001 Basic Saw.wav", "Noise Samples", "Noise Samples/WHITE.wav",
                                            "empty.bin", "OSCA/002 Square.wav", files[4].first };
    std::vector<juce::String> info { "already there" };
    archive->getInfo (info);

    ASSERT_EQ (info.size(), names.size() + 2);
    EXPECT_EQ (info[0], "already there");
    // InfoLen is the 16 characters of "YEV test archive". The seven entries are five files and the
    // two folders that the writer added for their paths. getInfo appends this text and then the
    // names, leaving what was already in the vector.
    EXPECT_EQ (info[1], "CPT Version: 5\nSize: " + juce::String (file.getSize()) + "\nInfoLen: 16\nNumber of Entries: 7\n"
                            + (enciphered ? "Encrypted\n" : "Not Encrypted\n"));
    EXPECT_EQ (std::vector<juce::String> (info.begin() + 2, info.end()), names);
    EXPECT_EQ (archive->getNumEntries(), 7);

    for (const auto& [name, data] : files)
    {
        SCOPED_TRACE (name);
        EXPECT_TRUE (archive->exists (name));
        EXPECT_FALSE (archive->isDirectory (name));
        // The same entry is read in three ways, as a whole block, through Input and through a JUCE
        // stream, and each must give identical bytes.
        EXPECT_EQ (entryBytes (*archive, name), data);

        std::unique_ptr<bvl::Input> input (archive->createInput (name));
        ASSERT_NE (input, nullptr);
        EXPECT_EQ (input->getSize(), (juce::int64) data.getSize());
        EXPECT_EQ (readThroughInput (*input), data);
        EXPECT_TRUE (input->isExhausted());

        auto stream = archive->createInputStream (name);
        ASSERT_NE (stream, nullptr);
        juce::MemoryBlock viaStream;
        stream->readIntoMemoryBlock (viaStream);
        EXPECT_EQ (viaStream, data);
    }

    EXPECT_TRUE (archive->isDirectory ("OSCA"));

    // Names are whole paths, compared exactly.
    for (auto* other : { "osca/001 basic saw.wav", "001 Basic Saw.wav", "OSCA/001 Basic Saw", "" })
    {
        // An unknown name gives a null input and not an exception. The list covers different case,
        // a missing folder, a missing extension and an empty name.
        EXPECT_FALSE (archive->exists (other)) << other;
        EXPECT_EQ (archive->createInput (other), nullptr) << other;
    }

    // Enciphered pages hide the header tags and the entries' bytes on disk.
    const auto raw = fileBytes (file);
    const auto& saw = files[0].second;
    // Looks for the first 64 bytes of the saw entry anywhere in the raw file. std::search returns
    // the end pointer when nothing matches, so a different result means that the data lies there
    // unenciphered.
    const bool sawIsPlainOnDisk = std::search (static_cast<const char*> (raw.getData()), static_cast<const char*> (raw.getData()) + raw.getSize(),
                                               static_cast<const char*> (saw.getData()), static_cast<const char*> (saw.getData()) + 64)
                                  != static_cast<const char*> (raw.getData()) + raw.getSize();
    EXPECT_EQ (std::memcmp (static_cast<const char*> (raw.getData()) + 4108, "INFO", 4) == 0, ! enciphered);
    EXPECT_EQ (sawIsPlainOnDisk, ! enciphered);
}

INSTANTIATE_TEST_SUITE_P (PlainAndEnciphered, CPTArchiveRoundTrip, ::testing::Bool(),
                          [] (const auto& testInfo) { return testInfo.param ? std::string ("Enciphered") : std::string ("Plain"); });

TEST_F (CPTArchive, KeyComesFromTheStoredSeed)
{
    bvl::CPTWriter writer;
    writer.setEnciphered (true, 77);
    writer.addFile ("a.bin", noiseBytes (100, 5));
    auto bytes = fileBytes (write (writer));

    EXPECT_EQ ((juce::uint8) bytes[0], 1);
    EXPECT_EQ (open (writeBytes (bytes, "good.cpt5"))->getNumEntries(), 1);

    // Another seed deciphers the header into garbage; so does reading the
    // enciphered header as plain.
    auto otherSeed = bytes;
    // Flips one bit of the stored seed and leaves the enciphered pages alone. The derived key no
    // longer fits, and the failure shows up as a wrong magic, the first thing the reader checks.
    otherSeed[1] = (char) (otherSeed[1] ^ 1);
    EXPECT_TRUE (refusedWith (writeBytes (otherSeed), "Not a valid CPT file", -64444));

    auto flagCleared = bytes;
    flagCleared[0] = 0;
    EXPECT_TRUE (refusedWith (writeBytes (flagCleared), "Not a valid CPT file", -64444));
}

TEST_F (CPTArchive, TextsThatAreNotUtf8AreReadBytewise)
{
    bvl::CPTWriter writer;
    writer.addFile ("Xa.wav", textBytes ("x"));
    auto bytes = fileBytes (write (writer));

    // The header fields end at 4116, the info text is empty, the index header takes 12 bytes and
    // an entry has 6 bytes before its name, giving 4134. The assertion below stops the test if the
    // layout moves, before a wrong byte is patched.
    const int nameAt = 4116 + 0 + 12 + 6;
    ASSERT_EQ (bytes[(size_t) nameAt], 'X');
    // In UTF-8, 0xE9 starts a three-byte sequence, but the next byte is a plain 'a', so the name
    // is malformed. The reader then takes each byte as one character, which turns 0xE9 into
    // U+00E9.
    bytes[(size_t) nameAt] = (char) 0xE9;

    const auto archive = open (writeBytes (bytes));
    const auto latinName = juce::String::charToString ((juce::juce_wchar) 0xE9) + "a.wav";
    EXPECT_TRUE (archive->exists (latinName));
    EXPECT_EQ (entryBytes (*archive, latinName), textBytes ("x"));
}

TEST_F (CPTArchive, FirstEntryOfANameWins)
{
    bvl::CPTWriter writer;
    writer.addFile ("dup.txt", textBytes ("first"));
    writer.addFile ("dup.txt", textBytes ("second one"));
    const auto archive = open (write (writer));

    // Both entries stay in the index; lookup by name stops at the first. Reading, streaming and
    // extracting have to agree on this, and the texts differ in length so that a mixed-up size
    // would show too.
    EXPECT_EQ (entryBytes (*archive, "dup.txt"), textBytes ("first"));

    std::unique_ptr<bvl::Input> input (archive->createInput ("dup.txt"));
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->getSize(), 5);

    EXPECT_EQ (fileBytes (archive->extractToTempFile ("dup.txt")), textBytes ("first"));
}

TEST_F (CPTArchive, ListChildrenFollowsParentIdsInIndexOrder)
{
    bvl::CPTWriter writer;
    writer.addFile ("OSCA/001.wav", textBytes ("1"));
    writer.addFile ("OSCA/sub/x.wav", textBytes ("x"));
    writer.addFile ("OSCA/002.wav", textBytes ("2"));
    writer.addFile ("MOD/m.wav", textBytes ("m"));
    const auto archive = open (write (writer));

    std::vector<juce::String> children { "kept" };
    // Only direct children are listed, with their whole paths. "OSCA/sub" stands between the two
    // files because its folder entry was made when its first file was added. The vector is
    // appended to and not cleared.
    archive->listChildren ("OSCA", children);
    EXPECT_EQ (children, (std::vector<juce::String> { "kept", "OSCA/001.wav", "OSCA/sub", "OSCA/002.wav" }));

    children.clear();
    archive->listChildren ("OSCA/sub", children);
    EXPECT_EQ (children, (std::vector<juce::String> { "OSCA/sub/x.wav" }));

    // A missing name, a file, a name in the wrong case and a folder named without its parent all
    // give an empty list and no error.
    for (auto* notAFolder : { "Nope", "OSCA/001.wav", "osca", "sub" })
    {
        children.clear();
        archive->listChildren (notAFolder, children);
        EXPECT_TRUE (children.empty()) << notAFolder;
    }

    EXPECT_TRUE (archive->isDirectory ("OSCA/sub"));
    EXPECT_FALSE (archive->isDirectory ("sub"));
}

TEST_F (CPTArchive, MissingOrUnopenableArchiveThrowsOpenError)
{
    const auto missing = folders.root().getChildFile ("nowhere/data.cpt5");
    // Failing to open has its own code, -69999, while damaged content is reported with -64444. A
    // folder at the path and an empty path count as failures to open.
    EXPECT_TRUE (refusedWith (missing, "Couldn't open file", -69999));

    const auto folder = folders.root().getChildFile ("data.cpt5");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    EXPECT_TRUE (refusedWith (folder, "Couldn't open file", -69999));

    EXPECT_THROW ({ bvl::CPTFile archive { juce::String() }; }, bvl::Exception);
}

TEST_F (CPTArchive, DamagedArchivesAreRefusedWithTheirMessage)
{
    // Info "corrupt me" (10 bytes); index: "dir", "dir/a.bin" (100 bytes),
    // "b.bin" (50 bytes), data filled with 0xAB so a misread count meets
    // huge lengths.
    bvl::CPTWriter writer;
    writer.setInfoText ("corrupt me");
    writer.addFile ("dir/a.bin", filledBytes (100, (char) 0xAB));
    writer.addFile ("b.bin", filledBytes (50, (char) 0xAB));
    const auto good = fileBytes (write (writer));
    ASSERT_NO_THROW (open (writeBytes (good, "good.cpt5")));

    // The archive is not enciphered, so fields can be patched directly. The index tag is at 4126
    // and the count at 4134. An entry takes 22 bytes plus its name, so after "dir" the second one
    // starts at 4163. Its name "dir/a.bin" has 9 characters after 6 leading bytes, which puts the
    // offset at 4178 and the size at 4182.
    const int fileSize = (int) good.getSize();
    const int indexTagAt = 4116 + 10;
    const int countAt = indexTagAt + 8;
    const int secondEntryAt = indexTagAt + 12 + 22 + 3;
    const int secondOffsetAt = secondEntryAt + 6 + 9;
    const int secondSizeAt = secondOffsetAt + 4;

    const juce::String notValid = "Not a valid CPT file", wrongVersion = "Wrong Version of CPT File", invalid = "Invalid CPT File";

    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> damage;
        juce::String message;
    };

    // The message depends on how far parsing gets: a bad or missing magic, then an unsupported
    // version, then anything later as invalid. Counts and lengths must be checked against the file
    // before they are used. In the last case 0xFFFFFFFF plus 2 is 1 in 32 bits, so a sum of that
    // width would wrongly seem to fit.
    const std::vector<Case> cases {
        { "wrong magic", [] (auto& b) { b[4096] = 0; }, notValid },
        { "empty file", [] (auto& b) { b.setSize (0); }, notValid },
        { "ends before the magic", [] (auto& b) { b.setSize (4098); }, notValid },
        { "version 5.01", [] (auto& b) { put16 (b, 4102, 1); }, wrongVersion },
        { "version 6.0", [] (auto& b) { put16 (b, 4100, 6); }, wrongVersion },
        { "ends inside the version", [] (auto& b) { b.setSize (4102); }, invalid },
        { "bad INFO tag", [] (auto& b) { b[4111] = 'X'; }, invalid },
        { "bad IDX! tag", [=] (auto& b) { b[(size_t) indexTagAt + 3] = '?'; }, invalid },
        { "huge info length", [] (auto& b) { put32 (b, 4112, 0xFFFFFFF0u); }, invalid },
        { "info length runs into the data", [=] (auto& b) { put32 (b, 4112, (juce::uint32) (fileSize - 4116 - 20)); }, invalid },
        { "truncated index", [=] (auto& b) { b.setSize ((size_t) secondEntryAt + 10); }, invalid },
        { "huge entry count", [=] (auto& b) { put32 (b, countAt, 0x7FFFFFFFu); }, invalid },
        { "entry count one too many", [=] (auto& b) { put32 (b, countAt, 4); }, invalid },
        { "huge name length", [=] (auto& b) { put32 (b, secondEntryAt + 2, 0x7FFFFFFFu); }, invalid },
        { "entry data past the end", [=] (auto& b) { put32 (b, secondOffsetAt, (juce::uint32) fileSize - 10); }, invalid },
        { "entry size past the end", [=] (auto& b) { put32 (b, secondSizeAt, 0xFFFFFFFFu); }, invalid },
        { "offset and size wrap 32 bits", [=] (auto& b) { put32 (b, secondOffsetAt, 0xFFFFFFFFu); put32 (b, secondSizeAt, 2); }, invalid },
    };

    for (const auto& c : cases)
    {
        // Every case damages a new copy of the good archive, so faults do not add up.
        auto bytes = good;
        c.damage (bytes);
        EXPECT_TRUE (refusedWith (writeBytes (bytes), c.message, -64444)) << c.what;
    }
}

TEST_F (CPTArchive, EntryStreamReadsLinesNumbersAndSeeks)
{
    bvl::CPTWriter writer;
    writer.addFile ("lines.txt", textBytes ("alpha\nbeta\ngamma"));
    const juce::uint8 numbers[] = { 0x12, 0x34, 0x56, 0x78, 0x9A };
    writer.addFile ("numbers.bin", juce::MemoryBlock (numbers, sizeof (numbers)));
    const auto archive = open (write (writer));

    std::unique_ptr<bvl::Input> lines (archive->createInput ("lines.txt"));
    ASSERT_NE (lines, nullptr);

    // A line longer than the buffer is cut, and nothing past max is written.
    char buffer[8];
    // The marker bytes show whether readLine writes past its limit. A limit of 4 allows three
    // characters and the terminator, so "alp" is returned and the next call goes on with "ha" and
    // the kept line break.
    std::memset (buffer, '#', sizeof (buffer));
    lines->readLine (buffer, 4);
    EXPECT_STREQ (buffer, "alp");
    EXPECT_EQ (std::string (buffer + 4, 4), "####");

    lines->readLine (buffer, 8);
    EXPECT_STREQ (buffer, "ha\n");
    lines->readLine (buffer, 8);
    EXPECT_STREQ (buffer, "beta\n");
    lines->readLine (buffer, 8);
    EXPECT_STREQ (buffer, "gamma");
    lines->readLine (buffer, 8);
    EXPECT_STREQ (buffer, "");

    EXPECT_TRUE (lines->isExhausted());
    EXPECT_EQ (lines->read (buffer, 4), 0);

    // Seeks stay inside the entry; an unknown whence changes nothing.
    lines->seek (10, 2);
    EXPECT_EQ (lines->getPosition(), 6);
    lines->seek (2, 1);
    EXPECT_EQ (lines->getPosition(), 8);
    lines->seek (3, 7);
    EXPECT_EQ (lines->getPosition(), 8);
    lines->seek (-5, 0);
    EXPECT_EQ (lines->getPosition(), 0);
    lines->seek (1000, 0);
    EXPECT_EQ (lines->getPosition(), 16);
    lines->seek (-1000, 1);
    EXPECT_EQ (lines->getPosition(), 0);
    // Because whence 2 subtracts, a negative offset points beyond the end and is held at 16.
    lines->seek (-1000, 2);
    EXPECT_EQ (lines->getPosition(), 16);

    std::unique_ptr<bvl::Input> input (archive->createInput ("numbers.bin"));
    ASSERT_NE (input, nullptr);
    // Numbers are read with the high byte first, unlike the little-endian header fields.
    EXPECT_EQ (input->readInt(), 0x12345678);
    // One byte, 0x9A, is left. It becomes the high byte and the missing low byte counts as zero.
    // At the end of the entry readByte returns -1, which no real byte value can equal.
    EXPECT_EQ (input->readShort(), 0x9A00);
    EXPECT_EQ (input->readByte(), -1);
    input->seek (0, 0);
    EXPECT_EQ (input->readShort(), 0x1234);
    EXPECT_EQ (input->readByte(), 0x56);

    try
    {
        input->write ("x", 1);
        ADD_FAILURE() << "write did not throw";
    }
    catch (const bvl::Exception& e)
    {
        EXPECT_EQ (e.getMessage(), "Unimplemented");
        EXPECT_EQ (e.getCode(), -64444);
    }

    // Three bytes have been read since the last seek, so a position of 0 shows that close rewinds.
    input->close();
    EXPECT_EQ (input->getPosition(), 0);
}

TEST_F (CPTArchive, ArchiveCutShortAfterOpeningNeverYieldsStaleBytes)
{
    for (const bool enciphered : { false, true })
    {
        SCOPED_TRACE (enciphered ? "enciphered" : "plain");
        bvl::CPTWriter writer;
        writer.setEnciphered (enciphered);
        writer.addFile ("big.wav", noiseBytes (3 * 4096, 6));
        const auto file = write (writer, enciphered ? "cut-enciphered.cpt5" : "cut-plain.cpt5");
        const auto archive = open (file);
        const auto fullSize = file.getSize();

        // The cut is longer than one page but shorter than the three-page entry. The index in
        // memory still describes the full entry, while the end of its data is gone from the file.
        ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), (off_t) (fullSize - 5000)), 0);

        std::unique_ptr<bvl::Input> input (archive->createInput ("big.wav"));
        // Creating the input succeeds because the archive can still be opened; the loss is noticed
        // only when a read reaches the missing part.
        ASSERT_NE (input, nullptr);

        try
        {
            readThroughInput (*input);
            ADD_FAILURE() << "a short read went unnoticed";
        }
        catch (const bvl::Exception& e)
        {
            EXPECT_EQ (e.getMessage(), "Couldn't read from CPT archive");
        }

        juce::MemoryBlock bytes;
        // readEntry reports the failure by returning false and leaves the block empty, so a caller
        // cannot mistake a partial entry for a whole one.
        EXPECT_FALSE (archive->readEntry ("big.wav", bytes));
        EXPECT_TRUE (bytes.isEmpty());

        // A JUCE stream has no exception for a failed read here. It ends early and counts as
        // exhausted, so a caller has to compare the number of bytes with the expected size.
        auto stream = archive->createInputStream ("big.wav");
        ASSERT_NE (stream, nullptr);
        juce::MemoryBlock viaStream;
        stream->readIntoMemoryBlock (viaStream);
        EXPECT_LT ((juce::int64) viaStream.getSize(), 3 * 4096);
        EXPECT_TRUE (stream->isExhausted());

        // No copy, complete or partial, is left behind.
        EXPECT_EQ (archive->extractToTempFile ("big.wav"), juce::File());
        EXPECT_EQ (folders.cache().findChildFiles (juce::File::findFiles, true).size(), 0);
    }
}

TEST_F (CPTArchive, ExtractsIntoThePrivateFolderAndReusesAnIntactCopy)
{
    bvl::CPTWriter writer;
    writer.setEnciphered (true);
    writer.addFile ("Tape.wav", noiseBytes (9000, 7));
    writer.addFile ("Noise Samples/TAPE.wav", noiseBytes (100, 8));
    const auto archive = open (write (writer));

    const auto folder = bvl::CPTFile::getExtractionFolder();
    EXPECT_EQ (folder, brenvo::platform::privateTempFolder().getChildFile ("yev_tests"));
    EXPECT_TRUE (folder.isAChildOf (folders.cache()));

    // The copy keeps the entry's folder path, and its extension is replaced by ".brenvo". The
    // second entry differs from the first only in case and folder, and so gets a file of its own.
    const auto tape = archive->extractToTempFile ("Tape.wav");
    EXPECT_EQ (tape, folder.getChildFile ("Tape.brenvo"));
    EXPECT_EQ (fileBytes (tape), noiseBytes (9000, 7));

    const auto inFolder = archive->extractToTempFile ("Noise Samples/TAPE.wav");
    EXPECT_EQ (inFolder, folder.getChildFile ("Noise Samples/TAPE.brenvo"));
    EXPECT_EQ (fileBytes (inFolder), noiseBytes (100, 8));

    // A good copy is returned as it is, not written again.
    const auto inode = inodeOf (tape);
    EXPECT_EQ (archive->extractToTempFile ("Tape.wav"), tape);
    EXPECT_EQ (inodeOf (tape), inode);

    // Only the copies are there: no temporary files are left.
    EXPECT_EQ (folders.cache().findChildFiles (juce::File::findFiles, true).size(), 2);
}

TEST_F (CPTArchive, ReplacesACopyThatDiffersFromTheArchive)
{
    bvl::CPTWriter writer;
    writer.addFile ("Tape.wav", noiseBytes (9000, 7));
    const auto archive = open (write (writer));
    const auto expected = noiseBytes (9000, 7);
    const auto target = bvl::CPTFile::getExtractionFolder().getChildFile ("Tape.brenvo");

    struct Case
    {
        const char* what;
        std::function<void()> tamper;
    };

    const auto outside = folders.root().getChildFile ("outside.wav");

    // The first case flips one bit at byte 4500 and keeps the size, so a size check alone would
    // accept it. The linked file holds exactly the right bytes, so only a test for the link itself
    // can reject it.
    const std::vector<Case> cases {
        { "other bytes of the same size", [&] { auto b = expected; b[4500] = (char) (b[4500] ^ 0x40); target.replaceWithData (b.getData(), b.getSize()); } },
        { "shorter", [&] { target.replaceWithText ("RIFF"); } },
        { "longer", [&] { auto b = expected; b.append ("tail", 4); target.replaceWithData (b.getData(), b.getSize()); } },
        { "a link to a file with the right bytes", [&] {
              outside.replaceWithData (expected.getData(), expected.getSize());
              target.deleteFile();
              ASSERT_TRUE (outside.createSymbolicLink (target, true));
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starts every case from a good copy, which also repairs whatever the previous case left
        // behind.
        ASSERT_EQ (archive->extractToTempFile ("Tape.wav"), target);
        c.tamper();

        EXPECT_EQ (archive->extractToTempFile ("Tape.wav"), target);
        EXPECT_FALSE (target.isSymbolicLink());
        EXPECT_EQ (fileBytes (target), expected);
    }

    // The link's own target was never written through.
    EXPECT_EQ (fileBytes (outside), expected);

    // A folder in the way cannot be replaced: no copy, no crash.
    target.deleteFile();
    // The good copy has to be removed first so that a folder can take its name.
    ASSERT_TRUE (target.createDirectory().wasOk());
    EXPECT_EQ (archive->extractToTempFile ("Tape.wav"), juce::File());
}

TEST_F (CPTArchive, RefusesNamesThatWouldLeaveTheExtractionFolder)
{
    // These are absolute paths, parent or current folder steps, empty path parts, a backslash, and
    // file names that start with a dot. The writer's addFile accepts them unchecked, so the
    // refusal has to come from the reader.
    const std::vector<juce::String> unsafe { "../x.wav", "/abs.wav", "a\\b.wav", "OSCA/../../y.wav", "./z.wav",
                                             "OSCA//w.wav", "dir/.hidden", ".wav" };

    bvl::CPTWriter writer;

    for (const auto& name : unsafe)
        writer.addFile (name, textBytes ("evil"));

    const auto archive = open (write (writer));

    for (const auto& name : unsafe)
    {
        ASSERT_TRUE (archive->exists (name)) << name;
        EXPECT_EQ (archive->extractToTempFile (name), juce::File()) << name;

        // Reading such an entry is harmless and still works.
        EXPECT_EQ (entryBytes (*archive, name), textBytes ("evil")) << name;
    }

    EXPECT_FALSE (juce::File ("/abs.brenvo").exists());
    // Looks through the whole test root for copies, since a name with ".." would land beside the
    // extraction folder and not in it. The absolute name is checked on its own above.
    EXPECT_EQ (folders.root().findChildFiles (juce::File::findFiles, true, "*.brenvo").size(), 0);
    EXPECT_EQ (archive->extractToTempFile ("no such entry.wav"), juce::File());
}

TEST_F (CPTArchive, EntriesWithOneStemShareOneCopyThatFollowsTheLastRequest)
{
    bvl::CPTWriter writer;
    writer.addFile ("a.png", textBytes ("png bytes"));
    writer.addFile ("a.jpg", textBytes ("jpeg bytes"));
    const auto archive = open (write (writer));

    const auto png = archive->extractToTempFile ("a.png");
    EXPECT_EQ (png.getFileName(), "a.brenvo");
    EXPECT_EQ (fileBytes (png), textBytes ("png bytes"));

    // Both names map to "a.brenvo". The existing copy holds the PNG bytes, so it fails the
    // comparison and is replaced. A caller still holding the first path now reads the JPEG bytes,
    // so a copy must be used before the other entry is requested.
    const auto jpg = archive->extractToTempFile ("a.jpg");
    EXPECT_EQ (jpg, png);
    EXPECT_EQ (fileBytes (jpg), textBytes ("jpeg bytes"));
}

TEST_F (CPTArchive, ArchiveRemovedAfterOpeningGivesNoEntries)
{
    bvl::CPTWriter writer;
    writer.addFile ("a.wav", textBytes ("a"));
    const auto file = write (writer);
    const auto archive = open (file);
    ASSERT_TRUE (file.deleteFile());

    // Names are answered from the index in memory, so exists still says yes. Reaching the data
    // means opening the file again, and each call reports that failure in its own way.
    EXPECT_TRUE (archive->exists ("a.wav"));
    EXPECT_EQ (archive->openEntry ("a.wav"), nullptr);
    EXPECT_EQ (archive->extractToTempFile ("a.wav"), juce::File());
    EXPECT_EQ (archive->createInputStream ("a.wav"), nullptr);

    juce::MemoryBlock bytes;
    EXPECT_FALSE (archive->readEntry ("a.wav", bytes));
    // createInput returns null for an unknown name but throws when the name is known and the
    // archive cannot be opened, so callers have to handle both.
    EXPECT_THROW ({ std::unique_ptr<bvl::Input> input (archive->createInput ("a.wav")); }, bvl::Exception);
}

TEST_F (CPTArchive, PacksAFolderInSortedOrderWithRelativeNames)
{
    const auto root = folders.root().getChildFile ("assets");
    // Listed out of order on purpose, so that the sorted result cannot come from the order of
    // creation. The empty file checks that packing does not drop entries without data.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> files {
        { "readme.txt", textBytes ("read me") },
        { "OSCA/002 Square.wav", noiseBytes (5000, 9) },
        { "Noise Samples/WHITE.wav", noiseBytes (300, 10) },
        { "OSCA/sub/deep.bin", {} },
        { "OSCA/001 Basic Saw.wav", noiseBytes (4096, 11) },
    };

    for (const auto& [name, data] : files)
    {
        auto file = root.getChildFile (name);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (writeFile (file, data));
    }

    // Uses the writer's default seed on each call. A different seed would change the enciphered
    // bytes, and the two archives could not be compared.
    auto pack = [&] (const juce::String& name)
    {
        bvl::CPTWriter writer;
        writer.setEnciphered (true);
        juce::String error;
        EXPECT_TRUE (writer.addFolderContents (root, error)) << error;
        return write (writer, name);
    };

    const auto file = pack ("packed.cpt5");
    const auto archive = open (file);

    std::vector<juce::String> info;
    archive->getInfo (info);
    // Skips the summary text at the front of the list and compares only the names. Folders and
    // files are sorted together within their parent, and a folder comes directly before its
    // contents.
    EXPECT_EQ (std::vector<juce::String> (info.begin() + 1, info.end()),
               (std::vector<juce::String> { "Noise Samples", "Noise Samples/WHITE.wav", "OSCA", "OSCA/001 Basic Saw.wav",
                                            "OSCA/002 Square.wav", "OSCA/sub", "OSCA/sub/deep.bin", "readme.txt" }));

    for (const auto& [name, data] : files)
        EXPECT_EQ (entryBytes (*archive, name), data) << name;

    std::vector<juce::String> children;
    archive->listChildren ("OSCA", children);
    EXPECT_EQ (children, (std::vector<juce::String> { "OSCA/001 Basic Saw.wav", "OSCA/002 Square.wav", "OSCA/sub" }));

    // The same folder always gives the same archive.
    EXPECT_EQ (fileBytes (pack ("again.cpt5")), fileBytes (file));

    // A name the reader would refuse to extract is refused when packing.
    ASSERT_TRUE (root.getChildFile ("bad\\name.wav").replaceWithText ("x"));
    // The bad file is created after both packs, which would otherwise fail. It is refused with its
    // name in the error, and the writer ends up with no entries, although the folder also holds
    // valid files.
    bvl::CPTWriter writer;
    juce::String error;
    EXPECT_FALSE (writer.addFolderContents (root, error));
    EXPECT_TRUE (error.contains ("bad\\name.wav")) << error;
    EXPECT_EQ (writer.getNumEntries(), 0);
}
