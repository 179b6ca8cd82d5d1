/*
 * Exercises the patch library on real files: writing patches, choosing file names, caching,
 * scanning, trashing, exporting and importing. The usual path is to write fixture files into a
 * scoped folder, let an MDL_Manager work on them, then compare its tree, its file lists, the cache
 * bytes and the folder's content. The two fixture classes hand the manager a pointer to their
 * directories array, so a test changes what is scanned or imported into by editing that array
 * between calls. Entries appended straight to the library tree stand for a finished scan where a
 * test needs none.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchFileBatch.h"
#include "ksv/bv_PatchFormat.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/bv_PatchWriteSeam.h"
#include "ksv/bv_PluginCode.h"
#include "platform/bv_Platform.h"
#include "support/PatchFixtures.h"
#include "support/TestFolders.h"

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::MDL_Manager;

namespace
{
// The result of the load is not passed on: a file that cannot be read gives an empty block.
// Comparing two such blocks only means something when the file is known to exist, so the tests
// take their first copy after a refresh that returned true.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// 0x78 0x9C is the zlib header for default compression; a true gzip file would begin with 0x1F
// 0x8B. The size is checked first so that a short or missing file gives false instead of reading
// past the block. The cast matters where char is signed: there 0x9C reads as -100 and would not
// equal 156.
bool startsWithZlibHeader (const juce::File& file)
{
    const auto block = bytesOf (file);
    return block.getSize() > 2 && (juce::uint8) block[0] == 0x78 && (juce::uint8) block[1] == 0x9C;
}

// Records what the manager reports: the path of each entry passed to entryPropertyChanged, in
// order and with repeats, and the number of libraryChanged calls. It is registered by address, so
// the tests remove it before it goes out of scope, which happens before the manager is destroyed.
struct SelectionCounter : MDL_Manager::Listener
{
    void entryPropertyChanged (juce::ValueTree& entry) override { selections.add (entry[IDs::path].toString()); }
    void libraryChanged (juce::ValueTree&) override { ++changes; }
    juce::StringArray selections;
    int changes = 0;
};
} // namespace

//==============================================================================
TEST (PatchFormat, DefaultMetadataHasTheTenPropertiesInOrder)
{
    const auto metadata = brenvo::ksv::createDefaultMetadata();
    const juce::StringArray expected { "name", "author", "collection", "notes", "category",
                                       "types", "timbres", "favourite", "instrument", "instrument-version" };

    // Stops the test on a mismatch, because the loop below indexes both lists by the same counter.
    ASSERT_EQ (metadata.getNumProperties(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (metadata.getPropertyName (i).toString(), expected[i]);

    EXPECT_EQ (metadata[IDs::favourite].toString(), "0");
    EXPECT_EQ (metadata[IDs::instrument].toString(), "YEV");
    EXPECT_EQ (metadata[IDs::instrumentVersion].toString(), "1.1.0");
    // Reading an absent property also gives an empty string, so the next check alone could not
    // tell an empty "types" from a missing one.
    EXPECT_TRUE (metadata.hasProperty (IDs::types));
    EXPECT_EQ (metadata[IDs::types].toString(), "");

    const auto patch = brenvo::ksv::createEmptyPatch();
    EXPECT_TRUE (patch.hasType (IDs::patch));
    // The two getChild calls below rely on this count, and they also fix the order: metadata
    // first, then parameter data.
    ASSERT_EQ (patch.getNumChildren(), 2);
    EXPECT_TRUE (patch.getChild (0).hasType (IDs::metadata));
    EXPECT_TRUE (patch.getChild (1).hasType (IDs::parameterData));
}

TEST (PatchFormat, PatchFileIsXmlWithCrLfLineEnds)
{
    ScopedTestFolders folders;
    const auto file = writeFixturePatch (folders.root(), "Lead", "User");
    const auto text = file.loadFileAsString();

    // Checked on the raw text because the line ends and the blank line after the declaration are
    // lost once the XML is parsed; the next check covers the parsed content.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<patch>"));
    EXPECT_TRUE (readPatchTree (file).isEquivalentTo (makePatchTree ("Lead", "User")));
    // No temporary file is left beside it.
    EXPECT_EQ (folders.root().getNumberOfChildFiles (juce::File::findFiles), 1);
}

//==============================================================================
TEST (SafePatchFile, FullNamePlusExtensionInsideTheFolder)
{
    ScopedTestFolders folders;
    const auto folder = folders.root().getChildFile ("User Patches");
    using brenvo::ksv::PatchManager;

    EXPECT_EQ (PatchManager::getSafePatchFile (folder, "Bass 1.2").getFileName(), "Bass 1.2.xml");
    // The extension is added to the whole name, not put in place of what follows the last dot.
    // Otherwise "Bass 1.2" and "Bass 1.3" would both become "Bass 1.xml" and one patch would take
    // the other's file.
    EXPECT_NE (PatchManager::getSafePatchFile (folder, "Bass 1.2"), PatchManager::getSafePatchFile (folder, "Bass 1.3"));
    // Characters such as ":" and "?" do not make the name refused. Only the parent folder is
    // checked, not how the characters end up in the file name.
    EXPECT_EQ (PatchManager::getSafePatchFile (folder, "Pad: wide?").getParentDirectory(), folder);

    // A leading "~" is part of the name, not a home folder.
    for (const auto* name : { "~Lead", "~", "~root", "a~b" })
        EXPECT_EQ (PatchManager::getSafePatchFile (folder, name).getFullPathName(),
                   folder.getFullPathName() + "/" + name + ".xml");

    // Names that are refused outright instead of repaired: empty, starting with a dot, holding a
    // separator of either kind, holding a control character, or too long for a file name.
    // Repairing "../Escape" could let a patch land outside the folder or under a name nobody
    // chose.
    const juce::String refused[] = { "", ".", "..", ".hidden", "../Escape", "..\\Escape", "a/b", "/abs",
                                     "line\nbreak", juce::String::charToString (1) + "x", juce::String::repeatedString ("n", 300) };

    for (const auto& name : refused)
        EXPECT_EQ (PatchManager::getSafePatchFile (folder, name), juce::File()) << name;

    // An invalid folder gives the same empty File as a refused name, so callers have one value to
    // test for.
    EXPECT_EQ (PatchManager::getSafePatchFile (juce::File(), "Bass"), juce::File());
}

//==============================================================================
TEST (MetadataLibrary, TagListsSplitIntoNumberedProperties)
{
    // The expected pairs are the complete result. Pieces are trimmed, and blank ones are dropped
    // without using up a number: " , Bass,  ,Lead" gives types0 = "Bass" and types1 = "Lead", not
    // types1 and types3.
    struct Case { const char* list; std::vector<std::pair<const char*, const char*>> expected; };

    const Case cases[] = {
        { "Bass , Lead,", { { "types0", "Bass" }, { "types1", "Lead" } } },
        { "a, ,b", { { "types0", "a" }, { "types1", "b" } } },
        { " , Bass,  ,Lead", { { "types0", "Bass" }, { "types1", "Lead" } } },
        { "a,,b", { { "types0", "a" }, { "types1", "b" } } },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree entry (IDs::patchEntry);
        // The entry starts with the unsplit list so that the test can see the split remove it.
        entry.setProperty (IDs::types, c.list, nullptr);
        MDL_Manager::splitTagProperty (entry, c.list, IDs::types);

        EXPECT_FALSE (entry.hasProperty (IDs::types)) << c.list;
        // Comparing the total count catches extra numbered properties, for example an empty types2
        // left by the trailing comma in "Bass , Lead,".
        EXPECT_EQ (entry.getNumProperties(), (int) c.expected.size()) << c.list;

        for (const auto& [key, value] : c.expected)
            EXPECT_EQ (entry[juce::Identifier (key)].toString(), value) << c.list;
    }
}

TEST (MetadataLibrary, OnlySelectedBecomingTrueIsReportedAsASelection)
{
    ScopedTestFolders folders;
    juce::UndoManager undo;
    // The undo manager is passed in so that the end of the test can tell whether a call changed
    // the tree: a change made through it would leave something to undo.
    MDL_Manager library (folders.root().getChildFile ("cache.brenvo").getFullPathName(), &undo);
    SelectionCounter counter;
    library.addListener (&counter);

    const auto file = writeFixturePatch (folders.root(), "Bass", "User");
    library.library.appendChild (MDL_Manager::createLibraryEntry (makePatchTree ("Bass", "User"), file.getFullPathName()), nullptr);
    auto entry = library.library.getChild (0);

    // These four writes change properties other than "selected", including one given by a plain
    // string name. The listener must stay silent, since a report is taken as a request to load the
    // patch.
    entry.setProperty (IDs::alpha, 3, nullptr);
    entry.setProperty (IDs::name, "2 Bass", nullptr);
    entry.setProperty (IDs::favourite, 1, nullptr);
    entry.setProperty ("macro_label1", "yes", nullptr);
    EXPECT_TRUE (counter.selections.isEmpty());

    library.setSelected (file.getFullPathName(), true);
    EXPECT_EQ (counter.selections, juce::StringArray { file.getFullPathName() });

    // Selecting it again loads again; an unknown path changes nothing.
    library.setSelected (file.getFullPathName(), true);
    // The entry is already selected here, so a plain write of true over true would send no change
    // from the tree. The second report shows that setSelected brings one about itself.
    EXPECT_EQ (counter.selections.size(), 2);

    // Emptied first, so that canUndo below speaks only for the call with the unknown path.
    undo.clearUndoHistory();
    library.setSelected ("/no/such/patch.xml", true);
    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (counter.selections.size(), 2);

    library.removeListener (&counter);
}

TEST (MetadataLibrary, SelectingWithoutLoadMarksTheEntryOnly)
{
    ScopedTestFolders folders;
    MDL_Manager library (folders.root().getChildFile ("cache.brenvo").getFullPathName(), nullptr);
    SelectionCounter counter;
    library.addListener (&counter);

    const auto file = writeFixturePatch (folders.root(), "Keys", "User");
    library.library.appendChild (MDL_Manager::createLibraryEntry (makePatchTree ("Keys", "User"), file.getFullPathName()), nullptr);

    // With false the entry is marked but the listener hears nothing; this is for showing a patch
    // as current without loading it.
    library.setSelected (file.getFullPathName(), false);
    EXPECT_TRUE ((bool) library.getSelectedEntry()[IDs::selected]);
    EXPECT_TRUE (counter.selections.isEmpty());

    // The mark is already set by the call above, and asking for a load must still produce exactly
    // one report.
    library.setSelected (file.getFullPathName(), true);
    EXPECT_EQ (counter.selections.size(), 1);
    library.removeListener (&counter);
}

TEST (MetadataLibrary, CacheHoldsNoSelectionAndDropsEntriesWhoseFileIsGone)
{
    ScopedTestFolders folders;
    const auto cache = folders.root().getChildFile ("Data/KSV_md_lib.brenvo");
    const auto keep = writeFixturePatch (folders.root(), "Keep", "User");
    const auto gone = writeFixturePatch (folders.root(), "Gone", "User");

    {
        MDL_Manager library (cache.getFullPathName(), nullptr);
        library.library.appendChild (MDL_Manager::createLibraryEntry (readPatchTree (keep), keep.getFullPathName()), nullptr);
        library.library.appendChild (MDL_Manager::createLibraryEntry (readPatchTree (gone), gone.getFullPathName()), nullptr);
        // One entry is selected before saving, so the missing "selected" property in the stored
        // file is the work of saveCache and not just a property that was never there.
        library.setSelected (keep.getFullPathName(), false);
        library.saveCache();
    }

    EXPECT_TRUE (startsWithZlibHeader (cache));
    const auto stored = brenvo::readValueTreeFromGzipFile (cache);
    ASSERT_TRUE (stored.hasType (IDs::mdLib));
    EXPECT_EQ (stored.getNumChildren(), 2);
    // Child 0 is the "Keep" entry, the one that was selected above.
    EXPECT_FALSE (stored.getChild (0).hasProperty (IDs::selected));

    gone.deleteFile();

    // A second manager on the same cache path plays the next program start. The first one is
    // already destroyed, so what is found here can only have come from the file.
    MDL_Manager reloaded (cache.getFullPathName(), nullptr);
    reloaded.loadCache();
    ASSERT_EQ (reloaded.library.getNumChildren(), 1);
    EXPECT_EQ (reloaded.library.getChild (0)[IDs::path].toString(), keep.getFullPathName());
    EXPECT_FALSE (reloaded.getSelectedEntry().isValid());
    // loadCache also writes the shortened library back: the file held two entries above and holds
    // one now, without a call to saveCache.
    EXPECT_EQ (brenvo::readValueTreeFromGzipFile (cache).getNumChildren(), 1);
}

TEST (MetadataLibrary, RemovalMovesToTheTrashAndForgetsEntriesWhoseFileIsGone)
{
    ScopedTestFolders folders;
    MDL_Manager library (folders.root().getChildFile ("cache.brenvo").getFullPathName(), nullptr);
    SelectionCounter counter;
    library.addListener (&counter);

    const auto trashed = writeFixturePatch (folders.root(), "Trashed", "User");
    const auto vanished = writeFixturePatch (folders.root(), "Vanished", "User");

    for (const auto& f : { trashed, vanished })
        library.library.appendChild (MDL_Manager::createLibraryEntry (readPatchTree (f), f.getFullPathName()), nullptr);

    // Deleted behind the manager's back, so the library still lists a path that no longer leads to
    // a file.
    vanished.deleteFile();

    // A file that is already gone does not count as a failure: its entry is dropped and the call
    // still returns true.
    EXPECT_TRUE (library.removePatches ({ trashed.getFullPathName(), vanished.getFullPathName() }, true, true));
    EXPECT_EQ (library.library.getNumChildren(), 0);
    EXPECT_FALSE (trashed.exists());
    EXPECT_TRUE (brenvo::platform::trashFolder().getChildFile ("files/Trashed.xml").existsAsFile());
    // One report for the whole call, although two entries went. The two appends made straight on
    // the tree after the listener was added are not reported through libraryChanged either.
    EXPECT_EQ (counter.changes, 1);
    library.removeListener (&counter);
}

//==============================================================================
/** A fixture tree of two folders with every kind of file a scan meets. */
class LibraryRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = folders.root().getChildFile ("Factory");
        second = folders.root().getChildFile ("User");
        // "Missing" is never created. A refresh has to pass over a folder that is not there and
        // still return true.
        directories = { first, second, folders.root().getChildFile ("Missing") };

        good = writeFixturePatch (first, "Good", "Factory");
        nested = writeFixturePatch (first.getChildFile ("Sub"), "Nested", "Factory");
        // Same name and collection as "Good" in the first folder, which makes it the duplicate.
        // The order of directories decides which of the two is kept.
        twin = writeFixturePatch (second, "Good", "Factory");
        // Complete, but made for another instrument: the tests find it neither in the library nor
        // among the invalid files.
        foreign = writeFixturePatch (second, "Foreign", "Factory", "OtherSynth");
        // An ordinary patch in content. It counts as legacy only in the test that passes a filter
        // naming its path; elsewhere "Old" is a normal library entry.
        legacy = writeFixturePatch (second, "Old", "Factory");

        // An empty collection is what makes this patch incomplete, and so the one invalid file of
        // the fixture.
        auto noCollection = makePatchTree ("Loose", "");
        invalid = second.getChildFile ("Loose.xml");
        writePatchTree (noCollection, invalid);

        auto noVersion = makePatchTree ("Vintage", "Factory");
        // Unlike a missing collection, a missing instrument version does not keep a patch out:
        // "Vintage" is expected in the library.
        noVersion.getChildWithName (IDs::metadata).removeProperty (IDs::instrumentVersion, nullptr);
        writePatchTree (noVersion, second.getChildFile ("Vintage.xml"));

        // A foreign root element, unparsable text and a dot file. None of them may show up in the
        // library or in one of the lists.
        second.getChildFile ("NotAPatch.xml").replaceWithText ("<preset><metadata/></preset>");
        second.getChildFile ("Broken.xml").replaceWithText ("this is not xml <");
        second.getChildFile (".Hidden.xml").replaceWithText ("<patch/>");

        library = std::make_unique<MDL_Manager> (cacheFile().getFullPathName(), nullptr);
        // The manager gets the array's address and sees later edits, so tests can add or clear
        // folders without calling this again.
        library->setDirectories (&directories);
    }

    juce::File cacheFile() const { return folders.root().getChildFile ("Data/KSV_md_lib.brenvo"); }

    juce::StringArray libraryNames() const
    {
        juce::StringArray names;
        for (const auto& entry : library->library)
            names.add (entry[IDs::name].toString());
        // Sorted so that the expected names do not depend on the order in which the scan finds the
        // files.
        names.sort (false);
        return names;
    }

    // Members are destroyed in reverse order: the manager goes first, while the array it points to
    // still exists, and the folders go last.
    ScopedTestFolders folders;
    juce::File first, second, good, nested, twin, foreign, legacy, invalid;
    juce::Array<juce::File> directories;
    std::unique_ptr<MDL_Manager> library;
};

