/*
 * Checks the patch outline reader, the single-file verdicts and the library scan by comparing them
 * with slow reference code defined here. One corpus of small documents serves both the tests that
 * judge files one by one and a fixture that writes a whole library to temporary folders. Fixture
 * tests run a refresh, often change files or the scan index on disk, refresh again, and then have
 * the reference scan walk the same folders. The index file carries state from one refresh to the
 * next, so the first refresh in a test mostly prepares the one that matters. A last test ties the
 * keyed hash to a published value.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

#include "ksv/bv_GzipValueTree.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_LibraryScan.h"
#include "ksv/bv_MDL_Manager.h"
#include "ksv/bv_PatchOutline.h"
#include "support/PatchFixtures.h"
#include "support/TestFolders.h"
#include "utilities/bv_KeyedHash.h"
#include "utilities/bv_SafeXml.h"

/*  A scan judges files from their outline, on several threads, and reuses
    the verdicts of files that did not change. Each shortcut is checked here
    against the plain road: every file read whole (the safe reader, then
    ValueTree::fromXml) and merged one after the other. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::MDL_Manager;
using brenvo::ksv::PatchFileVerdict;

namespace
{
//==============================================================================
/** The whole tree, as a full read of the text gives it. */
juce::ValueTree readWhole (const void* data, size_t size)
{
    // A refused document comes back as null and becomes an invalid tree, which outlineAgrees takes
    // to mean that there is no document.
    auto xml = brenvo::parseXmlSafely (data, size);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// Goes through the same reader as scanOneByOne, so the corpus test and the reference scan agree on
// which files are readable.
juce::ValueTree readWhole (const juce::File& file)
{
    auto xml = MDL_Manager::readPatchFile (file);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

/** The outline and the whole tree agree on all a scan looks at: whether
    there is a document, its root, the elements under the root and the
    first "metadata" element complete. */
testing::AssertionResult outlineAgrees (const juce::ValueTree& outline, const juce::ValueTree& whole)
{
    // Validity stands for accepting or refusing the document. An outline that stops early and
    // misses damage further down the file fails here as "invented".
    if (outline.isValid() != whole.isValid())
        return testing::AssertionFailure() << "document " << (whole.isValid() ? "lost" : "invented");

    // Both trees are invalid at this point, so there is nothing further to compare.
    if (! whole.isValid())
        return testing::AssertionSuccess();

    // The equal child count lets the loop below use one index for both trees. Attributes of the
    // root are not compared, so an outline may leave them out.
    if (outline.getType() != whole.getType() || outline.getNumChildren() != whole.getNumChildren())
        return testing::AssertionFailure() << "root " << outline.getType().toString() << " with "
                                           << outline.getNumChildren() << " elements, expected "
                                           << whole.getType().toString() << " with " << whole.getNumChildren();

    // Types are compared by position, because the order decides which "metadata" element is the
    // first. What lies inside the other elements is not looked at.
    for (int i = 0; i < whole.getNumChildren(); ++i)
        if (outline.getChild (i).getType() != whole.getChild (i).getType())
            return testing::AssertionFailure() << "element " << i << " is " << outline.getChild (i).getType().toString();

    // getChildWithName gives the first match, so a second "metadata" element only has to be
    // present, not complete.
    const auto metadata = whole.getChildWithName (IDs::metadata);

    // isEquivalentTo goes down into child elements as well, so a label nested in the metadata must
    // survive in the outline too.
    if (metadata.isValid() && ! outline.getChildWithName (IDs::metadata).isEquivalentTo (metadata))
        return testing::AssertionFailure() << "metadata differs";

    return testing::AssertionSuccess();
}

// The verdict under test comes first and the reference second; the failure message relies on that
// order.
testing::AssertionResult sameVerdict (const PatchFileVerdict& a, const PatchFileVerdict& b)
{
    if (a.kind != b.kind)
        return testing::AssertionFailure() << "kind " << (int) a.kind << " instead of " << (int) b.kind;

    // Two missing entries count as equal, one missing entry does not. Validity is compared first
    // so that contents are only compared when both sides have an entry.
    if (a.entry.isValid() != b.entry.isValid() || (a.entry.isValid() && ! a.entry.isEquivalentTo (b.entry)))
        return testing::AssertionFailure() << "entries differ";

    return testing::AssertionSuccess();
}

//==============================================================================
const char* const goodMetadata =
    R"(<metadata name="Glass &amp; Steel" author="Tester" collection="Bank" notes="a &lt;b&gt; &#x266A; &#9835;" )"
    R"(category="Pad" types="Wide, Soft," timbres="Warm" favourite="0" instrument="YEV" instrument-version="1.1.0"/>)";

// Corpus cases edit this text by exact search, for example for "<MODULATORS", value="1" or the
// ArpState element. A change here has to be carried over to those searches.
const char* const goodBody = R"(<parameter_data><PARAM id="a" value="0.5"/><PARAM id="b" value="1"/></parameter_data>)"
                             R"(<MODULATORS><slot amount="0.25"/></MODULATORS><ArpState steps="16"/>)";

// The result starts with an XML declaration followed by a blank line, and the document type case
// cuts at that first "\r\n\r\n". Passing an empty metadata string gives a patch without that
// element.
juce::String patchText (const juce::String& metadata, const juce::String& body = goodBody, const juce::String& root = "patch")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + root + ">\r\n  " + metadata + "\r\n  " + body
         + "\r\n</" + root + ">\r\n";
}

juce::String metadataWith (const juce::String& from, const juce::String& to)
{
    // When the searched text is absent, replace returns the metadata unchanged. A case that
    // expects a good patch would then still pass without testing its point, so the search strings
    // must follow goodMetadata exactly.
    return juce::String (goodMetadata).replace (from, to);
}

// The expected kind is written by hand rather than computed, so an error shared by the outline and
// the full read still shows up.
struct CorpusCase
{
    // Shown by SCOPED_TRACE, so a failure names the case and not just a file number.
    const char* what;
    juce::String text;
    PatchFileVerdict::Kind expected;
};

/** Files of every kind a library meets: good, damaged, foreign and odd. */
std::vector<CorpusCase> makeCorpus()
{
    // Base for the cases that edit the finished text. In the expectations below, an intact patch
    // of another product is still a patch, but a broken one is notListed. Broken patches of our
    // own, or with no instrument named, are invalid, and whatever cannot be read as XML is
    // notListed.
    const juce::String good = patchText (goodMetadata);
    // The three bytes decode to one character, which is written back to the file as the same three
    // bytes.
    const juce::String bom = juce::String::fromUTF8 ("\xef\xbb\xbf");

    return {
        { "good patch", good, PatchFileVerdict::patch },
        { "byte order mark", bom + good, PatchFileVerdict::patch },
        { "comments and instructions before the root",
          "<?xml version=\"1.0\"?><!-- made by hand --><?editor x?>\n<patch>" + juce::String (goodMetadata) + goodBody + "</patch>",
          PatchFileVerdict::patch },
        { "metadata after the parameters", patchText ({}, juce::String (goodBody) + goodMetadata), PatchFileVerdict::patch },
        { "metadata with its own elements and text",
          patchText (metadataWith ("/>", "><label slot=\"1\">Cut&#x2F;off</label><!-- x --><![CDATA[<kept>]]> text </metadata>")),
          PatchFileVerdict::patch },
        { "second metadata ignored",
          patchText (goodMetadata, juce::String (goodBody) + "<metadata name=\"Other\" collection=\"\"/>"), PatchFileVerdict::patch },
        { "quotes, angle brackets and slashes in values",
          patchText (metadataWith ("notes=\"a &lt;b&gt; &#x266A; &#9835;\"", "notes='say \"hi\" /> <x> a/b'")), PatchFileVerdict::patch },
        { "white space around attributes", patchText (metadataWith (" author=", "\n\t author = ")), PatchFileVerdict::patch },
        { "root tag in capitals", patchText (goodMetadata, goodBody, "PATCH"), PatchFileVerdict::patch },
        { "root with attributes", good.replace ("<patch>", "<patch version=\"2\" a='>'>"), PatchFileVerdict::patch },
        { "parameters empty", patchText (goodMetadata, "<parameter_data/>"), PatchFileVerdict::patch },
        { "other product", patchText (metadataWith ("\"YEV\"", "\"OtherSynth\"")), PatchFileVerdict::patch },
        { "base64 property", patchText (metadataWith (" favourite=", " base64:blob=\"AAEC\" favourite=")), PatchFileVerdict::patch },
        { "text and CDATA beside the elements",
          patchText (goodMetadata, juce::String ("loose text <![CDATA[<metadata name='x'/>]]>") + goodBody),
          PatchFileVerdict::patch },
        { "metadata in a comment only",
          patchText ("<!-- " + juce::String (goodMetadata) + " -->"), PatchFileVerdict::notListed },
        { "no parameter_data", patchText (goodMetadata, "<MODULATORS/>"), PatchFileVerdict::invalid },
        { "parameter_data one level down", patchText (goodMetadata, "<MODULATORS><parameter_data/></MODULATORS>"),
          PatchFileVerdict::invalid },
        { "parameter_data inside the metadata",
          patchText (metadataWith ("/>", "><parameter_data/></metadata>"), "<MODULATORS/>"), PatchFileVerdict::invalid },
        { "parameter_data in other case", patchText (goodMetadata, "<Parameter_Data/>"), PatchFileVerdict::invalid },
        { "empty collection", patchText (metadataWith ("collection=\"Bank\"", "collection=\"\"")), PatchFileVerdict::invalid },
        { "no notes", patchText (metadataWith (" notes=\"a &lt;b&gt; &#x266A; &#9835;\"", "")), PatchFileVerdict::invalid },
        { "no instrument", patchText (metadataWith (" instrument=\"YEV\"", "")), PatchFileVerdict::invalid },
        { "broken and of another product",
          patchText (metadataWith ("collection=\"Bank\"", "collection=\"\"").replace ("\"YEV\"", "\"OtherSynth\"")),
          PatchFileVerdict::notListed },
        { "no metadata", patchText ({}), PatchFileVerdict::notListed },
        { "metadata in other case", patchText (metadataWith ("<metadata", "<Metadata")), PatchFileVerdict::notListed },
        { "another root", patchText (goodMetadata, goodBody, "preset"), PatchFileVerdict::notListed },
        { "empty root", "<patch/>", PatchFileVerdict::notListed },
        { "not XML", "this is not xml <", PatchFileVerdict::notListed },
        { "empty file", {}, PatchFileVerdict::notListed },
        { "cut in the parameters", good.substring (0, good.indexOf ("<MODULATORS") + 5), PatchFileVerdict::notListed },
        { "cut after the metadata", good.substring (0, good.indexOf ("<parameter_data")), PatchFileVerdict::notListed },
        { "closing tag of another element", good.replace ("</MODULATORS>", "</Modulators>"), PatchFileVerdict::notListed },
        { "unclosed element", good.replace ("<ArpState steps=\"16\"/>", "<ArpState steps=\"16\">"), PatchFileVerdict::notListed },
        { "unquoted value", good.replace ("value=\"1\"", "value=1"), PatchFileVerdict::notListed },
        { "unknown entity", good.replace ("&amp;", "&nbsp;"), PatchFileVerdict::notListed },
        { "entity without end", good.replace ("&amp;", "&amp"), PatchFileVerdict::notListed },
        { "bad character reference", good.replace ("&#9835;", "&#98a5;"), PatchFileVerdict::notListed },
        { "document type", "<!DOCTYPE patch>" + good.fromFirstOccurrenceOf ("\r\n\r\n", false, false), PatchFileVerdict::notListed },
        { "instruction inside", good.replace ("<MODULATORS>", "<?pi x?><MODULATORS>"), PatchFileVerdict::notListed },
        { "unterminated comment", good.replace ("<MODULATORS>", "<!-- <MODULATORS>"), PatchFileVerdict::notListed },
        { "text after the root", good + "<patch/>", PatchFileVerdict::notListed },
        { "space before a tag name", good.replace ("<ArpState", "< ArpState"), PatchFileVerdict::notListed },
        { "non-ASCII tag name", good.replace ("ArpState", juce::String::fromUTF8 ("Arp\xc3\xa9tat")), PatchFileVerdict::notListed },
    };
}

// The size leaves out the terminating zero, so the block holds just the bytes a file would have.
juce::MemoryBlock bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** Writes the text's bytes as they are, an empty text as an empty file. */
void writeText (const juce::File& file, const juce::String& text)
{
    // Fixture files lie in subfolders that do not exist yet, and the stream does not create
    // folders.
    file.getParentDirectory().createDirectory();
    // FileOutputStream opens an existing file at its end. Without the delete, rewriting a file
    // would append to the old text.
    file.deleteFile();
    // The stream closes when the function returns, so callers can read the file or take its times
    // straight away.
    juce::FileOutputStream out (file);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

//==============================================================================
TEST (PatchOutline, EveryCorpusFileGetsTheVerdictOfTheFullRead)
{
    ScopedTestFolders folders;
    int n = 0;

    for (const auto& c : makeCorpus())
    {
        SCOPED_TRACE (c.what);
        const auto file = folders.root().getChildFile ("corpus/" + juce::String (n++) + ".xml");
        writeText (file, c.text);
        // A file that was never written would also give no document, and the empty and damaged
        // cases would then pass for the wrong reason.
        ASSERT_TRUE (file.existsAsFile());

        // Read once and used twice: as the reference for the outline, and as the input for
        // judgePatchTree further down.
        const auto whole = readWhole (file);
        EXPECT_TRUE (outlineAgrees (brenvo::ksv::readPatchOutline (file), whole));

        // The verdict is checked against the hand-written kind and then, entry included, against
        // the verdict on the whole tree. The path is passed along so that both sides judge the
        // same file.
        const auto verdict = brenvo::ksv::judgePatchFile (file);
        EXPECT_EQ (verdict.kind, c.expected);
        EXPECT_TRUE (sameVerdict (verdict, brenvo::ksv::judgePatchTree (whole, file.getFullPathName())));
    }

    // A missing file and a folder both give an invalid tree.
    EXPECT_FALSE (brenvo::ksv::readPatchOutline (folders.root().getChildFile ("missing.xml")).isValid());
    EXPECT_FALSE (brenvo::ksv::readPatchOutline (folders.root()).isValid());
}

TEST (PatchOutline, DamagedCopiesOfAPatchAgreeWithTheFullReadByteByByte)
{
    // Every cut, every dropped byte and every byte replaced by a character
    // that matters to XML: the outline sees a document exactly when the full
    // read does, and then the same root, elements and metadata.
    const auto bytes = bytesOf (patchText (metadataWith ("/>", "><x a='1'/></metadata>")));
    // Points into bytes, which therefore has to outlive the sweep.
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();
    // The zero byte is why the damaged texts are handled with an explicit length everywhere. The
    // byte 0x80 on its own is not valid UTF-8.
    const char replacements[] = { '<', '>', '/', '"', '\'', '&', '=', ' ', '!', '?', '-', ']', 'x', '\0', '\x80' };
    int documents = 0, refused = 0;

    // Counts the answer of the full read, compares, and reports success to the caller. The sweep
    // stops at the first disagreement, since one fault in the outline could otherwise fail at
    // thousands of positions.
    const auto check = [&] (const std::string& damaged, const std::string& how)
    {
        const auto whole = readWhole (damaged.data(), damaged.size());
        (whole.isValid() ? documents : refused)++;
        const auto result = outlineAgrees (brenvo::ksv::readPatchOutline (damaged.data(), damaged.size()), whole);
        EXPECT_TRUE (result) << how;
        return (bool) result;
    };

    // The end is included so that the last cut is the undamaged text. Each position costs 17
    // comparisons: one cut, one drop and 15 replacements.
    for (size_t at = 0; at <= size; ++at)
    {
        // The first string takes only the first at bytes, the second starts as a full copy.
        std::string cut (text, at), dropped (text, size);
        // In the extra round, where at equals size, the last byte is dropped once more.
        dropped.erase (std::min (at, size - 1), 1);

        if (! check (cut, "cut at " + std::to_string (at)) || ! check (dropped, "byte " + std::to_string (at) + " dropped"))
            return;

        for (const auto c : replacements)
        {
            std::string replaced (text, size);
            // Clamped because in the extra round the index would be that of the string's
            // terminator, which must not be overwritten with another value.
            replaced[std::min (at, size - 1)] = c;

            // The cast through unsigned char prints 0x80 as 128 also where char is signed.
            if (! check (replaced, "byte " + std::to_string (at) + " replaced by " + std::to_string ((int) (unsigned char) c)))
                return;
        }
    }

    // Both kinds were met plenty: the sweep is not all one answer.
    EXPECT_GT (documents, 100);
    EXPECT_GT (refused, 1000);
}

//==============================================================================
namespace
{
/** The plain road: every file read whole, one after the other, in the
    order the folders are searched. */
MDL_Manager::ScanResult scanOneByOne (const juce::Array<juce::File>& folders, const MDL_Manager::LegacyFilter& legacy)
{
    MDL_Manager::ScanResult result;
    // Same root type as the manager's library, because the two trees are later compared as a whole
    // and as cache files.
    result.entries = juce::ValueTree (IDs::mdLib);

    for (const auto& folder : folders)
    {
        // The fixture lists a folder that does not exist; it adds nothing and does not end the
        // scan.
        if (! folder.isDirectory())
            continue;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*.xml",
                                                       juce::File::FollowSymlinks::noCycles))
        {
            const auto path = file.getFullPathName();

            // Asked before the file is opened, so a legacy file is listed whatever it contains and
            // never becomes an entry or a duplicate. An empty filter means that no file is legacy.
            if (legacy && legacy (path))
            {
                result.legacyFiles.push_back (path);
                continue;
            }

            auto xml = MDL_Manager::readPatchFile (file);

            // hasTagName ignores letter case, so a root of <PATCH> passes. The lookup of the
            // metadata below is exact, so <Metadata> is not found.
            if (xml == nullptr || ! xml->hasTagName (IDs::patch.toString()))
                continue;

            const auto patch = juce::ValueTree::fromXml (*xml);
            const auto metadata = patch.getChildWithName (IDs::metadata);

            // A patch root without metadata goes into none of the lists.
            if (! metadata.isValid())
                continue;

            // Comes before the search for duplicates, so a broken patch is listed as invalid even
            // if it repeats a name, and it never takes a name from a later good one.
            if (MDL_Manager::isInvalidPatch (patch, path))
            {
                // A broken patch that belongs to another product is dropped without being listed.
                if (MDL_Manager::isOwnOrUnclaimed (metadata))
                    result.invalidFiles.push_back (path);

                continue;
            }

            // The first file found keeps its name and collection, so the order of folders and
            // files decides which path is the entry and which the duplicate. The search covers the
            // entries accepted so far, not all files seen.
            if (MDL_Manager::findDuplicateIn (result.entries, metadata).isValid())
            {
                result.duplicateFiles.push_back (path);
                continue;
            }

            // Tested after the duplicates on purpose: a foreign patch can be listed as a duplicate
            // of one of ours, but as it never becomes an entry, it cannot make a later patch a
            // duplicate.
            if (metadata[IDs::instrument].toString() == IDs::instrumentName)
                result.entries.appendChild (MDL_Manager::createLibraryEntry (patch, path), nullptr);
        }
    }

    result.completed = true;
    return result;
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** A library of many files: the corpus, good patches, names and
    collections repeated across two folders, a legacy file. */
class ScanAgainstOneByOne : public ::testing::Test
{
protected:
    // Files are written before the manager is created, and no refresh runs here: each test starts
    // without a scan index and makes its own first scan.
    void SetUp() override
    {
        factory = folders.root().getChildFile ("Factory");
        user = folders.root().getChildFile ("User");
        // Factory comes before User, so a factory patch wins over a user patch of the same name
        // and collection. The third folder is never created.
        directories = { factory, user, folders.root().getChildFile ("Missing") };

        int n = 0;

        for (const auto& c : makeCorpus())
            write (user.getChildFile ("Corpus/" + juce::String (n++) + ".xml"), c.text);

        // Files i and i + 90 share name and collection, since 90 is divisible by 3. Numbers 5 and
        // 95 are both "Patch 5" in "Bank 2", stored as User/Bank 5/5.xml and User/Bank 4/95.xml.
        // This gives 30 pairs of duplicates and 90 distinct patches.
        for (int i = 0; i < 120; ++i)
        {
            const auto name = "Patch " + juce::String (i % 90);
            const auto metadata = metadataWith ("Glass &amp; Steel", name).replace ("\"Bank\"", "\"Bank " + juce::String (i % 3) + "\"");
            // Even numbers go to Factory, odd ones to User, in the subfolder i % 7. Tests use
            // resulting paths such as Factory/Bank 0/0.xml and User/Bank 1/1.xml directly, so
            // these formulas cannot change alone.
            write ((i % 2 == 0 ? factory : user).getChildFile ("Bank " + juce::String (i % 7) + "/" + juce::String (i) + ".xml"),
                   patchText (metadata));
        }

        // Another product's patch is no one's twin: the later patch of ours
        // with its name and collection is in the library.
        const auto named = [] (const juce::String& name) { return metadataWith ("Glass &amp; Steel", name).replace ("\"Bank\"", "\"Bank 0\""); };
        // Lies in Factory so that it is met before Ours.xml, which carries the same name and
        // collection in User.
        write (factory.getChildFile ("Theirs.xml"), patchText (named ("Shared Name").replace ("\"YEV\"", "\"OtherSynth\"")));
        write (user.getChildFile ("Ours.xml"), patchText (named ("Shared Name")));
        write (user.getChildFile ("Foreign.xml"), patchText (named ("Foreign").replace ("\"YEV\"", "\"OtherSynth\"")));

        legacyFile = user.getChildFile ("Old.xml");
        // A good patch in every respect, so only the filter keeps it out of the library.
        write (legacyFile, patchText (metadataWith ("Glass &amp; Steel", "Old")));
        legacy = [this] (const juce::String& p) { return p == legacyFile.getFullPathName(); };

        library = std::make_unique<MDL_Manager> (cacheFile().getFullPathName(), nullptr);
        // Receives the address of a member, so the array has to stay alive and in place while the
        // manager uses it.
        library->setDirectories (&directories);
    }

    static void write (const juce::File& file, const juce::String& text) { writeText (file, text); }

    // Lies outside the scanned folders, so the manager's own data is never part of the library.
    juce::File cacheFile() const { return folders.root().getChildFile ("Data/KSV_md_lib.brenvo"); }

    /** The library, its lists and its cache file are what the plain road gives. */
    void expectOneByOneResult()
    {
        // Reads the folders as they are now. No file may change between the refresh and this call,
        // or the two sides describe different libraries.
        const auto expected = scanOneByOne (directories, legacy);

        // Entries and lists are compared in order, so results gathered on several threads must end
        // up in the order of the serial search.
        EXPECT_TRUE (library->library.isEquivalentTo (expected.entries));
        EXPECT_EQ (library->invalidFiles, expected.invalidFiles);
        EXPECT_EQ (library->legacyFiles, expected.legacyFiles);
        EXPECT_EQ (library->duplicateFiles, expected.duplicateFiles);

        const auto expectedCache = folders.root().getChildFile ("expected-cache.brenvo");
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (expected.entries, expectedCache));
        // Stricter than comparing trees: an equal tree stored with other compression settings
        // would fail here.
        EXPECT_EQ (fileBytes (cacheFile()), fileBytes (expectedCache));
    }

    ScopedTestFolders folders;
    juce::File factory, user, legacyFile;
    juce::Array<juce::File> directories;
    MDL_Manager::LegacyFilter legacy;
    // Declared last and therefore destroyed first, before the array of directories and the
    // temporary folders.
    std::unique_ptr<MDL_Manager> library;
};
} // namespace

