/*
 * Checks how ResourceArchive opens the image archive at its fixed path and hands out decoded
 * images. Each test works in the fixture's own folders: it writes a small archive with one PNG and
 * one text entry, or leaves the place empty, blocked or damaged, and only then constructs the
 * holder. The outcome is read from availability, the open failure text and the images returned. An
 * image that cannot be given comes back invalid; nothing is thrown.
 */
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "CPT/bvlCPTWriter.h"
#include "editor/ResourceArchive.h"
#include "support/TestFolders.h"

namespace
{
// PNG keeps pixels without loss, so a test can compare the decoded colours exactly, the marked
// pixel against the background.
juce::MemoryBlock pngBytes (int width, int height, juce::Colour background, juce::Point<int> marked, juce::Colour mark)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), background);
    image.setPixelAt (marked.x, marked.y, mark);

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

class ResourceArchiveFolders : public ::testing::Test
{
protected:
    yev::test::ScopedTestFolders folders;
    // Must stay below folders: members are initialised in declaration order, and this path is
    // taken from it.
    juce::File archivePath = folders.sharedData().getChildFile ("Brenvo/YEV/data.cpt5");

    brenvo::bvl::CPTWriter imageArchive()
    {
        brenvo::bvl::CPTWriter writer;
        writer.setInfoText ("YEV images");
        writer.setEnciphered (true);
        writer.addFile ("DarkMode/knob.png", pngBytes (6, 4, juce::Colours::black, { 1, 2 }, juce::Colours::red));
        writer.addFile ("notes.txt", juce::MemoryBlock ("not an image", 12));
        return writer;
    }

    // A failed ASSERT leaves only this function, not the test that called it.
    void install (const brenvo::bvl::CPTWriter& writer)
    {
        juce::String error;
        ASSERT_TRUE (writer.writeTo (archivePath, error)) << error;
    }
};
} // namespace

TEST_F (ResourceArchiveFolders, ArchiveLivesInTheSharedProductFolder)
{
    EXPECT_EQ (ResourceArchive::getArchivePath(), archivePath);
}

TEST_F (ResourceArchiveFolders, MissingArchiveOrFolderInItsPlaceIsUnavailable)
{
    {
        ResourceArchive holder;
        EXPECT_FALSE (holder.isAvailable());
        EXPECT_EQ (holder.getArchive(), nullptr);
        EXPECT_TRUE (holder.getOpenFailure().isEmpty());
        EXPECT_FALSE (holder.getImage ("DarkMode/knob.png").isValid());
    }

    // Puts a directory exactly where the archive file belongs, so the path exists but cannot be
    // read as a file.
    ASSERT_TRUE (archivePath.createDirectory().wasOk());
    ResourceArchive holder;
    EXPECT_FALSE (holder.isAvailable());
    EXPECT_FALSE (holder.getImage ("DarkMode/knob.png").isValid());
}

TEST_F (ResourceArchiveFolders, BrokenArchiveIsUnavailableWithoutEscapingException)
{
    install (imageArchive());
    juce::MemoryBlock good;
    ASSERT_TRUE (archivePath.loadFileAsData (good));

    struct Case
    {
        const char* what;
        size_t at;
        char value;
        const char* message;
    };

    const Case cases[] {
        { "wrong magic", 4096, 0, "Not a valid CPT file" },
        { "cleared flag of an enciphered archive", 0, 0, "Not a valid CPT file" },
    };

    for (const auto& c : cases)
    {
        // Starts again from the intact bytes, so each case carries one damaged byte and no trace
        // of the case before.
        auto bytes = good;
        bytes[c.at] = c.value;
        ASSERT_TRUE (archivePath.replaceWithData (bytes.getData(), bytes.getSize()));

        // Held by pointer so that construction happens inside EXPECT_NO_THROW and the holder can
        // still be examined after it.
        std::unique_ptr<ResourceArchive> holder;
        EXPECT_NO_THROW (holder = std::make_unique<ResourceArchive>()) << c.what;
        ASSERT_NE (holder, nullptr);
        EXPECT_FALSE (holder->isAvailable()) << c.what;
        EXPECT_EQ (holder->getOpenFailure(), c.message) << c.what;
        EXPECT_FALSE (holder->getImage ("DarkMode/knob.png").isValid());
    }

    // Cut off inside the index.
    good.setSize (4200);
    ASSERT_TRUE (archivePath.replaceWithData (good.getData(), good.getSize()));
    ResourceArchive truncated;
    EXPECT_FALSE (truncated.isAvailable());
}

TEST_F (ResourceArchiveFolders, ImagesAreDecodedOnceAndServedFromTheCache)
{
    install (imageArchive());
    ResourceArchive holder;
    ASSERT_TRUE (holder.isAvailable());

    const auto knob = holder.getImage ("DarkMode/knob.png");
    ASSERT_TRUE (knob.isValid());
    EXPECT_EQ (knob.getWidth(), 6);
    EXPECT_EQ (knob.getHeight(), 4);
    EXPECT_EQ (knob.getPixelAt (1, 2), juce::Colours::red);
    EXPECT_EQ (knob.getPixelAt (0, 0), juce::Colours::black);

    // The second lookup hands out the same image, not a second decode.
    EXPECT_TRUE (holder.getImage ("DarkMode/knob.png") == knob);

    // In turn: an entry that is no image, a name not in the archive, a real file without its
    // folder, and a folder without a file.
    for (auto* name : { "notes.txt", "missing.png", "knob.png", "DarkMode" })
        EXPECT_FALSE (holder.getImage (name).isValid()) << name;
}