TEST_F (LibraryRefresh, SortsFilesIntoLibraryInvalidLegacyAndDuplicateLists)
{
    std::function<bool (const juce::String&)> legacyFilter = [this] (const juce::String& p) { return p == legacy.getFullPathName(); };
    TestJob job;

    EXPECT_TRUE (library->refresh (&job, nullptr, &legacyFilter));

    EXPECT_EQ (libraryNames(), (juce::StringArray { "Good", "Nested", "Vintage" }));
    // Both "Good" files match by name and collection; the one in "Factory" wins because that
    // folder stands first.
    EXPECT_EQ (library->library.getChildWithProperty (IDs::name, "Good")[IDs::path].toString(), good.getFullPathName());
    EXPECT_EQ (library->invalidFiles, std::vector<juce::String> { invalid.getFullPathName() });
    EXPECT_EQ (library->legacyFiles, std::vector<juce::String> { legacy.getFullPathName() });
    EXPECT_EQ (library->duplicateFiles, std::vector<juce::String> { twin.getFullPathName() });
    EXPECT_DOUBLE_EQ (job.last, 1.0);

    EXPECT_TRUE (startsWithZlibHeader (cacheFile()));
    // The refresh writes the cache itself, with just the three library entries and none of the
    // invalid, legacy or duplicate files.
    EXPECT_EQ (brenvo::readValueTreeFromGzipFile (cacheFile()).getNumChildren(), 3);
}

