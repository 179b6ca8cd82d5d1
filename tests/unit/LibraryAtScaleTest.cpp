#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <set>

#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_LibraryBounds.h"
#include "ksv/bv_LibraryScan.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFormat.h"
#include "support/GeneratedPatchFiles.h"
#include "support/PatchFixtures.h"
#include "support/SharedProcessorSuite.h"

/*  A library as large as a user's: a collection of hundreds or thousands of
    patches goes out and comes back whole, a library of thousands of patches
    reads back its cache and its scan index, and one patch far beyond the
    ordinary (thousands of tags) costs the rest of the library nothing. */

namespace
{
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::MDL_Manager;
using namespace yev::test;

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::String tagList (const juce::String& stem, int count)
{
    juce::StringArray tags;
    for (int i = 0; i < count; ++i)
        tags.add (stem + " " + juce::String (i));
    return tags.joinIntoString (",");
}

class LibraryAtScale : public SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        factory = folders.root().getChildFile ("Factory");
        user = folders.root().getChildFile ("User");
        ASSERT_TRUE (user.createDirectory().wasOk());
        directories = { factory, user };
        library = std::make_unique<MDL_Manager> (cacheFile().getFullPathName(), nullptr);
        library->setDirectories (&directories);
    }

    juce::File cacheFile() const { return folders.root().getChildFile ("Data/KSV_md_lib.brenvo"); }

    /** The processor's own patch, as a save writes it: about 7,000 properties. */
    static juce::ValueTree processorPatch()
    {
        auto& manager = processor().getPatchManager();
        auto patch = brenvo::ksv::createEmptyPatch();
        patch.getChildWithName (IDs::parameterData).copyPropertiesAndChildrenFrom (manager.getParameterData(), nullptr);
        manager.appendProcessorState (patch, {});
        return patch;
    }

    /** A patch of the collection under its own name, in the library's patch
        file format. */
    static juce::File writePatch (const juce::File& folder, const juce::ValueTree& body, const juce::String& name,
                                  const juce::String& collection, const juce::String& types = "Bass")
    {
        auto patch = body.createCopy();
        auto metadata = patch.getChildWithName (IDs::metadata);
        metadata.setProperty (IDs::name, name, nullptr);
        metadata.setProperty (IDs::author, "Tester", nullptr);
        metadata.setProperty (IDs::collection, collection, nullptr);
        metadata.setProperty (IDs::instrument, IDs::instrumentName, nullptr);
        metadata.setProperty (IDs::types, types, nullptr);
        // The bytes the library's writer writes.
        juce::MemoryOutputStream text;
        patch.createXml()->writeTo (text);
        const auto file = folder.getChildFile (name + ".xml");
        writeText (file, text.toString());
        return file;
    }

    /** Without the writer's checks and flushes to disk: thousands of files
        must not take minutes. */
    static void writeText (const juce::File& file, const juce::String& text)
    {
        std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary);
        out.write (text.toRawUTF8(), (std::streamsize) text.getNumBytesAsUTF8());
        EXPECT_TRUE (out.good()) << file.getFileName();
    }

    /** Exports a collection of n patches, takes it out of the library and
        imports the export: every patch file comes back byte for byte. */
    void expectCollectionRoundTrip (int n, const juce::ValueTree& body)
    {
        const auto originals = user.getChildFile ("Backup");
        ASSERT_TRUE (originals.createDirectory().wasOk());
        juce::Array<juce::File> files;

        // The first as the writer writes it; the rest the same text under
        // their own names, without building thousands of trees.
        files.add (writePatch (originals, body, "Backup 1", "Backup"));
        const auto text = files.getFirst().loadFileAsString();
        ASSERT_TRUE (text.contains ("\"Backup 1\""));

        for (int i = 1; i < n; ++i)
        {
            const auto name = "Backup " + juce::String (i + 1);
            files.add (originals.getChildFile (name + ".xml"));
            writeText (files.getLast(), text.replace ("\"Backup 1\"", "\"" + name + "\""));
        }

        ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
        ASSERT_EQ (library->library.getNumChildren(), n);

        library->collectCollectionForExport ("Backup");
        ASSERT_EQ (library->exportList.size(), n);
        const auto bank = folders.root().getChildFile ("Backup" + MDL_Manager::getCollectionFileExtension());
        ASSERT_TRUE (library->exportBank (bank));

        // The collection has left the library: its export is all there is.
        const auto kept = folders.root().getChildFile ("Kept");
        ASSERT_TRUE (originals.moveFileTo (kept));
        ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
        ASSERT_EQ (library->library.getNumChildren(), 0);

        MDL_Manager::ImportCounts counts;
        ASSERT_EQ (library->importBank (nullptr, bank, counts), MDL_Manager::importDone);
        EXPECT_EQ (counts.imported, n);
        EXPECT_EQ (counts.invalid + counts.duplicates + counts.failed + counts.otherInstrument, 0);

        int sameBytes = 0;

        for (const auto& f : files)
        {
            const auto before = fileBytes (kept.getChildFile (f.getFileName()));
            sameBytes += before.getSize() > 0 && before == fileBytes (user.getChildFile (f.getFileName())) ? 1 : 0;
        }

        EXPECT_EQ (sameBytes, n);
        ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
        EXPECT_EQ (library->library.getNumChildren(), n);
    }

    /** The cache and the scan index read back as what the library holds. */
    void expectCacheAndIndexReadBackWhole()
    {
        const auto stored = brenvo::readRecordsFromGzipFile (cacheFile(), brenvo::ksv::getLibraryFileLimits());
        EXPECT_TRUE (stored.isEquivalentTo (library->getCacheTree()));

        MDL_Manager reloaded (cacheFile().getFullPathName(), nullptr);
        reloaded.setDirectories (&directories);
        reloaded.loadCache();
        EXPECT_TRUE (reloaded.library.isEquivalentTo (library->library));

        brenvo::ksv::ScanIndex index;
        index.load (library->getScanIndexFile());
        int known = 0;

        for (const auto& entry : library->library)
        {
            const juce::File file (entry[IDs::path].toString());
            const auto* verdict = index.find (file.getFullPathName(), brenvo::ksv::FileStamp::of (file));
            known += verdict != nullptr && verdict->entry.isEquivalentTo (entry) ? 1 : 0;
        }

        EXPECT_EQ (known, library->library.getNumChildren());
    }

    ScopedTestFolders folders;
    juce::File factory, user;
    juce::Array<juce::File> directories;
    std::unique_ptr<MDL_Manager> library;
};
} // namespace

