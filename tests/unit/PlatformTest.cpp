/*
 * Checks the platform layer's folder lookup, file attributes and trash handling against throwaway
 * folders. Each test first builds a ScopedTestFolders, and the paths the platform functions return
 * are then compared with that object's root, data, documents and cache folders. The folder tests
 * change environment variables inside nested blocks to walk through the fallbacks one step at a
 * time. The file tests create real files, pass them to the trash functions and read the results
 * back from disk, so they cover names and contents as well as return values.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/bv_Platform.h"
#include "support/TestFolders.h"

using ScopedEnv = yev::test::ScopedEnvironmentVariable;

TEST (PlatformFolders, OverridesAndXdgFallbacks)
{
    yev::test::ScopedTestFolders folders;
    namespace bp = brenvo::platform;

    EXPECT_EQ (bp::userProductFolder(), folders.userData().getChildFile ("Brenvo/YEV"));
    EXPECT_EQ (bp::sharedProductFolder(), folders.sharedData().getChildFile ("Brenvo/YEV"));
    EXPECT_EQ (bp::userPatchesFolder(), folders.documents().getChildFile ("Brenvo/YEV/User Patches"));

    {
        // Without the product's overrides the XDG folders count...
        ScopedEnv a ("YEV_USER_DATA_DIR", nullptr), b ("YEV_SHARED_DATA_DIR", nullptr);
        ScopedEnv c ("XDG_CONFIG_HOME", folders.root().getChildFile ("xdgconf").getFullPathName().toRawUTF8());
        EXPECT_EQ (bp::userDataRoot(), folders.root().getChildFile ("xdgconf"));
        // YEV_SHARED_DATA_DIR is unset here and the answer is still the test folder, so it now
        // comes from XDG_DATA_HOME, which is removed further down.
        EXPECT_EQ (bp::sharedDataRoot(), folders.sharedData());

        // ...and without those, the home folder's defaults; relative values
        // are ignored as the XDG rules ask.
        ScopedEnv d ("XDG_CONFIG_HOME", "relative/path"), e ("XDG_DATA_HOME", nullptr);
        // The defaults land under folders.root(), which therefore acts as the home folder in these
        // tests.
        EXPECT_EQ (bp::userDataRoot(), folders.root().getChildFile (".config"));
        EXPECT_EQ (bp::sharedDataRoot(), folders.root().getChildFile (".local/share"));
    }

    {
        // The documents folder from user-dirs.dirs, never run through a shell.
        ScopedEnv a ("YEV_DOCUMENTS_DIR", nullptr), b ("XDG_DOCUMENTS_DIR", nullptr);
        ASSERT_TRUE (folders.userData().createDirectory().wasOk());
        // The file is looked up in the user configuration folder, which is folders.userData()
        // here. The leading comment line has to be skipped, and $HOME is replaced by the test
        // root, giving root/Docs Here.
        ASSERT_TRUE (folders.userData().getChildFile ("user-dirs.dirs")
                         .replaceWithText ("# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs Here\"\n"));
        EXPECT_EQ (bp::documentsFolder(), folders.root().getChildFile ("Docs Here"));

        // A value that is not a plain path under $HOME is dropped as a whole, and the lookup falls
        // back to Documents in the home folder.
        ASSERT_TRUE (folders.userData().getChildFile ("user-dirs.dirs")
                         .replaceWithText ("XDG_DOCUMENTS_DIR=\"$(rm -rf /)\"\n"));
        EXPECT_EQ (bp::documentsFolder(), folders.root().getChildFile ("Documents"));
    }
}

TEST (PlatformFolders, PrivateTempFolderIsCreatedWithMode0700)
{
    yev::test::ScopedTestFolders folders;

    const auto folder = brenvo::platform::privateTempFolder();
    ASSERT_EQ (folder, folders.cache().getChildFile ("Brenvo/YEV/extract"));
    ASSERT_TRUE (folder.isDirectory());

    struct stat info {};
    ASSERT_EQ (stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the nine permission
    // bits; 0700 gives access to the owner alone.
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // A folder that was opened up is made private again.
    chmod (folder.getFullPathName().toRawUTF8(), 0777);
    EXPECT_EQ (brenvo::platform::privateTempFolder(), folder);
    stat (folder.getFullPathName().toRawUTF8(), &info);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
}

TEST (PlatformFiles, AttributesOfFilesFoldersAndNothing)
{
    yev::test::ScopedTestFolders folders;
    const auto file = folders.root().getChildFile (".hidden.xml");
    ASSERT_TRUE (file.replaceWithText ("x"));

    const auto fileAttributes = brenvo::platform::getFileAttributes (file);
    EXPECT_TRUE (fileAttributes.exists);
    EXPECT_FALSE (fileAttributes.isDirectory);
    EXPECT_TRUE (fileAttributes.isHidden);

    EXPECT_TRUE (brenvo::platform::getFileAttributes (folders.root()).isDirectory);
    EXPECT_FALSE (brenvo::platform::getFileAttributes (folders.root().getChildFile ("none")).exists);
    // An empty File has no path at all and must report as not existing, like a missing file.
    EXPECT_FALSE (brenvo::platform::getFileAttributes (juce::File()).exists);
}

TEST (PlatformFiles, MoveToTrashKeepsBothFilesOfTheSameName)
{
    yev::test::ScopedTestFolders folders;
    const auto trash = brenvo::platform::trashFolder();
    EXPECT_EQ (trash, folders.sharedData().getChildFile ("Trash"));

    for (int i = 0; i < 2; ++i)
    {
        const auto file = folders.documents().getChildFile ("My Patch.xml");
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_TRUE (file.replaceWithText ("patch " + juce::String (i)));

        ASSERT_TRUE (brenvo::platform::moveToTrash (file));
        EXPECT_FALSE (file.exists());
    }

    // The order in which a folder lists its files is not fixed, so the contents are sorted before
    // they are compared.
    juce::StringArray contents;
    for (const auto& f : trash.getChildFile ("files").findChildFiles (juce::File::findFiles, false))
        contents.add (f.loadFileAsString());
    contents.sort (false);

    EXPECT_EQ (contents, juce::StringArray ({ "patch 0", "patch 1" }));
    EXPECT_EQ (trash.getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles, "*.trashinfo"), 2);
    EXPECT_TRUE (trash.getChildFile ("info/My Patch.xml.trashinfo").loadFileAsString().contains ("Path=" + folders.documents().getFullPathName()));

    EXPECT_FALSE (brenvo::platform::moveToTrash (folders.root().getChildFile ("missing.xml")));
}

TEST (PlatformFiles, CopyToTrashKeepsTheFileAndFitsTheLongestNames)
{
    yev::test::ScopedTestFolders folders;
    const auto files = brenvo::platform::trashFolder().getChildFile ("files");

    // A name of 255 bytes, the most a file system takes, twice: its info file
    // and the clash number still fit.
    const auto file = folders.documents().getChildFile (juce::String::repeatedString ("n", 251) + ".xml");
    ASSERT_TRUE (file.create().wasOk());
    {
        // Written through a stream because replaceWithText goes through a temporary file with a
        // longer name, which would not fit beside 255 bytes. The block closes the stream before
        // the copies are made.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.writeText ("kept", false, false, nullptr);
    }

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE (brenvo::platform::copyToTrash (file));

    EXPECT_EQ (file.loadFileAsString(), "kept");
    // Adding ".trashinfo" would make 265 bytes, so the stored name has to be shortened; both
    // copies must still end in .xml and have distinct names.
    EXPECT_EQ (files.getNumberOfChildFiles (juce::File::findFiles, "*.xml"), 2);
    for (const auto& copy : files.findChildFiles (juce::File::findFiles, false))
        EXPECT_EQ (copy.loadFileAsString(), "kept");

    EXPECT_FALSE (brenvo::platform::copyToTrash (folders.documents()));
    EXPECT_FALSE (brenvo::platform::copyToTrash (folders.root().getChildFile ("missing.xml")));
}

TEST (PlatformFiles, ANameBeginningWithATildeIsANameInsideItsFolder)
{
    yev::test::ScopedTestFolders folders;
    const auto folder = folders.documents();
    using brenvo::platform::childNamed;

    // juce::File::getChildFile takes a name starting with a tilde for an absolute path, so
    // childNamed has to join it to the folder itself.
    for (const auto* name : { "~Lead.xml", "~", "~root", "a~b" })
        EXPECT_EQ (childNamed (folder, name).getFullPathName(), folder.getFullPathName() + "/" + name) << name;

    // Names that are empty, point at a folder itself or its parent, or contain a slash give an
    // empty File instead of a path outside the folder.
    for (const auto* name : { "", ".", "..", "a/b", "/abs" })
        EXPECT_EQ (childNamed (folder, name), juce::File()) << name;
    EXPECT_EQ (childNamed (juce::File(), "x"), juce::File());

    // Into the trash and its info beside it, never into the working folder.
    const auto file = childNamed (folder, "~Lead.xml");
    ASSERT_TRUE (file.create().wasOk() && file.replaceWithText ("tilde"));
    // The copy comes first because the move takes the file away. The copy gets the plain name, and
    // the move then meets it and is stored as ~Lead.1.xml.
    ASSERT_TRUE (brenvo::platform::copyToTrash (file));
    ASSERT_TRUE (brenvo::platform::moveToTrash (file));
    EXPECT_FALSE (file.exists());

    const auto trash = brenvo::platform::trashFolder();
    EXPECT_EQ (childNamed (trash.getChildFile ("files"), "~Lead.xml").loadFileAsString(), "tilde");
    EXPECT_EQ (childNamed (trash.getChildFile ("files"), "~Lead.1.xml").loadFileAsString(), "tilde");
    EXPECT_TRUE (childNamed (trash.getChildFile ("info"), "~Lead.xml.trashinfo").existsAsFile());

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    for (const auto* stray : { "~Lead.xml", "~Lead.xml.trashinfo", "~Lead.1.xml" })
        EXPECT_FALSE (childNamed (cwd, stray).exists()) << stray;
}