TEST_F (ScanAgainstOneByOne, FirstAndUnchangedRescansGiveTheSameLibraryListsAndCache)
{
    ASSERT_GT (std::thread::hardware_concurrency(), 0u);
    TestJob job;

    ASSERT_TRUE (library->refresh (&job, nullptr, &legacy));
    EXPECT_DOUBLE_EQ (job.last, 1.0);
    // An empty library would match an empty reference, so the test first makes sure there is
    // something to compare. The numbered files alone hold 90 distinct patches.
    EXPECT_GT (library->library.getNumChildren(), 50);
    EXPECT_FALSE (library->duplicateFiles.empty());
    EXPECT_FALSE (library->invalidFiles.empty());
    expectOneByOneResult();
    EXPECT_TRUE (library->getScanIndexFile().existsAsFile());

    // The second scan takes the verdicts from the index.
    ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
    // The reference reads every file anew, so a verdict wrongly carried over from the first scan
    // would show up here.
    expectOneByOneResult();
}

TEST_F (ScanAgainstOneByOne, ChangedAddedAndRemovedFilesAreReadAgain)
{
    // Builds the index with the stamps of the old files; the changes below are then measured
    // against it.
    ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));

    // Changed with the same size and the old modification time to the
    // nanosecond (as cp -p and rsync -t leave it), so that only the change
    // time tells; damaged, removed, added, and a patch that now takes an
    // earlier file's name.
    const auto same = factory.getChildFile ("Bank 0/0.xml");
    const auto before = brenvo::ksv::FileStamp::of (same);
    // Taken before the rewrite, because writeText deletes the file and creates it again with new
    // times.
    struct stat times;
    ASSERT_EQ (::stat (same.getFullPathName().toRawUTF8(), &times), 0);
    const auto text = same.loadFileAsString();
    juce::Thread::sleep (20); // file times move on in clock ticks of a few milliseconds
    // "Bank 9" is as long as "Bank 0", which keeps the size, and no other file uses it, so the
    // last line of the test can search for it.
    write (same, text.replace ("collection=\"Bank 0\"", "collection=\"Bank 9\""));
    // utimensat expects the access time first and the modification time second.
    const timespec restored[2] { times.st_atim, times.st_mtim };
    // Setting these two times moves the change time to now, and this call offers no way to set
    // that one back.
    ASSERT_EQ (::utimensat (AT_FDCWD, same.getFullPathName().toRawUTF8(), restored, 0), 0);
    const auto after = brenvo::ksv::FileStamp::of (same);
    // Makes sure the set-up worked: if size or modification time differed, the refresh could
    // notice the file without looking at its change time.
    ASSERT_EQ (after.size, before.size);
    ASSERT_EQ (after.modifiedNs, before.modifiedNs);
    ASSERT_NE (after.changedNs, before.changedNs);

    // Dropping 20 characters takes the closing tag and part of the element before it, so the text
    // ends in "<ArpState step" and is no longer XML. File 91, with the same name and collection,
    // then has to stand as the entry instead.
    write (user.getChildFile ("Bank 1/1.xml"), patchText (goodMetadata).dropLastCharacters (20));
    user.getChildFile ("Bank 3/3.xml").deleteFile();
    write (user.getChildFile ("Bank 4/new.xml"), patchText (metadataWith ("Glass &amp; Steel", "Newcomer")));
    // Takes the name and collection of files 5 and 95. Both lie in User, and Factory is searched
    // first, so the new file becomes the entry and both older ones become duplicates, although
    // neither of them changed.
    write (factory.getChildFile ("Bank 0/a-twin.xml"), patchText (metadataWith ("Glass &amp; Steel", "Patch 5")
                                                                       .replace ("\"Bank\"", "\"Bank 2\"")));

    ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
    expectOneByOneResult();
    EXPECT_TRUE (library->library.getChildWithProperty (IDs::collection, "Bank 9").isValid());
}