TEST_F (LibraryRefresh, InvalidFilesGoToTheTrashOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));

    // The first argument is the user's answer: 0 leaves the files alone and 1 moves them. The
    // return value is the number of files moved.
    EXPECT_EQ (library->moveInvalidFilesToTrash (0), 0);
    EXPECT_TRUE (invalid.existsAsFile());

    EXPECT_EQ (library->moveInvalidFilesToTrash (1), 1);
    EXPECT_FALSE (invalid.exists());
    EXPECT_TRUE (brenvo::platform::trashFolder().getChildFile ("files/Loose.xml").existsAsFile());
    // The freedesktop.org trash keeps two parts: the file itself under "files" and a .trashinfo
    // record of the same name under "info". Without the record a file manager could not restore
    // the file to its old place.
    EXPECT_TRUE (brenvo::platform::trashFolder().getChildFile ("info/Loose.xml.trashinfo").existsAsFile());
}

TEST_F (LibraryRefresh, WithoutAJobItRunsToTheEnd)
{
    EXPECT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    // With no filter there is no legacy list to sort into, so "Old" joins the library and the
    // count is four instead of three.
    EXPECT_EQ (libraryNames(), (juce::StringArray { "Good", "Nested", "Old", "Vintage" }));
}

TEST_F (LibraryRefresh, ACancelledRefreshKeepsThePreviousLibraryAndCache)
{
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    // The selection becomes part of the state to be kept, so the comparison below also notices a
    // cancelled refresh that loses it.
    library->setSelected (good.getFullPathName(), false);
    const auto cacheBefore = bytesOf (cacheFile());
    // A deep copy is needed: a plain ValueTree copy refers to the same node and would compare
    // equal whatever the refresh did to it.
    const auto libraryBefore = library->library.createCopy();

    writeFixturePatch (second, "Newcomer", "User");
    TestJob job (2);

    EXPECT_FALSE (library->refresh (&job, nullptr, nullptr));
    EXPECT_TRUE (library->library.isEquivalentTo (libraryBefore));
    EXPECT_EQ (bytesOf (cacheFile()), cacheBefore);
    // The file lists belong to the library's state too, and a cancelled refresh must not leave
    // them empty or half filled.
    EXPECT_EQ (library->duplicateFiles, std::vector<juce::String> { twin.getFullPathName() });
}

