/*
 * Checks the brenvo functions that store a juce::ValueTree as a compressed file and read it back
 * whole or record by record. The file tests share a fixture that gives each test its own folders
 * and target path, and they compare trees, raw bytes and files left beside the target. The stream
 * tests skip compression: they build tree bytes in memory, sound or damaged on purpose, and ask
 * the check or the readers to accept or refuse them. Most refusals are paired with a nearly equal
 * input that must pass, so that a reader refusing everything would fail too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ksv/bv_GzipValueTree.h"
#include "support/FileSizeLimit.h"
#include "support/TestFolders.h"

namespace
{
// The content depends on numChildren alone, so two calls with the same number give equivalent
// trees. Each child carries its own index and path, so a lost, doubled or reordered child makes
// isEquivalentTo fail.
juce::ValueTree makeTree (int numChildren)
{
    juce::ValueTree tree ("props");
    tree.setProperty ("name", "Reviri Rorode", nullptr);
    tree.setProperty ("gain", 0.25, nullptr);
    tree.setProperty ("flag", true, nullptr);

    for (int i = 0; i < numChildren; ++i)
    {
        juce::ValueTree child ("Patch");
        child.setProperty ("index", i, nullptr);
        child.setProperty ("path", "/some/where/" + juce::String (i) + ".xml", nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

// The result of loadFileAsData is ignored: a missing file gives an empty block, so callers must
// check the size before they index into it.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

class GzipValueTreeFiles : public ::testing::Test
{
protected:
    yev::test::ScopedTestFolders folders;
    // Must stay declared after folders, since members are initialised in declaration order and
    // this initialiser calls folders.root(). The path lies two folders below the root, so a test
    // that writes without creating them leaves that to the writer.
    juce::File file = folders.root().getChildFile ("deep/er/props.brenvo");
};
} // namespace

TEST_F (GzipValueTreeFiles, RoundTripCreatesFoldersAndWritesZlibHeader)
{
    const auto tree = makeTree (5);

    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (tree, file));
    ASSERT_TRUE (file.existsAsFile());

    const auto bytes = fileBytes (file);
    // An ASSERT, because the two lines below would otherwise index past the end of a shorter
    // block.
    ASSERT_GT (bytes.getSize(), 2u);
    // 0x78 0x9C opens a zlib stream at the default compression level, where a gzip file would open
    // with 0x1f 0x8b. Read as one big-endian number the pair is 30876 = 31 * 996, the multiple of
    // 31 that zlib demands of its header.
    EXPECT_EQ ((juce::uint8) bytes[0], 0x78);
    EXPECT_EQ ((juce::uint8) bytes[1], 0x9C);

    const auto read = brenvo::readValueTreeFromGzipFile (file);
    EXPECT_TRUE (read.isEquivalentTo (tree));

    auto xml = brenvo::readGzipValueTreeAsXml (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("props"));
}

TEST_F (GzipValueTreeFiles, SmallerTreeReplacesLargerFileWithoutStaleBytes)
{
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (makeTree (500), file));
    // Taken now because getSize asks the disk at each call, and the next write replaces the file.
    const auto largeSize = file.getSize();

    const auto small = makeTree (1);
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (small, file));

    // The size is compared as well as the tree: a zlib stream marks its own end, so old bytes left
    // behind it could go unnoticed by a reader.
    EXPECT_LT (file.getSize(), largeSize);
    EXPECT_TRUE (brenvo::readValueTreeFromGzipFile (file).isEquivalentTo (small));

    // No temporary files are left beside the target.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                | juce::File::ignoreHiddenFiles, "*"), 1);
    // Temporaries have names that start with a dot, which the count above leaves out as hidden, so
    // they need a count of their own.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}

TEST_F (GzipValueTreeFiles, FailedWriteLeavesThePreviousFile)
{
    const auto original = makeTree (3);
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (original, file));
    const auto originalBytes = fileBytes (file);

    // A tree that does not compress well, written under a file-size limit
    // that the disk enforces even for root: the write fails part-way.
    juce::ValueTree big ("props");
    juce::Random random (7);
    // A hex digit carries four bits, so up to 16 random digits hold about 8 bytes. 2000 such
    // values cannot shrink much below 16000 bytes, well over the 4096 allowed below.
    for (int i = 0; i < 2000; ++i)
        big.setProperty ("p" + juce::String (i), juce::String::toHexString (random.nextInt64()), nullptr);

    // Starts as true, so the check after the block passes only if the writer itself returned
    // false.
    bool wrote = true;
    {
        // The inner block ends the limit's life right after the write, before the checks run.
        yev::test::ScopedFileSizeLimit limit (4096);
        ASSERT_TRUE (limit.isActive());
        wrote = brenvo::writeValueTreeToGzipFile (big, file);
    }

    EXPECT_FALSE (wrote);
    EXPECT_EQ (fileBytes (file), originalBytes);
    EXPECT_TRUE (brenvo::readValueTreeFromGzipFile (file).isEquivalentTo (original));
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0)
        << "the partial temporary file is removed";
}

// Neither target can be a file: juce::File() has an empty path, and the root is an existing
// folder. The last check makes sure that the failed write did not remove or replace that folder.
TEST_F (GzipValueTreeFiles, WritingToAFolderOrEmptyPathFails)
{
    EXPECT_FALSE (brenvo::writeValueTreeToGzipFile (makeTree (1), juce::File()));
    EXPECT_FALSE (brenvo::writeValueTreeToGzipFile (makeTree (1), folders.root()));
    EXPECT_TRUE (folders.root().isDirectory());
}

// Failure shows in the return value alone: an invalid tree from the tree reader, a null pointer
// from the XML one.
TEST_F (GzipValueTreeFiles, MissingFolderEmptyPathAndMissingFileReadInvalid)
{
    EXPECT_FALSE (brenvo::readValueTreeFromGzipFile (juce::File()).isValid());
    EXPECT_FALSE (brenvo::readValueTreeFromGzipFile (folders.root()).isValid());
    EXPECT_FALSE (brenvo::readValueTreeFromGzipFile (folders.root().getChildFile ("nothing.brenvo")).isValid());
    EXPECT_EQ (brenvo::readGzipValueTreeAsXml (folders.root()), nullptr);
}

TEST_F (GzipValueTreeFiles, DamagedFilesReadInvalid)
{
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (makeTree (50), file));
    // Loaded once before the loop, because the cases overwrite the same file and the truncated
    // ones are cut from these sound bytes.
    const auto good = fileBytes (file);

    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock()> make;
    };

    // Only the truncated cases capture, by reference, so good must outlive this array. The cut at
    // half ends inside the compressed data, and the one at 2 bytes keeps just the zlib header.
    const Case cases[] = {
        { "empty file", [] { return juce::MemoryBlock(); } },
        { "plain text", [] { return juce::MemoryBlock ("not compressed at all", 21); } },
        { "truncated to half", [&] { return juce::MemoryBlock (good.getData(), good.getSize() / 2); } },
        { "truncated to header", [&] { return juce::MemoryBlock (good.getData(), 2); } },
        { "gzip magic, nothing else", [] { const char b[] = { 0x1f, (char) 0x8b, 0, 0 }; return juce::MemoryBlock (b, 4); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = c.make();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        EXPECT_FALSE (brenvo::readValueTreeFromGzipFile (file).isValid());
    }
}

TEST (ValueTreeStreamCheck, RejectsCountsThatDoNotFitTheData)
{
    // A tree stream as JUCE writes it: type, property count, properties,
    // child count. Each case damages one count.
    juce::MemoryOutputStream good;
    makeTree (2).writeToStream (good);
    // The undamaged stream must pass first, or the refusals below would prove nothing.
    EXPECT_TRUE (brenvo::isWellFormedValueTreeStream (good.getData(), good.getDataSize()));

    // Writes the counts but none of the properties or children they promise, so a count other than
    // zero has no data behind it.
    auto withCounts = [] (int numProps, int numChildren)
    {
        juce::MemoryOutputStream out;
        out.writeString ("props");
        out.writeCompressedInt (numProps);
        out.writeCompressedInt (numChildren);
        return out.getMemoryBlock();
    };

    // The three zero bytes of the last case read as an empty type name, no properties and no
    // children. Both counts are sound there, so the missing name is the one reason to refuse.
    const struct { const char* name; juce::MemoryBlock bytes; } cases[] = {
        { "two billion properties", withCounts (2000000000, 0) },
        { "two billion children", withCounts (0, 2000000000) },
        { "negative children", withCounts (0, -5) },
        { "no type name", juce::MemoryBlock ("\0\0\0", 3) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_FALSE (brenvo::isWellFormedValueTreeStream (c.bytes.getData(), c.bytes.getSize()));
    }

    // A binary property claiming more bytes than are left.
    juce::MemoryOutputStream binary;
    binary.writeString ("props");
    binary.writeCompressedInt (1);
    binary.writeString ("blob");
    // The size includes the marker byte that follows it, so the value claims 999999999 bytes of
    // data. After the marker only one byte is left, the child count of 0.
    binary.writeCompressedInt (1000000000);
    binary.writeByte (8);
    binary.writeCompressedInt (0);
    EXPECT_FALSE (brenvo::isWellFormedValueTreeStream (binary.getData(), binary.getDataSize()));
}

TEST_F (GzipValueTreeFiles, RacingWritersLeaveOneCompleteFile)
{
    // Two instances saving the shared properties file at once: every read in
    // between finds one writer's complete tree, and the last write wins.
    const auto first = makeTree (300);
    auto second = makeTree (40);
    second.setProperty ("name", "Second", nullptr);

    // Written before any thread starts, so the reader finds a complete file on its first pass.
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (first, file));

    std::atomic<bool> stop { false };
    // The threads only count their failures, and the counts are checked once all have been joined.
    std::atomic<int> badReads { 0 }, writeFailures { 0 };

    auto writer = [&] (const juce::ValueTree& tree)
    {
        for (int i = 0; i < 60; ++i)
            if (! brenvo::writeValueTreeToGzipFile (tree, file))
                writeFailures.fetch_add (1);
    };

    std::thread reader ([&]
    {
        while (! stop.load())
        {
            const auto read = brenvo::readValueTreeFromGzipFile (file);
            if (! (read.isEquivalentTo (first) || read.isEquivalentTo (second)))
                badReads.fetch_add (1);
        }
    });

    // std::thread copies its argument, but a copied ValueTree is a handle to the same nodes. The
    // trees must therefore stay unchanged while the threads run. No ASSERT may stand between the
    // start of the reader and its join either: it would return early, and destroying a joinable
    // std::thread ends the program.
    std::thread a (writer, first);
    std::thread b (writer, second);
    a.join();
    b.join();
    // Set only after both writers are done, so the reader keeps reading for as long as files are
    // being replaced.
    stop.store (true);
    reader.join();

    EXPECT_EQ (writeFailures.load(), 0);
    EXPECT_EQ (badReads.load(), 0);

    // Which racing writer finished last is not known, so one more write settles which tree must be
    // found.
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (second, file));
    EXPECT_TRUE (brenvo::readValueTreeFromGzipFile (file).isEquivalentTo (second));
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}

//==============================================================================
namespace
{
/** A tree holding one property of each kind of value juce::var writes. */
juce::ValueTree everyValueType()
{
    juce::MemoryBlock blob;
    blob.append ("\x01\x02\x03", 3);

    juce::Array<juce::var> nested { 1, juce::var ("two"), 3.5 };
    // An array inside an array, and a void value among the others, make the check walk values
    // within values and not just skip a flat list.
    juce::Array<juce::var> array { 7, juce::var (nested), juce::var(), true };

    juce::ValueTree tree ("Kinds");
    tree.setProperty ("int", 123456, nullptr);
    // The cast binds before the shift, so this is 2^40. It does not fit in 32 bits, and reading it
    // as an int would change the value.
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", -0.125, nullptr);
    tree.setProperty ("true", true, nullptr);
    tree.setProperty ("false", false, nullptr);
    // Four characters in six bytes of UTF-8: a size counted in characters would fall short here.
    tree.setProperty ("string", juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f"), nullptr);
    tree.setProperty ("empty", juce::String(), nullptr);
    tree.setProperty ("void", juce::var(), nullptr);
    tree.setProperty ("array", array, nullptr);
    tree.setProperty ("binary", blob, nullptr);
    tree.appendChild (juce::ValueTree ("Child").setProperty ("x", 1, nullptr), nullptr);
    return tree;
}

juce::MemoryBlock streamOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** One property "p" of the given encoded value, then a child count. */
juce::MemoryBlock oneProperty (std::initializer_list<int> value, std::initializer_list<int> tail)
{
    // The bytes go out as given, with no size worked out, so a case can declare a wrong one. The
    // value starts with its size as a compressed int, a count byte followed by that many
    // little-endian bytes (0x01, 0x05 is 5), then the type marker, then the data. A lone 0x00 is a
    // size of zero, which stands for void.
    juce::MemoryOutputStream out;
    out.writeString ("A");
    out.writeCompressedInt (1);
    out.writeString ("p");
    for (auto b : value)
        out.writeByte ((char) b);
    for (auto b : tail)
        out.writeByte ((char) b);
    return out.getMemoryBlock();
}
} // namespace