TEST_F (LibraryAtScale, TwoHundredFullSizePatchesExportAndImportBackWhole)
{
    expectCollectionRoundTrip (200, processorPatch());
}

TEST_F (LibraryAtScale, FiveThousandPatchesExportAndImportBackWhole)
{
    // The parameters alone, a few hundred properties a patch: millions of
    // properties and values in the file, more than one tree's reader
    // allowed.
    auto body = brenvo::ksv::createEmptyPatch();
    const auto parameters = processorPatch().getChildWithName (IDs::parameterData);
    body.getChildWithName (IDs::parameterData).copyPropertiesAndChildrenFrom (parameters, nullptr);

    int properties = parameters.getNumProperties();
    for (const auto& child : parameters)
        properties += child.getNumProperties();
    ASSERT_GT (properties * 5000, 1'000'000);

    expectCollectionRoundTrip (5000, body);
}

TEST_F (LibraryAtScale, AFiveThousandPatchLibraryReadsBackItsCacheAndIndexWhole)
{
    auto patch = brenvo::ksv::createEmptyPatch();
    writeGeneratedPatchFiles (5000, user.getChildFile ("Generated"), patchBodyText (patch));

    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    ASSERT_EQ (library->library.getNumChildren(), 5000);
    expectCacheAndIndexReadBackWhole();
}