TEST_F (LibraryRefresh, AScanChangesNothingUntilItsResultIsAdopted)
{
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    // Two different witnesses: this one refers to the very same node, to be compared by identity
    // later, while the copy below freezes its content.
    const auto libraryHandle = library->library;
    const auto libraryBefore = library->library.createCopy();
    const auto cacheBefore = bytesOf (cacheFile());

    // The request is a copy: the folder list may change before the scan runs.
    const auto request = library->createScanRequest (nullptr);
    // Written after the request was made and still expected in the result: a request fixes the
    // folders to scan, not the files in them.
    const auto newcomer = writeFixturePatch (second, "Newcomer", "User");
    directories.clear();

    auto result = MDL_Manager::scan (request, nullptr);

    EXPECT_TRUE (result.completed);
    EXPECT_TRUE (library->library.isEquivalentTo (libraryBefore)) << "the scan wrote to the library";
    EXPECT_EQ (bytesOf (cacheFile()), cacheBefore);
    // The one entry more is the newcomer. It is in the result while the library above is still
    // unchanged.
    EXPECT_EQ (result.entries.getNumChildren(), libraryBefore.getNumChildren() + 1);
    EXPECT_EQ (result.invalidFiles, std::vector<juce::String> { invalid.getFullPathName() });
    EXPECT_EQ (result.duplicateFiles, std::vector<juce::String> { twin.getFullPathName() });

    EXPECT_TRUE (library->adoptScan (std::move (result)));
    // For ValueTree, == asks whether both refer to the same node. Adopting must refill the
    // existing tree, because replacing it would leave other holders, and the listeners on it, with
    // the old one.
    EXPECT_TRUE (library->library == libraryHandle) << "holders of the library tree keep it";
    EXPECT_TRUE (library->findEntry (newcomer.getFullPathName()).isValid());
    EXPECT_EQ (library->invalidFiles, std::vector<juce::String> { invalid.getFullPathName() });
    EXPECT_EQ (brenvo::readValueTreeFromGzipFile (cacheFile()).getNumChildren(), library->library.getNumChildren());
}