TEST_F (ScanAgainstOneByOne, AnUnchangedFileIsJudgedFromTheIndex)
{
    ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
    const auto indexFile = library->getScanIndexFile();

    // An index that says otherwise about an unchanged file is believed:
    // the file is not read again.
    const auto file = factory.getChildFile ("Bank 0/0.xml");
    // A ValueTree is a handle to shared data. Without the copy, the new name would be set in the
    // library itself.
    auto entry = library->findEntry (file.getFullPathName()).createCopy();
    entry.setProperty (IDs::name, "From the index", nullptr);
    // Paths, stamps and verdicts belong together by position. Only this file is recorded, with its
    // current stamp, so the scan has to read all others.
    ASSERT_TRUE (brenvo::ksv::ScanIndex::save (indexFile, { file.getFullPathName() }, { brenvo::ksv::FileStamp::of (file) },
                                               { { PatchFileVerdict::patch, entry } }));

    ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
    // The file itself still says "Patch 0", so this name can only have come from the index.
    EXPECT_EQ (library->findEntry (file.getFullPathName())[IDs::name].toString(), "From the index");

    // A damaged index, or one of another version, is not used at all.
    for (const auto& damage : { juce::String ("not a compressed tree"), juce::String() })
    {
        if (damage.isNotEmpty())
        {
            ASSERT_TRUE (indexFile.replaceWithText (damage));
        }
        else
        {
            // The refresh of the round before must have replaced the spoiled index with a readable
            // one.
            auto tree = brenvo::readValueTreeFromGzipFile (indexFile);
            ASSERT_TRUE (tree.isValid());
            // Counted from the current constant, so the number stays a foreign one when the
            // version is raised.
            tree.setProperty ("version", brenvo::ksv::ScanIndex::version + 1, nullptr);
            // Gives the index a name found in no file. If the index were used despite its version,
            // the comparison below would fail.
            tree.getChild (0).getChild (0).setProperty (IDs::name, "From an old index", nullptr);
            ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (tree, indexFile));
        }

        ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
        expectOneByOneResult();
    }
}

