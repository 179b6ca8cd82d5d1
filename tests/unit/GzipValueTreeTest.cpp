#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ksv/bv_GzipValueTree.h"
#include "support/FileSizeLimit.h"
#include "support/TestFolders.h"

namespace
{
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
    juce::File file = folders.root().getChildFile ("deep/er/props.brenvo");
};
} // namespace

TEST_F (GzipValueTreeFiles, RoundTripCreatesFoldersAndWritesZlibHeader)
{
    const auto tree = makeTree (5);

    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (tree, file));
    ASSERT_TRUE (file.existsAsFile());

    const auto bytes = fileBytes (file);
    ASSERT_GT (bytes.getSize(), 2u);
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
    const auto largeSize = file.getSize();

    const auto small = makeTree (1);
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (small, file));

    EXPECT_LT (file.getSize(), largeSize);
    EXPECT_TRUE (brenvo::readValueTreeFromGzipFile (file).isEquivalentTo (small));

    // No temporary files are left beside the target.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                | juce::File::ignoreHiddenFiles, "*"), 1);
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
    for (int i = 0; i < 2000; ++i)
        big.setProperty ("p" + juce::String (i), juce::String::toHexString (random.nextInt64()), nullptr);

    bool wrote = true;
    {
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

TEST_F (GzipValueTreeFiles, WritingToAFolderOrEmptyPathFails)
{
    EXPECT_FALSE (brenvo::writeValueTreeToGzipFile (makeTree (1), juce::File()));
    EXPECT_FALSE (brenvo::writeValueTreeToGzipFile (makeTree (1), folders.root()));
    EXPECT_TRUE (folders.root().isDirectory());
}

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
    const auto good = fileBytes (file);

    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock()> make;
    };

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
    EXPECT_TRUE (brenvo::isWellFormedValueTreeStream (good.getData(), good.getDataSize()));

    auto withCounts = [] (int numProps, int numChildren)
    {
        juce::MemoryOutputStream out;
        out.writeString ("props");
        out.writeCompressedInt (numProps);
        out.writeCompressedInt (numChildren);
        return out.getMemoryBlock();
    };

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

    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (first, file));

    std::atomic<bool> stop { false };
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

    std::thread a (writer, first);
    std::thread b (writer, second);
    a.join();
    b.join();
    stop.store (true);
    reader.join();

    EXPECT_EQ (writeFailures.load(), 0);
    EXPECT_EQ (badReads.load(), 0);

    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (second, file));
    EXPECT_TRUE (brenvo::readValueTreeFromGzipFile (file).isEquivalentTo (second));
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}