TEST_F (LibraryRefresh, AStoppedScanIsDropped)
{
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    const auto libraryBefore = library->library.createCopy();
    const auto cacheBefore = bytesOf (cacheFile());
    writeFixturePatch (second, "Newcomer", "User");
    TestJob job (2);

    auto result = MDL_Manager::scan (library->createScanRequest (nullptr), &job);

    EXPECT_FALSE (result.completed);
    // A scan that did not finish knows only part of the files, and adopting it would drop the rest
    // from the library. So adoptScan answers false and leaves tree, lists and cache as they are.
    EXPECT_FALSE (library->adoptScan (std::move (result)));
    EXPECT_TRUE (library->library.isEquivalentTo (libraryBefore));
    EXPECT_EQ (library->invalidFiles, std::vector<juce::String> { invalid.getFullPathName() });
    EXPECT_EQ (bytesOf (cacheFile()), cacheBefore);
}

TEST_F (LibraryRefresh, OnlyOurOwnOrUnclaimedBrokenPatchesAreListedAsInvalid)
{
    // A null instrument means that the property is absent, an empty one that it is there but
    // blank. Both count as unclaimed, so the patch is listed like one marked "YEV". The comparison
    // respects case: "yev" is another maker's patch, which must not be offered for the trash.
    struct Case { const char* name; const char* instrument; bool listed; };
    const Case cases[] = {
        { "OursBroken", "YEV", true },
        { "NobodysBroken", nullptr, true },
        { "BlankBroken", "", true },
        { "TheirsBroken", "OtherSynth", false },
        { "LowerCaseBroken", "yev", false },
    };

    std::vector<juce::String> expected { invalid.getFullPathName() };
    const auto added = folders.root().getChildFile ("Added");
    // Added last, so the files written below are listed after the fixture's own invalid file.
    directories.add (added);

    for (const auto& c : cases)
    {
        // No collection: incomplete whoever made it.
        auto patch = makePatchTree (c.name, "");
        auto metadata = patch.getChildWithName (IDs::metadata);
        if (c.instrument == nullptr)
            metadata.removeProperty (IDs::instrument, nullptr);
        else
            metadata.setProperty (IDs::instrument, c.instrument, nullptr);

        const auto file = added.getChildFile (juce::String (c.name) + ".xml");
        writePatchTree (patch, file);
        if (c.listed)
            expected.push_back (file.getFullPathName());
    }

    // Parses well and has a metadata element, but its root is not a patch, so it is some other
    // program's file and not a broken patch.
    added.getChildFile ("Settings.xml").replaceWithText ("<settings><metadata name=\"x\"/></settings>");

    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));

    auto listed = library->invalidFiles;
    // The first element stays in place because "Loose.xml" lies in a folder scanned earlier. Only
    // the files of the added folder are sorted, as their order within it is not fixed.
    std::sort (listed.begin() + 1, listed.end());
    std::sort (expected.begin() + 1, expected.end());
    EXPECT_EQ (listed, expected);
}

TEST_F (LibraryRefresh, MovingInvalidFilesToTheTrashTellsWhichStayed)
{
    const auto alsoLoose = second.getChildFile ("AlsoLoose.xml"), gone = second.getChildFile ("Gone.xml");
    writePatchTree (makePatchTree ("AlsoLoose", ""), alsoLoose);
    writePatchTree (makePatchTree ("Gone", ""), gone);
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    ASSERT_EQ (library->invalidFiles.size(), 3u);
    gone.deleteFile(); // removed by the user meanwhile: it did not stay

    {
        // A trash folder that cannot be made (a file in the way) fails as a
        // full disk or a read-only home would, also for root.
        const auto blocker = folders.root().getChildFile ("not-a-folder");
        blocker.replaceWithText ("x");
        // On Linux the trash lies below XDG_DATA_HOME. The variable lasts only for this block, so
        // the second attempt further down finds a usable trash again.
        ScopedEnvironmentVariable noTrash ("XDG_DATA_HOME", blocker.getFullPathName().toRawUTF8());
        juce::StringArray stayed;

        // Nothing could be moved, so the count is 0 and the two files still on disk are named.
        // "Gone.xml" is in neither figure: it was not moved, and it did not stay.
        EXPECT_EQ (library->moveInvalidFilesToTrash (1, &stayed), 0);
        stayed.sort (false);
        EXPECT_EQ (stayed, (juce::StringArray { alsoLoose.getFullPathName(), invalid.getFullPathName() }));
        EXPECT_TRUE (invalid.existsAsFile());
    }

    juce::StringArray stayed;
    // Two are moved out of a list of three; the deleted file is again skipped without being named
    // as left behind.
    EXPECT_EQ (library->moveInvalidFilesToTrash (1, &stayed), 2);
    EXPECT_TRUE (stayed.isEmpty());
    EXPECT_FALSE (invalid.exists());
    EXPECT_EQ (library->invalidFiles.size(), 3u) << "the list stays until the next scan";
}

TEST_F (LibraryRefresh, AFolderLinkedBackIntoItselfIsScannedOnce)
{
    // The link leads from Factory/Sub/BackUp back to Factory. If it were followed, Good.xml would
    // be met again as Sub/BackUp/Good.xml and show up as a second duplicate beside the twin.
    const auto link = first.getChildFile ("Sub/BackUp");
    ASSERT_TRUE (first.createSymbolicLink (link, true));

    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));

    EXPECT_EQ (libraryNames(), (juce::StringArray { "Good", "Nested", "Old", "Vintage" }));
    EXPECT_EQ (library->duplicateFiles, std::vector<juce::String> { twin.getFullPathName() }) << "the loop was followed";
}