TEST_F (LibraryAtScale, APatchWithThousandsOfTagsIsTrimmedAloneAndTheLibraryStays)
{
    const auto body = brenvo::ksv::createEmptyPatch();
    writePatch (user, body, "Plain", "Mine");
    writePatch (user, body, "Other", "Mine");
    const auto tagged = writePatch (user, body, "Tagged", "Mine", tagList ("Type", 2000));
    const auto taggedText = tagged.loadFileAsString();

    // Metadata that would make an entry wider than the library stores (its
    // own properties and its tags together) is an invalid patch.
    auto huge = body.createCopy();
    for (int i = 0; i < 900; ++i)
        huge.getChildWithName (IDs::metadata).setProperty ("extra" + juce::String (i), i, nullptr);
    const auto tooLarge = writePatch (user, huge, "Too Large", "Mine", tagList ("Type", 200));

    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    ASSERT_EQ (library->library.getNumChildren(), 3);
    EXPECT_EQ (library->invalidFiles, std::vector<juce::String> { tooLarge.getFullPathName() });

    // The entry carries the first tags; the file keeps them all.
    const auto entry = library->findEntry (tagged.getFullPathName());
    constexpr int kept = brenvo::ksv::EntryBounds::maxTagsPerList;
    EXPECT_EQ (entry["types0"].toString(), "Type 0");
    EXPECT_EQ (entry["types" + juce::String (kept - 1)].toString(), "Type " + juce::String (kept - 1));
    EXPECT_FALSE (entry.hasProperty ("types" + juce::String (kept)));
    EXPECT_EQ (tagged.loadFileAsString(), taggedText);

    expectCacheAndIndexReadBackWhole();

    // A collection holding it goes out and comes back alike.
    library->collectCollectionForExport ("Mine");
    const auto bank = folders.root().getChildFile ("Mine" + MDL_Manager::getCollectionFileExtension());
    ASSERT_TRUE (library->exportBank (bank));

    for (const auto& f : user.findChildFiles (juce::File::findFiles, false, "*.xml"))
        ASSERT_TRUE (f.deleteFile());

    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    MDL_Manager::ImportCounts counts;
    ASSERT_EQ (library->importBank (nullptr, bank, counts), MDL_Manager::importDone);
    EXPECT_EQ (counts.imported, 3);
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    EXPECT_EQ (library->library.getNumChildren(), 3);
    EXPECT_EQ (tagged.loadFileAsString(), taggedText);
    expectCacheAndIndexReadBackWhole();
}

//==============================================================================
TEST (LibraryCacheAtStart, ADamagedOrForeignCacheIsReplacedByAScanAtStart)
{
    ProcessorHarness harness;
    auto userFolder = harness.processor().getPatchManager().getUserDirectory();

    for (int i = 0; i < 60; ++i)
        writeFixturePatch (userFolder, "Patch " + juce::String (i), "Mine");

    const auto pathsOf = [] (const juce::ValueTree& library)
    {
        std::set<juce::String> paths;
        for (const auto& entry : library)
            paths.insert (entry[IDs::path].toString());
        return paths;
    };

    auto& first = harness.processor().getPatchManager().getLibrary();
    ASSERT_TRUE (first.refresh (nullptr, nullptr, nullptr));
    const auto expected = pathsOf (first.library);
    ASSERT_GE (expected.size(), 60u);

    const auto cache = brenvo::ksv::PatchManager::getMetadataCacheFile();
    const auto good = fileBytes (cache);
    ASSERT_GT (good.getSize(), 100u);

    // Another home's library: its patch files are there, outside our folders.
    const auto otherHome = harness.folders().root().getChildFile ("Other Home");
    juce::ValueTree foreign (IDs::mdLib);
    for (int i = 0; i < 5; ++i)
    {
        const auto file = writeFixturePatch (otherHome, "Theirs " + juce::String (i), "Theirs");
        foreign.appendChild (MDL_Manager::createLibraryEntry (readPatchTree (file), file.getFullPathName()), nullptr);
    }

    juce::MemoryBlock random;
    juce::Random generator (47);
    for (int i = 0; i < 4096; ++i)
        random.append (std::array<char, 1> { (char) generator.nextInt (256) }.data(), 1);

    struct Case
    {
        const char* what;
        std::function<void()> damage;
    };

    const Case cases[] = {
        { "cut short", [&] { cache.replaceWithData (good.getData(), good.getSize() / 2); } },
        { "random bytes", [&] { cache.replaceWithData (random.getData(), random.getSize()); } },
        { "another home's cache", [&] { brenvo::writeValueTreeToGzipFile (foreign, cache); } },
        { "another kind of file", [&] { brenvo::writeValueTreeToGzipFile (juce::ValueTree (IDs::props), cache); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.damage();
        harness.rebuild();

        const auto& library = harness.processor().getPatchManager().getLibrary();
        EXPECT_EQ (pathsOf (library.library), expected);
        EXPECT_EQ (pathsOf (brenvo::readRecordsFromGzipFile (cache, brenvo::ksv::getLibraryFileLimits())), expected)
            << "the cache describes the library again";
    }
}
