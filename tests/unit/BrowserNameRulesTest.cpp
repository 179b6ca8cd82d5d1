/*
 * Checks the browser's name rules by feeding tables of names to the static functions of
 * PatchNameRules and comparing the answers. A rename is judged on a finished path, so those rows
 * first pass through the patch list's path builder and the two are tested as one chain. Save names
 * and collection names are judged as typed. The shared-name test needs patches on disk and a
 * rescan first, because it reads the scanned library.
 */
#include <gtest/gtest.h>

#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_PatchLibrary_PatchList.h"
#include "ksv/browser/bv_PatchNameRules.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"

/*  The names the browser accepts before it writes: a typed patch name, as
    the patch list turns it into a path beside the old file, and collection
    names, with the patch names two collections share. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using brenvo::ksv::PatchNameRules;
using Verdict = brenvo::ksv::PatchNameRules::Verdict;

namespace
{
using BrowserNameRules = BrowserListFixture;
} // namespace

TEST_F (BrowserNameRules, ATypedPatchNameIsARenameOnlyWhenItStaysAPlainFileBesideTheOldOne)
{
    const auto oldFile = userFolder.getChildFile ("Pad.xml");

    const struct
    {
        // Case counts: "pad" typed for "Pad" is a rename that may proceed, not an unchanged name.
        const char* typed;
        Verdict verdict;
        // This is the name read back from the built path, which need not be the typed text: "../x"
        // becomes a path ending in "/../x.xml" and reads back as "x". The verdict must still be
        // invalid, however plain that last part looks.
        const char* newName;
    } rows[] = {
        { "Lead", Verdict::proceed, "Lead" },
        { "Pad", Verdict::unchanged, "Pad" },
        { "pad", Verdict::proceed, "pad" },
        { "Soft Pad 2", Verdict::proceed, "Soft Pad 2" },
        { "../x", Verdict::invalid, "x" },
        { "a/b", Verdict::invalid, "b" },
        { "", Verdict::invalid, ".xml" },
        { "  ", Verdict::invalid, "  " },
        { ".hidden", Verdict::invalid, ".hidden" },
        { "Foo?", Verdict::invalid, "Foo?" },
        { "A:B", Verdict::invalid, "A:B" },
        { "Tab\there", Verdict::invalid, "Tab\there" },
        { "back\\slash", Verdict::invalid, "back\\slash" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        const auto newPath = brenvo::ksv::PatchLibrary_PatchList::makeRenamedPath (oldFile.getFullPathName(), row.typed);
        const auto check = PatchNameRules::checkPatchRename ("Pad", oldFile.getFullPathName(), newPath);

        EXPECT_EQ (check.verdict, row.verdict);
        EXPECT_EQ (check.newName, juce::String (row.newName));

        // Only a rename that may proceed carries a target; an unchanged name gets the empty file
        // just as an invalid one does.
        if (row.verdict == Verdict::proceed)
            EXPECT_EQ (check.target, userFolder.getChildFile (juce::String (row.newName) + ".xml"));
        else
            EXPECT_EQ (check.target, juce::File());
    }
}

TEST_F (BrowserNameRules, SaveNamesMustGiveAPlainFileInTheFolder)
{
    const struct
    {
        const char* name;
        bool usable;
    } rows[] = {
        { "Foo", true }, { "Foo.txt", true }, { "Foo?", false }, { "", false },       { "   ", false },
        { ".x", false }, { "a/b", false },    { "..", false },   { "A|B", false },   { "Ünïcode", true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (PatchNameRules::isUsablePatchName (row.name, userFolder), row.usable);
    }

    EXPECT_FALSE (PatchNameRules::isUsablePatchName ("Foo", juce::File())) << "no folder, no file";
}

TEST_F (BrowserNameRules, CollectionNamesFollowTheTagRule)
{
    const struct
    {
        // Spaces around a name are accepted, a name of nothing but spaces is not, and one comma,
        // line break or tab is enough to reject it.
        const char* name;
        bool valid;
    } rows[] = {
        { "Keys", true },  { " Keys ", true }, { "Dark, Pads", false }, { ",", false },
        { "", false },     { "   ", false },   { "Line\nBreak", false }, { "Tab\tHere", false },
        { "Ärger", true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (PatchNameRules::isValidCollectionName (row.name), row.valid);
    }
}

TEST_F (BrowserNameRules, SharedPatchNamesAreListedOnceInLibraryOrder)
{
    writeFixturePatch (userFolder.getChildFile ("a"), "Lead", "Old");
    writeFixturePatch (userFolder.getChildFile ("a"), "Bass", "Old");
    writeFixturePatch (userFolder.getChildFile ("a"), "Keys", "Old");
    writeFixturePatch (userFolder.getChildFile ("b"), "Bass", "New");
    writeFixturePatch (userFolder.getChildFile ("b"), "Lead", "New");
    // Differs from Lead in case only, and must not add a third shared name.
    writeFixturePatch (userFolder.getChildFile ("b"), "lead", "New");
    writeFixturePatch (userFolder.getChildFile ("b"), "Pad", "Elsewhere");
    rescan();

    auto expected = juce::StringArray();

    // The expected order comes from the scanned library itself, so the test does not depend on how
    // the scan orders its files. Keys is left out because New has no patch of that name.
    for (const auto& entry : library().library)
        if (entry[IDs::collection].toString() == "Old" && entry[IDs::name].toString() != "Keys")
            expected.add (entry[IDs::name].toString());

    EXPECT_EQ (PatchNameRules::sharedPatchNames (library().library, "Old", "New"), expected);
    // Without this count, two empty lists would also compare equal.
    EXPECT_EQ (expected.size(), 2);
    EXPECT_TRUE (PatchNameRules::sharedPatchNames (library().library, "Old", "Elsewhere").isEmpty());
    EXPECT_TRUE (PatchNameRules::hasCollection (library().library, "Elsewhere"));
    EXPECT_FALSE (PatchNameRules::hasCollection (library().library, "elsewhere"));
}