//==============================================================================
/** Export and import of collection files against a user folder. */
class CollectionFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        factory = folders.root().getChildFile ("Factory");
        user = folders.root().getChildFile ("User");
        // An import needs an existing user folder and answers importNoUserFolder otherwise. The
        // factory folder comes into being when a test writes a patch there.
        user.createDirectory();
        // The user folder has index 1; a test below replaces just that slot.
        directories = { factory, user };
        library = std::make_unique<MDL_Manager> (folders.root().getChildFile ("cache.brenvo").getFullPathName(), nullptr);
        library->setDirectories (&directories);
    }

    // Builds a collection file by hand, so that tests can make ones that an export would not. The
    // file name also becomes the collection's name. A tree node has only one parent, so each patch
    // passed in must be a tree of its own.
    juce::File writeBank (const juce::String& fileName, const juce::String& instrument, std::vector<juce::ValueTree> patches)
    {
        juce::ValueTree bank (IDs::collectionFile);
        bank.setProperty (IDs::name, fileName, nullptr);
        bank.setProperty (IDs::instrument, instrument, nullptr);
        for (auto& p : patches)
            bank.appendChild (p, nullptr);
        auto file = folders.root().getChildFile (fileName + ".cpt2");
        brenvo::writeValueTreeToGzipFile (bank, file);
        return file;
    }

    ScopedTestFolders folders;
    juce::File factory, user;
    juce::Array<juce::File> directories;
    std::unique_ptr<MDL_Manager> library;
};

TEST_F (CollectionFiles, ExportWritesTheCollectionsPatchesInCacheOrder)
{
    const auto a = writeFixturePatch (factory, "Alpha", "Dusk");
    const auto b = writeFixturePatch (factory, "Beta", "Dusk");
    writeFixturePatch (factory, "Other", "Dawn");
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));

    library->collectCollectionForExport ("Dusk");
    // "Other" belongs to "Dawn" and is not taken along.
    ASSERT_EQ (library->exportList.size(), 2);

    // A file that stopped being a patch since the list was made is left out.
    b.replaceWithText ("broken <");
    const auto bank = folders.root().getChildFile ("Evening.cpt2");
    EXPECT_TRUE (library->exportBank (bank));

    EXPECT_TRUE (startsWithZlibHeader (bank));
    const auto stored = brenvo::readValueTreeFromGzipFile (bank);
    EXPECT_TRUE (stored.hasType (IDs::collectionFile));
    // The stored name comes from the chosen file name, not from the exported collection, which is
    // called "Dusk".
    EXPECT_EQ (stored[IDs::name].toString(), "Evening");
    EXPECT_EQ (stored[IDs::instrument].toString(), "YEV");
    ASSERT_EQ (stored.getNumChildren(), 1);
    EXPECT_TRUE (stored.getChild (0).isEquivalentTo (readPatchTree (a)));
}

TEST_F (CollectionFiles, ImportAnswersEachResultCode)
{
    writeFixturePatch (factory, "Existing", "Taken");
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));

    // Two near misses: this one is compressed properly but holds a different tree type, and the
    // next has a collection's text but is not compressed. Both must give the same answer as a
    // missing file.
    const auto props = folders.root().getChildFile ("props.brenvo");
    brenvo::writeValueTreeToGzipFile (juce::ValueTree (IDs::props), props);
    const auto plain = folders.root().getChildFile ("plain.cpt2");
    plain.replaceWithText ("<BRENVO_COLLECTION/>");

    struct Case { juce::File bank; int expected; bool dropUserFolder; };
    const Case cases[] = {
        { writeBank ("Fresh", "YEV", { makePatchTree ("One", "Fresh") }), MDL_Manager::importDone, false },
        { writeBank ("Alien", "OtherSynth", { makePatchTree ("One", "Alien") }), MDL_Manager::importOtherInstrument, false },
        { plain, MDL_Manager::importNotACollection, false },
        { props, MDL_Manager::importNotACollection, false },
        { folders.root().getChildFile ("missing.cpt2"), MDL_Manager::importNotACollection, false },
        { writeBank ("Homeless", "YEV", { makePatchTree ("Two", "Homeless") }), MDL_Manager::importNoUserFolder, true },
        { writeBank ("Taken", "YEV", { makePatchTree ("Three", "Taken") }), MDL_Manager::importCollectionExists, false },
    };

    for (const auto& c : cases)
    {
        // Set anew for each case, so the missing user folder of one case does not carry over to
        // the next.
        directories.set (1, c.dropUserFolder ? folders.root().getChildFile ("NoSuchFolder") : user);
        MDL_Manager::ImportCounts counts;
        EXPECT_EQ (library->importBank (nullptr, c.bank, counts), c.expected) << c.bank.getFileName();
        // importDone is the zero code, and only that case may have written anything.
        EXPECT_EQ (counts.imported, c.expected == 0 ? 1 : 0) << c.bank.getFileName();
    }

    // Just "One.xml" from the first case: none of the refused banks left a file.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (CollectionFiles, ImportNeverOverwritesAndKeepsNamesInsideTheUserFolder)
{
    const auto existing = writeFixturePatch (user, "Bass", "Mine");
    const auto existingText = existing.loadFileAsString();

    auto dotted = makePatchTree ("Bass 1.2", "Night");
    auto escaping = makePatchTree ("../Escaped", "Night");
    // With ".xml" this makes 254 characters, one below the usual limit of 255 for a file name.
    auto longestName = makePatchTree (juce::String::repeatedString ("w", 250), "Night"); // fits the file system
    auto noCollection = makePatchTree ("Loose", "");

    const auto bank = writeBank ("Night", "YEV", { makePatchTree ("Bass", "Night"), makePatchTree ("Bass", "Night"),
                                                   dotted, escaping, longestName, noCollection });
    MDL_Manager::ImportCounts counts;
    TestJob job;

    EXPECT_EQ (library->importBank (&job, bank, counts), MDL_Manager::importDone);
    // Six patches went in: both "Bass", the dotted one and the longest name are written, while the
    // escaping name and the one without a collection are invalid.
    EXPECT_EQ (counts.imported, 4);
    EXPECT_EQ (counts.invalid, 2);
    EXPECT_EQ (counts.failed, 0);
    EXPECT_EQ (counts.duplicates, 0);
    EXPECT_DOUBLE_EQ (job.last, 1.0);

    EXPECT_EQ (existing.loadFileAsString(), existingText);
    // "Bass.xml" is taken by the user's own patch, so the numbering starts at 2. The name inside
    // the patch is changed along with the file name, so the two keep matching.
    EXPECT_EQ (readPatchTree (user.getChildFile ("Bass 2.xml")).getChildWithName (IDs::metadata)[IDs::name].toString(), "Bass 2");
    EXPECT_EQ (readPatchTree (user.getChildFile ("Bass 3.xml")).getChildWithName (IDs::metadata)[IDs::name].toString(), "Bass 3");
    EXPECT_TRUE (user.getChildFile ("Bass 1.2.xml").existsAsFile());
    EXPECT_FALSE (folders.root().getChildFile ("Escaped.xml").exists());
    EXPECT_TRUE (user.getChildFile (juce::String::repeatedString ("w", 250) + ".xml").existsAsFile());
    // The user's own file plus the four imported ones. The pattern takes any file name, so a
    // leftover temporary would raise the count.
    EXPECT_EQ (user.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 5);
}