TEST_F (ScanAgainstOneByOne, AStoppedScanStopsItsWorkersAndLeavesTheIndexAlone)
{
    // This job makes the refresh end early and return false.
    TestJob job (5);

    EXPECT_FALSE (library->refresh (&job, nullptr, &legacy));
    // Nothing was scanned before in this test, so an index found here could only come from the
    // stopped scan.
    EXPECT_FALSE (library->getScanIndexFile().exists());
    EXPECT_EQ (library->library.getNumChildren(), 0);

    // A complete scan with the same manager must not be disturbed by anything the stopped one left
    // behind.
    ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
    expectOneByOneResult();
}

TEST_F (ScanAgainstOneByOne, AnIndexChangedByHandIsNotBelievedAndEachFileIsJudgedAgain)
{
    // An index says, for a file of the same size and times, what the file
    // does not: each case is met with what the file itself says.
    const auto good = factory.getChildFile ("Bank 0/0.xml").getFullPathName();
    const auto other = user.getChildFile ("Bank 1/1.xml").getFullPathName();
    const auto notXml = user.getChildFile ("Corpus/0.xml");
    // Rewritten before the first refresh, so the index records the file as it is now and its stamp
    // still matches when the record is changed.
    write (notXml, "not a patch at all");

    // Gives a handle into the index, so changes made through it reach the tree that is written
    // back.
    const auto recordOf = [] (juce::ValueTree& index, const juce::String& path) { return index.getChildWithProperty (IDs::path, path); };
    // Copied because a tree that already has a parent cannot be added to another, and because the
    // cases change the entry's path.
    const auto entryOf = [&] (juce::ValueTree& index, const juce::String& path) { return recordOf (index, path).getChild (0).createCopy(); };
    // The record is passed by value, but the copy refers to the same data, so the index itself
    // changes.
    const auto listAs = [] (juce::ValueTree record, PatchFileVerdict::Kind kind, const juce::ValueTree& entry)
    {
        record.setProperty ("kind", (int) kind, nullptr);
        // The old entry goes first, so a record holds one entry at most, at the position where
        // entryOf looks for it.
        record.removeAllChildren (nullptr);
        if (entry.isValid())
            record.appendChild (entry, nullptr);
    };

    struct Case
    {
        const char* what;
        // Changes the index in memory only; the loop below reads it before and writes it after.
        std::function<void (juce::ValueTree&)> forge;
    };

    const Case cases[] = {
        { "a good patch listed as invalid", [&] (juce::ValueTree& index) { listAs (recordOf (index, good), PatchFileVerdict::invalid, {}); } },
        { "a good patch hidden", [&] (juce::ValueTree& index) { listAs (recordOf (index, good), PatchFileVerdict::notListed, {}); } },
        { "another patch's entry", [&] (juce::ValueTree& index) { listAs (recordOf (index, good), PatchFileVerdict::patch, entryOf (index, other)); } },
        { "another patch's metadata under this path",
          [&] (juce::ValueTree& index) {
              auto entry = entryOf (index, other);
              // With the path adjusted, record and entry agree on the file, and only the metadata
              // is wrong.
              entry.setProperty (IDs::path, good, nullptr);
              listAs (recordOf (index, good), PatchFileVerdict::patch, entry);
          } },
        { "an entry for a file outside the library",
          [&] (juce::ValueTree& index) {
              auto entry = entryOf (index, good);
              entry.setProperty (IDs::path, folders.root().getChildFile ("Elsewhere/x.xml").getFullPathName(), nullptr);
              listAs (recordOf (index, good), PatchFileVerdict::patch, entry);
          } },
        { "an entry with a relative path",
          [&] (juce::ValueTree& index) {
              auto entry = entryOf (index, good);
              entry.setProperty (IDs::path, "Bank 0/0.xml", nullptr);
              listAs (recordOf (index, good), PatchFileVerdict::patch, entry);
          } },
        { "a file that is no XML listed as a patch",
          [&] (juce::ValueTree& index) {
              auto entry = entryOf (index, good);
              // Here too the path fits the record; only the content of the file shows that it is
              // no patch.
              entry.setProperty (IDs::path, notXml.getFullPathName(), nullptr);
              listAs (recordOf (index, notXml.getFullPathName()), PatchFileVerdict::patch, entry);
          } },
        { "an entry that arrives selected",
          [&] (juce::ValueTree& index) { recordOf (index, good).getChild (0).setProperty (IDs::selected, true, nullptr); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an index made by a fresh scan, so the change of the case before
        // does not carry over.
        ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
        const auto indexFile = library->getScanIndexFile();
        auto index = brenvo::readValueTreeFromGzipFile (indexFile);
        // If a record were missing, the case would change nothing and pass without testing
        // anything. The second check also shows that files which are not listed have a record.
        ASSERT_TRUE (recordOf (index, good).isValid());
        ASSERT_TRUE (recordOf (index, notXml.getFullPathName()).isValid());

        c.forge (index);
        // The patch files stay untouched, so their stamps still match the records. The tree is
        // written directly here, not through ScanIndex::save as in the test where the index is
        // believed.
        ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (index, indexFile));

        ASSERT_TRUE (library->refresh (nullptr, nullptr, &legacy));
        expectOneByOneResult();
        // The selection is not part of the lists compared above, so the manager is asked for it
        // directly.
        EXPECT_FALSE (library->getSelectedEntry().isValid());
    }
}

TEST (KeyedHash, GivesSipHashsReferenceValue)
{
    // SipHash-2-4's published test vector: key 00..0f, message 00..0e.
    brenvo::HashKey key;
    // Fifteen bytes are one full 8-byte word and a rest of seven, so both the main loop and the
    // handling of the last, partly filled word are covered.
    juce::uint8 message[15];

    for (size_t i = 0; i < key.size(); ++i)
        key[i] = (std::uint8_t) i;

    for (int i = 0; i < 15; ++i)
        message[i] = (juce::uint8) i;

    EXPECT_EQ (brenvo::keyedHash (key, message, sizeof (message)), 0xa129ca6149be45e5ull);
    // Two keys made one after the other must differ, which a constant key or a generator seeded
    // the same way each time would fail.
    EXPECT_NE (brenvo::makeHashKey(), brenvo::makeHashKey());
}