TEST (ValueTreeStreamCheck, AgreesWithTheFrameworkOnEveryValueType)
{
    // Every kind of value as the framework writes it: accepted, and read
    // back whole, also with bytes after the root.
    const auto tree = everyValueType();
    auto bytes = streamOf (tree);

    ASSERT_TRUE (brenvo::isWellFormedValueTreeStream (bytes.getData(), bytes.getSize()));
    EXPECT_TRUE (brenvo::readValueTreeFromStreamData (bytes.getData(), bytes.getSize()).isEquivalentTo (tree));

    // Eight characters without the terminator. The root must be read to its own end and the rest
    // left alone.
    bytes.append ("trailing", 8);
    EXPECT_TRUE (brenvo::readValueTreeFromStreamData (bytes.getData(), bytes.getSize()).isEquivalentTo (tree));

    // Cut anywhere, the stream is refused: the check never reads a count or
    // a value the bytes do not hold.
    const auto whole = streamOf (tree);

    // The full length is left out because it is accepted. The longest cut lacks a single byte, the
    // child count of the last child, and must still be refused.
    for (size_t cut = 0; cut < whole.getSize(); ++cut)
        EXPECT_FALSE (brenvo::isWellFormedValueTreeStream (whole.getData(), cut)) << "cut at " << cut;

    // Hand-built values: the declared size of an int, a double, an int64 or
    // a bool is not what the framework reads, so the check must not use it.
    // Each tail is a child count that only the framework's own reading sees.
    const struct
    {
        // In the first case the size 1 covers the marker alone. A check that trusted it would take
        // the next zero byte for a child count of 0 and accept. The framework reads four bytes of
        // int first and then meets 0x04, 0, 0, 0, 0x40, which is 0x40000000 = 2^30 children.
        const char* name;
        juce::MemoryBlock bytes;
        bool accepted;
    } cases[] = {
        { "int declared as 1 byte is read as 4, then 2^30 children",
          oneProperty ({ 0x01, 0x01, 0x01, 0, 0, 0, 0 }, { 0x04, 0, 0, 0, 0x40, 0x43, 0, 0, 0 }), false },
        { "int read as 4 bytes, then no children", oneProperty ({ 0x01, 0x05, 0x01, 1, 0, 0, 0 }, { 0x00 }), true },
        { "double read as 8 bytes", oneProperty ({ 0x01, 0x09, 0x04, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f }, { 0x00 }), true },
        { "int64 read as 8 bytes", oneProperty ({ 0x01, 0x09, 0x06, 1, 2, 3, 4, 5, 6, 7, 8 }, { 0x00 }), true },
        { "bool declared as 5 bytes reads none, then 2^31 - 1 children",
          oneProperty ({ 0x01, 0x05, 0x02 }, { 0x04, 0xff, 0xff, 0xff, 0x7f }), false },
        { "bool declared as 9 bytes reads none", oneProperty ({ 0x01, 0x09, 0x03 }, { 0x00 }), true },
        { "string of its declared size", oneProperty ({ 0x01, 0x04, 0x05, 'h', 'i', 0 }, { 0x00 }), true },
        { "string cut inside a UTF-8 character", oneProperty ({ 0x01, 0x03, 0x05, 0xe2, 0 }, { 0x00 }), false },
        { "string larger than the data", oneProperty ({ 0x01, 0x40, 0x05 }, { 'x', 0 }), false },
        { "array of two ints",
          oneProperty ({ 0x01, 0x01, 0x07, 0x01, 0x02, 0x01, 0x05, 0x01, 1, 0, 0, 0, 0x01, 0x05, 0x01, 2, 0, 0, 0 }, { 0x00 }), true },
        { "array counting more values than bytes", oneProperty ({ 0x01, 0x01, 0x07, 0x01, 0x40 }, { 0x00 }), false },
        { "binary of its declared size", oneProperty ({ 0x01, 0x03, 0x08, 0xaa, 0xbb }, { 0x00 }), true },
        { "unknown marker skips its declared size", oneProperty ({ 0x01, 0x03, 0x63, 0xaa, 0xbb }, { 0x00 }), true },
        { "void value", oneProperty ({ 0x00 }, { 0x00 }), true },
        { "negated INT_MIN as the child count", oneProperty ({ 0x00 }, { 0x84, 0, 0, 0, 0x80 }), false },
        { "compressed int of 5 bytes", oneProperty ({ 0x05, 0, 0, 0, 0, 1, 0x02 }, { 0x00 }), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (brenvo::isWellFormedValueTreeStream (c.bytes.getData(), c.bytes.getSize()), c.accepted);

        // Refused bytes are not handed to the framework, which would act on counts such as 2^30
        // children.
        if (c.accepted)
        {
            // What the check accepted, the framework reads to the same end.
            juce::MemoryInputStream in (c.bytes, false);
            const auto read = juce::ValueTree::readFromStream (in);
            EXPECT_TRUE (read.isValid());
            // Ending exactly at the last byte shows that check and framework agree on the length
            // of the value. A valid tree alone would not, since bytes after the root are allowed.
            EXPECT_EQ (in.getPosition(), (juce::int64) c.bytes.getSize());
        }
    }
}

TEST (ValueTreeStreamCheck, NestingAtTheLimitIsReadAndOneMoreRefused)
{
    auto nested = [] (int depth)
    {
        juce::ValueTree root ("L");
        auto node = root;

        // Starts at 1 because the root is the first level: a depth of 1 gives the root alone, and
        // 3 gives two trees nested below it.
        for (int i = 1; i < depth; ++i)
        {
            juce::ValueTree child ("L");
            node.appendChild (child, nullptr);
            node = child;
        }

        return streamOf (root);
    };

    // The calls below pass no limits, so this test also needs their default to match a
    // default-made ValueTreeStreamLimits.
    const brenvo::ValueTreeStreamLimits limits;
    const auto atLimit = nested (limits.maxDepth);
    const auto over = nested (limits.maxDepth + 1);
    EXPECT_TRUE (brenvo::isWellFormedValueTreeStream (atLimit.getData(), atLimit.getSize()));
    EXPECT_FALSE (brenvo::isWellFormedValueTreeStream (over.getData(), over.getSize()));
}

TEST (ValueTreeStreamCheck, WideTreesManyPropertiesAndManyNamesAreRefused)
{
    // firstName shifts the names so that trees can share them or not: wide (8) has p0 to p7, and
    // wide (2, 8) adds p8 and p9.
    auto wide = [] (int numProperties, int firstName = 0)
    {
        juce::ValueTree tree ("W");
        for (int i = 0; i < numProperties; ++i)
            tree.setProperty ("p" + juce::String (firstName + i), i, nullptr);
        return tree;
    };

    auto parent = [] (std::initializer_list<juce::ValueTree> children)
    {
        juce::ValueTree root ("R");
        for (const auto& child : children)
            root.appendChild (child, nullptr);
        return root;
    };

    // Small bounds, set so that each can be passed while the other two still hold.
    brenvo::ValueTreeStreamLimits limits;
    limits.maxPropertiesPerTree = 8;
    limits.maxProperties = 20;
    limits.maxDistinctNames = 12;

    const auto accepts = [&limits] (const juce::ValueTree& tree)
    {
        const auto bytes = streamOf (tree);
        return brenvo::readValueTreeFromStreamData (bytes.getData(), bytes.getSize(), limits).isValid();
    };

    EXPECT_TRUE (accepts (wide (8)));
    // Nine properties are under the total of 20, and with W they make ten names, so only the width
    // of 8 is broken.
    EXPECT_FALSE (accepts (wide (9)));
    EXPECT_TRUE (accepts (parent ({ wide (8), wide (8) })));
    // 8 + 8 + 5 = 21 properties, one over the total. No tree is wider than 8, and the repeated
    // names still come to ten: R, W and p0 to p7.
    EXPECT_FALSE (accepts (parent ({ wide (8), wide (8), wide (5) })));

    // R, W and ten property names; one more name is too many.
    EXPECT_TRUE (accepts (parent ({ wide (8), wide (2, 8) })));
    // p0 to p10 with R and W make 13 names against 12, while the 11 properties stay within the
    // total.
    EXPECT_FALSE (accepts (parent ({ wide (8), wide (3, 8) })));

    // The defaults.
    const brenvo::ValueTreeStreamLimits defaults;
    // Passing at this width also needs the default total and name bounds to leave room for that
    // many properties, each with a different name.
    const auto atWidth = streamOf (wide (defaults.maxPropertiesPerTree));
    const auto overWidth = streamOf (wide (defaults.maxPropertiesPerTree + 1));
    EXPECT_TRUE (brenvo::isWellFormedValueTreeStream (atWidth.getData(), atWidth.getSize()));
    EXPECT_FALSE (brenvo::isWellFormedValueTreeStream (overWidth.getData(), overWidth.getSize()));
}

//==============================================================================
namespace
{
/** A root of many records, each holding every kind of value. */
juce::ValueTree recordFile (int numRecords)
{
    juce::ValueTree root ("Records");
    root.setProperty ("name", "Backup", nullptr);

    for (int i = 0; i < numRecords; ++i)
    {
        auto record = everyValueType();
        // The records are otherwise equal, so the index is what reveals one that was dropped or
        // came out of order.
        record.setProperty ("index", i, nullptr);
        root.appendChild (record, nullptr);
    }

    return root;
}

// Low enough for a test to step one over each bound, yet roomy for recordFile: its records have 11
// properties and 2 nodes each. The width set through limits.file applies to the root as well as to
// the records.
brenvo::ValueTreeRecordLimits smallRecordLimits()
{
    brenvo::ValueTreeRecordLimits limits;
    limits.maxRecords = 40;
    limits.maxRecordNodes = 40;
    limits.file.maxPropertiesPerTree = 16;
    return limits;
}

/** What the record reader makes of a stream in memory: the root with the
    records it gave, or an invalid tree when it refused the stream. */
juce::ValueTree readRecords (const juce::MemoryBlock& stream, const brenvo::ValueTreeRecordLimits& limits)
{
    juce::MemoryInputStream in (stream, false);
    brenvo::ValueTreeRecordReader reader (in, limits);
    // The root comes first in the stream, so it is read before next is asked for a record.
    auto root = reader.readRoot();
    juce::ValueTree record;

    // appendChild keeps a handle and not a copy, so the loop relies on next giving a new tree each
    // time.
    while (reader.next (&record))
        root.appendChild (record, nullptr);

    // next returns false both at the end and on a failure. Without hasFailed, a stream cut after a
    // few records would pass for a shorter complete one.
    return reader.hasFailed() || ! root.isValid() ? juce::ValueTree() : root;
}
} // namespace

TEST_F (GzipValueTreeFiles, RecordsAreWrittenAsTheWholeTreeAndReadBackOneByOne)
{
    // The record writer's file is the whole-tree writer's, byte for byte.
    const auto tree = recordFile (30);
    const auto whole = folders.root().getChildFile ("whole.brenvo");
    int next = 0;

    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (tree, whole));
    // The writer pulls one record per call, and an invalid tree tells it that there are no more.
    // The lambda advances next by reference, so it can serve one write only.
    ASSERT_TRUE (brenvo::writeRecordsToGzipFile (tree, [&] { return next < tree.getNumChildren() ? tree.getChild (next++) : juce::ValueTree(); }, file));
    EXPECT_EQ (fileBytes (file), fileBytes (whole));

    EXPECT_TRUE (brenvo::readRecordsFromGzipFile (file, smallRecordLimits()).isEquivalentTo (tree));

    brenvo::GzipRecordFileReader reader (file, smallRecordLimits());
    auto root = reader.readRoot();
    // The root arrives with its own properties but no children: the records come solely through
    // next.
    EXPECT_EQ (root.getNumChildren(), 0);
    EXPECT_EQ (root["name"].toString(), "Backup");
    ASSERT_EQ (reader.getNumRecords(), 30);

    for (int i = 0; i < 30; ++i)
    {
        juce::ValueTree record;
        ASSERT_TRUE (reader.next (&record));
        EXPECT_TRUE (record.isEquivalentTo (tree.getChild (i)));
    }

    // At the end there is no record to fill, so null is passed, and the check below tells this end
    // from a failure.
    EXPECT_FALSE (reader.next (nullptr));
    EXPECT_FALSE (reader.hasFailed());

    // No records at all.
    const juce::ValueTree empty ("Records");
    ASSERT_TRUE (brenvo::writeRecordsToGzipFile (empty, [] { return juce::ValueTree(); }, file));
    EXPECT_TRUE (brenvo::readRecordsFromGzipFile (file, smallRecordLimits()).isEquivalentTo (empty));
}