TEST_F (CollectionFiles, APatchOfAnotherInstrumentIsRefusedListedAndNeverWritten)
{
    // The collection names YEV; one of its patches names another product.
    const auto bank = writeBank ("Mixed", "YEV", { makePatchTree ("Theirs", "Mixed", "OtherSynth"),
                                                   makePatchTree ("Ours", "Mixed") });
    MDL_Manager::ImportCounts counts;

    // One foreign patch does not fail the import. It is counted and named apart from the invalid
    // ones, and the rest of the bank is still written.
    EXPECT_EQ (library->importBank (nullptr, bank, counts), MDL_Manager::importDone);
    EXPECT_EQ (counts.imported, 1);
    EXPECT_EQ (counts.otherInstrument, 1);
    EXPECT_EQ (counts.otherInstrumentNames, juce::StringArray ("Theirs"));
    EXPECT_EQ (counts.invalid, 0);
    EXPECT_FALSE (user.getChildFile ("Theirs.xml").exists());
    EXPECT_TRUE (user.getChildFile ("Ours.xml").existsAsFile());

    // What was written, the library lists.
    EXPECT_TRUE (library->refresh (nullptr, nullptr, nullptr));
    EXPECT_TRUE (library->findEntry (user.getChildFile ("Ours.xml").getFullPathName()).isValid());
}

TEST_F (CollectionFiles, ImportCountsDuplicatesOfTheLibraryAndStopsWhenAsked)
{
    writeFixturePatch (factory, "Known", "Shared");
    ASSERT_TRUE (library->refresh (nullptr, nullptr, nullptr));

    // The bank's own name differs from the collection its patches carry. A bank called "Shared"
    // would be refused with importCollectionExists before its patches were compared one by one.
    const auto bank = writeBank ("Renamed", "YEV", { makePatchTree ("Known", "Shared"), makePatchTree ("New", "Shared"),
                                                     makePatchTree ("Later", "Shared") });
    MDL_Manager::ImportCounts counts;
    TestJob job (2);

    // Stopping early still gives importDone. The first patch is a duplicate, the second is
    // written, and the third is never reached, so the counts show how far the import came.
    EXPECT_EQ (library->importBank (&job, bank, counts), MDL_Manager::importDone);
    EXPECT_EQ (counts.duplicates, 1);
    EXPECT_EQ (counts.imported, 1);
    EXPECT_FALSE (user.getChildFile ("Later.xml").exists());
}

TEST_F (CollectionFiles, ImportChecksAgainstTheLibraryCopyItIsGiven)
{
    // The copy, taken before the job, is what counts: the live library may
    // not even be read from the job's thread.
    juce::ValueTree copy (IDs::mdLib);
    copy.appendChild (MDL_Manager::createLibraryEntry (makePatchTree ("Known", "Shared"), "/nowhere/Known.xml"), nullptr);
    juce::ValueTree takenCopy (IDs::mdLib);
    takenCopy.appendChild (MDL_Manager::createLibraryEntry (makePatchTree ("Any", "Taken"), "/nowhere/Any.xml"), nullptr);

    const auto shared = writeBank ("Shared Sounds", "YEV", { makePatchTree ("Known", "Shared"), makePatchTree ("Fresh", "Shared") });
    const auto taken = writeBank ("Taken", "YEV", { makePatchTree ("Other", "Taken") });
    const auto libraryBefore = library->library.createCopy();

    MDL_Manager::ImportCounts counts;
    EXPECT_EQ (library->importBank (nullptr, taken, counts, takenCopy), MDL_Manager::importCollectionExists);
    // The same bank that was just refused is accepted, because this copy has no entry in the
    // collection "Taken". The live library is empty throughout and could not have caused the
    // refusal.
    EXPECT_EQ (library->importBank (nullptr, taken, counts, copy), MDL_Manager::importDone);
    EXPECT_EQ (library->importBank (nullptr, shared, counts, copy), MDL_Manager::importDone);

    // The counts add up over the calls, as the same object is passed each time: "Other" and
    // "Fresh" are imported, and "Known" is the duplicate.
    EXPECT_EQ (counts.imported, 2);
    EXPECT_EQ (counts.duplicates, 1);
    EXPECT_FALSE (user.getChildFile ("Known.xml").exists());
    EXPECT_TRUE (library->library.isEquivalentTo (libraryBefore)) << "an import writes files only";
}

TEST_F (CollectionFiles, APatchThatCannotBeWrittenCountsAsFailed)
{
    // A name that just fits the file system, already taken in the user
    // folder: every numbered alternative is too long.
    const auto longName = juce::String::repeatedString ("n", 251);
    const auto existing = writeFixturePatch (user, longName, "Mine");
    const auto before = existing.loadFileAsString();

    const auto bank = writeBank ("Long", "YEV", { makePatchTree (longName, "Long"), makePatchTree ("Short", "Long") });
    MDL_Manager::ImportCounts counts;

    EXPECT_EQ (library->importBank (nullptr, bank, counts), MDL_Manager::importDone);
    EXPECT_EQ (counts.failed, 1);
    EXPECT_EQ (counts.imported, 1);
    EXPECT_EQ (existing.loadFileAsString(), before);
}

TEST_F (CollectionFiles, AnImportPlacesWholePatchesNeverOverAFileAndLeavesNoTemporaries)
{
    // Temporaries of a killed import go; a live writer's stay.
    const auto abandoned = user.getChildFile (MDL_Manager::getPatchTemporaryPrefix() + "999999999_1f.tmp");
    const auto live = user.getChildFile (MDL_Manager::getPatchTemporaryPrefix() + "1_2f.tmp");
    // Both files hold the same cut-off text, so their content cannot decide which of them is
    // removed.
    abandoned.replaceWithText ("<PATCH");
    live.replaceWithText ("<PATCH");

    // More patches of one name than the import writes between two flushes.
    std::vector<juce::ValueTree> patches;
    // Going past one flush makes the numbering respect two kinds of taken names: those already on
    // disk and those still waiting to be written.
    constexpr int inits = (int) brenvo::ksv::PatchFileBatch::maxPendingFiles + 20;
    for (int i = 0; i < inits; ++i)
        patches.push_back (makePatchTree ("Init", "Many"));
    patches.push_back (makePatchTree ("Taken Meanwhile", "Many"));
    patches.push_back (makePatchTree ("Damaged", "Many"));
    const auto bank = writeBank ("Many", "YEV", patches);

    // While the import runs, another program saves a file under a name the
    // import has chosen, and a temporary changes on disk before it is read
    // back.
    const auto meanwhile = user.getChildFile ("Taken Meanwhile.xml");
    // The hook is shared by the whole program, and it captures the file by value so that it does
    // not depend on this test's locals.
    brenvo::ksv::afterPatchTemporaryWritten = [meanwhile] (const juce::File& temporary)
    {
        // The names are searched with their quotes, so only a complete attribute value matches.
        const auto text = temporary.loadFileAsString();

        if (text.contains ("\"Taken Meanwhile\""))
            meanwhile.replaceWithText ("theirs");

        // "Garbled" is as long as "Damaged", so the file size stays the same and only a look at
        // the content can reveal the change.
        if (text.contains ("\"Damaged\""))
            temporary.replaceWithText (text.replace ("Damaged", "Garbled"));
    };

    MDL_Manager::ImportCounts counts;
    const auto result = library->importBank (nullptr, bank, counts);
    // Cleared before the first ASSERT, which would leave the test at once and let the hook act on
    // later imports.
    brenvo::ksv::afterPatchTemporaryWritten = nullptr;

    ASSERT_EQ (result, MDL_Manager::importDone);
    EXPECT_EQ (counts.imported, inits);
    // The name taken meanwhile counts as a failure; it is not retried as "Taken Meanwhile 2". The
    // altered temporary is the other failure, and it is placed under neither its old nor its new
    // name.
    EXPECT_EQ (counts.failed, 2);
    EXPECT_EQ (meanwhile.loadFileAsString(), "theirs");
    EXPECT_FALSE (user.getChildFile ("Damaged.xml").exists());
    EXPECT_FALSE (user.getChildFile ("Garbled.xml").exists());

    // Each "Init" whole under a name of its own, the name it carries.
    int named = 0;
    // The first patch keeps the bare name and the next ones are "Init 2", "Init 3" and so on
    // without gaps. A file counts only if the name inside it equals its file name.
    for (int i = 1; i <= inits; ++i)
    {
        const auto name = i == 1 ? juce::String ("Init") : "Init " + juce::String (i);
        named += readPatchTree (user.getChildFile (name + ".xml")).getChildWithName (IDs::metadata)[IDs::name].toString() == name ? 1 : 0;
    }
    EXPECT_EQ (named, inits);

    EXPECT_EQ (user.findChildFiles (juce::File::findFiles, false, MDL_Manager::getPatchTemporaryPrefix() + "*"),
               juce::Array<juce::File> { live });
    // The imported patches plus "Taken Meanwhile.xml", which the hook wrote.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles, "*.xml"), inits + 1);
}

// The extension is a dot, the plugin code and "Col", so a changed code would also change which
// files are recognised as collections by name. The import itself does not insist on it: the banks
// in the tests above end in ".cpt2".
TEST (CollectionFileExtension, IsBuiltFromThePluginCode)
{
    EXPECT_EQ (brenvo::ksv::getPluginCode(), "Bvzk");
    EXPECT_EQ (MDL_Manager::getCollectionFileExtension(), ".BvzkCol");
}