TEST (ValueTreeRecordReader, RefusesCutStreamsAndRecordsOverTheirBounds)
{
    const auto limits = smallRecordLimits();
    const auto tree = recordFile (3);
    const auto whole = streamOf (tree);
    ASSERT_TRUE (readRecords (whole, limits).isEquivalentTo (tree));

    // The stream is not compressed, so the cuts fall inside names, counts and values, and also
    // between records.
    for (size_t cut = 0; cut < whole.getSize(); ++cut)
        EXPECT_FALSE (readRecords (juce::MemoryBlock (whole.getData(), cut), limits).isValid()) << "cut at " << cut;

    // Each bound, one over.
    const auto wide = [] (int numProperties)
    {
        juce::ValueTree record ("Wide");
        for (int i = 0; i < numProperties; ++i)
            record.setProperty ("p" + juce::String (i), i, nullptr);
        return record;
    };

    const auto rootWith = [] (std::vector<juce::ValueTree> records)
    {
        juce::ValueTree root ("Records");
        // The cases fill a vector with copies of one ValueTree, which are handles to a single
        // node. A node can have only one parent, so each record needs a copy of its own.
        for (auto& r : records)
            root.appendChild (r.createCopy(), nullptr);
        return root;
    };

    // 40 leaves and the record itself make 41 nodes, one over the bound, while the single property
    // keeps the width out of it.
    auto manyChildren = wide (1);
    for (int i = 0; i < 40; ++i)
        manyChildren.appendChild (juce::ValueTree ("Leaf"), nullptr);

    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        bool accepted;
    };

    // The bad record comes second in the width and node cases, so a sound record read before it
    // must not save the stream.
    const Case cases[] = {
        { "a record at the width", rootWith ({ wide (16) }), true },
        { "a record over the width", rootWith ({ wide (1), wide (17) }), false },
        { "a record over its nodes", rootWith ({ wide (1), manyChildren }), false },
        { "records at the count", rootWith (std::vector<juce::ValueTree> (40, wide (1))), true },
        { "one record too many", rootWith (std::vector<juce::ValueTree> (41, wide (1))), false },
        { "a root over the width", wide (17), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readRecords (streamOf (c.tree), limits).isValid(), c.accepted) << c.what;

    // A record's bytes.
    auto bytesLimits = limits;
    // The text of 300 characters breaks this bound by itself. The same record with a text of one
    // character must pass, which leaves size as the only cause.
    bytesLimits.maxRecordBytes = 200;
    auto longText = wide (1).setProperty ("text", juce::String::repeatedString ("x", 300), nullptr);
    EXPECT_FALSE (readRecords (streamOf (rootWith ({ longText })), bytesLimits).isValid());
    // rootWith stored a copy, so longText still has no parent and can be changed and used again.
    longText.setProperty ("text", "x", nullptr);
    EXPECT_TRUE (readRecords (streamOf (rootWith ({ longText })), bytesLimits).isValid());
}

TEST_F (GzipValueTreeFiles, TemporariesOfKilledWritersAreRemovedByTheNextWrite)
{
    // A writer killed between its temporary and the rename leaves the
    // temporary behind; one of a live process may be in use.
    const auto folder = file.getParentDirectory();
    // The leftovers need the folder to exist before the writer has had a chance to create it.
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // The number after _temp is taken as the writer's process id. 999999999 is far above the
    // highest id Linux gives out, 4194304, so no live process can have it.
    const auto dead = folder.getChildFile (".props_temp999999999_0_1f.brenvo");
    const auto live = folder.getChildFile (".props_temp1_0_2f.brenvo");
    // Carries the same dead id but the name of another target, so cleaning up by process id alone
    // would wrongly remove it.
    const auto other = folder.getChildFile (".cache_temp999999999_0_3f.brenvo");

    for (const auto& f : { dead, live, other })
        ASSERT_TRUE (f.replaceWithText ("left over"));

    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (makeTree (2), file));
    EXPECT_FALSE (dead.exists());
    EXPECT_TRUE (live.exists()) << "process 1 is alive";
    EXPECT_TRUE (other.exists()) << "another file's temporary";
}
