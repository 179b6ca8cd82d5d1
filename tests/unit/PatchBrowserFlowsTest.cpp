/*
 * Drives a PatchBrowser through its public entry points and checks the outcome in four places: the
 * files, the library, the save form and the alerts. A test usually loads a patch, edits the form's
 * tree, takes a Snapshot, starts a flow and answers its alert by button text. Writes pass through
 * hooks that count the attempt and can be made to fail, so a test can tell a refusal before the
 * write from a write that failed. Much of the browser's work arrives over the message loop, so the
 * helpers pump messages before anything is compared. A snapshot has to be taken after the form is
 * edited, or the edit itself would count as a change.
 */
#include <atomic>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "editor/PatchBrowser.h"
#include "gui/bv_Parameter_Display.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_BrowserMessages.h"
#include "ksv/browser/bv_SaveChooserLauncher.h"
#include "platform/bv_Platform.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/ProcessorFixture.h"
#include "support/TreeChangeThreads.h"
#include "support/Waiting.h"

/*  The browser's save, rename and import flows over a real patch manager on
    temporary folders, headless, with the browser's own alert manager
    answered by AlertDriver. Each family has a table of exact texts (what
    the user did, the alert's title, message and buttons, and the button
    pressed next), then the cases that show what is written and what is
    left alone: nothing on disk, in the library or in the form changes on a
    refusal or a failed write. Writes fail through the browser's writers,
    the save chooser is never opened (its handler is called). */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using Texts = brenvo::ksv::BrowserMessages;
using plugin::components::PatchBrowser;

namespace
{
/** The newest open alert as the user sees it. */
struct Shown
{
    // All the fields stay empty when no alert is open, so a comparison with a real title then
    // fails cleanly.
    juce::String title, message;
    juce::StringArray buttons;
};

// The driver's lists hold the newest alert last, so the index is the open count minus one: with
// two alerts open it reads entry 1.
Shown newestAlert (AlertDriver& driver)
{
    // Without this the index below would be -1.
    if (driver.getNumOpen() == 0)
        return {};

    return { driver.getTitles()[driver.getNumOpen() - 1], driver.getMessages()[driver.getNumOpen() - 1],
             driver.getButtonTexts() };
}

// Checks with EXPECT rather than ASSERT, so one wrong part does not hide the other two and the
// test can still go on to close the alert.
void expectAlert (AlertDriver& driver, const juce::String& title, const juce::String& message,
                  const juce::StringArray& buttons)
{
    const auto shown = newestAlert (driver);
    EXPECT_EQ (shown.title, title);
    EXPECT_EQ (shown.message, message);
    EXPECT_EQ (shown.buttons, buttons);
}

/** The chooser requests, answered by nobody. */
struct RecordedChoosers
{
    // The callback captures this object's address, so an instance has to stay where it was built
    // while the replacement is in force.
    RecordedChoosers()
        : replacement ([this] (const brenvo::ksv::SaveChooserLauncher::Request& r, auto) {
              // Copied, because the test reads the request after the call that made it has
              // returned.
              requests.push_back (r);
              // A null chooser stands for "nothing opened"; the tests then call onSaveAsFileChosen
              // themselves with the file a user would have picked.
              return std::unique_ptr<juce::FileChooser>();
          })
    {
    }

    // Declared before the replacement on purpose: members are built in order and destroyed in
    // reverse, so the list exists for as long as the callback that appends to it.
    std::vector<brenvo::ksv::SaveChooserLauncher::Request> requests;
    brenvo::ksv::SaveChooserLauncher::ScopedReplacement replacement;
};

// Sets up three patches in three collections, a browser over them and a driver for its alerts. The
// writers installed on the browser forward to the real manager unless failWrites is set, and count
// every attempt either way.
class PatchBrowserFlows : public BrowserListFixture
{
protected:
    void SetUp() override
    {
        BrowserListFixture::SetUp();
        // Each patch has its own collection, so a test can clash on the name and collection pair,
        // or on the file name alone, by choosing which patch it aims at.
        lead = writeFixturePatch (userFolder, "Lead", "User");
        pad = writeFixturePatch (userFolder, "Pad", "Strings");
        keys = writeFixturePatch (userFolder, "Keys", "Other");
        // Files written straight to disk are unknown to the library until a rescan.
        rescan();
        manager().getLibrary().saveCache();

        browser = std::make_unique<PatchBrowser> (manager(), 4);
        browser->setSize (1600, 900);
        // Holds on to the browser, so it is made after it and released before it.
        driver = std::make_unique<AlertDriver> (*browser);
        // The form's fields report their restored texts from the message
        // loop; let that happen before any test looks at the form.
        flushMessages (250);

        // Saves and renames go through to the library, counted.
        browser->patchSaver = [this] (const juce::ValueTree& form, const juce::String& folder, bool quick) {
            // Counted before the failure switch is looked at: a refused save leaves 0, a failed
            // write leaves 1.
            ++saves;
            // The short circuit keeps the manager out of a simulated failure, so nothing reaches
            // the disk or the library.
            return ! failWrites && manager().savePatch (form, folder, quick);
        };
        browser->patchRenamer = [this] (const juce::ValueTree& source, const juce::String& folder,
                                        const juce::String& oldPath) {
            // Same order as for saves: the attempt counts even when it is made to fail.
            ++renames;
            return ! failWrites && manager().renamePatchFile (source, folder, oldPath);
        };
    }

    void TearDown() override
    {
        // The driver refers to the browser and the browser to the fixture's manager, so they are
        // released in that order before the base class tears down.
        driver.reset();
        browser.reset();
        BrowserListFixture::TearDown();
    }

    /** Loads the patch as a click in the list does; the form follows. */
    void load (const juce::File& file)
    {
        // Goes through the library's selection and not through the manager, so the browser's own
        // reaction to a selection is part of what is tested.
        library().setSelected (file.getFullPathName(), true);
        flushMessages (10);
        // A fatal assertion in a helper leaves the helper only. The calling test carries on, so
        // later failures may be consequences of this one.
        ASSERT_EQ (manager().getCurrentPatchFile(), file);
    }

    // A reference to the tree the save menu itself uses, so a property set here is an edit of the
    // live form.
    juce::ValueTree& form() { return browser->getSaveMenu().formState; }

    // Changes the two properties that together identify a patch in the duplicate checks; other
    // properties, such as the author, stay as loaded.
    void setForm (const juce::String& name, const juce::String& collection)
    {
        form().setProperty (IDs::name, name, nullptr);
        form().setProperty (IDs::collection, collection, nullptr);
    }

    /** Every file under the user folder with its content. */
    juce::StringPairArray disk()
    {
        // Keyed by full path, so a file that moved shows up as a difference even when its content
        // is the same.
        juce::StringPairArray files;

        // The walk starts one level above the user folder and is recursive, so a file left beside
        // that folder is noticed too.
        for (const auto& f : userFolder.getParentDirectory().findChildFiles (juce::File::findFiles, true, "*"))
            files.set (f.getFullPathName(), f.loadFileAsString());

        return files;
    }

    // Reads the file itself, independent of what the library believes. A file without a metadata
    // child gives an empty string, as an invalid ValueTree returns a void value.
    juce::String collectionOnDisk (const juce::File& f)
    {
        return readPatchTree (f).getChildWithName (IDs::metadata)[IDs::collection].toString();
    }

    /** Answers the newest alert, then lets its effects happen. */
    void press (const juce::String& button)
    {
        // Fails with the button's text when the driver could not press it, which also catches an
        // alert that offers other buttons.
        ASSERT_TRUE (driver->press (button)) << button;
        flushMessages (10);
    }

    // For jobs that show a progress alert and close it when done. The loop has to run meanwhile,
    // since the closing happens on this thread; the limit keeps a stuck job from hanging the run.
    void waitForAlertsToClose() { ASSERT_TRUE (runMessagesUntil ([this] { return driver->getNumOpen() == 0; }, 20000)); }

    // The copy is of the handle only: a ValueTree shares its data, so reads through it show the
    // current properties.
    juce::ValueTree props() { return *manager().getProps(); }

    juce::File lead, pad, keys;
    std::unique_ptr<PatchBrowser> browser;
    std::unique_ptr<AlertDriver> driver;
    // Attempts, not successes; a test that needs successes counts onPatchSaved instead.
    int saves = 0, renames = 0;
    // Read at each write, so a test may switch it on after its setup has used the real writers.
    bool failWrites = false;
};

/** A library, form and view state snapshot, to show that nothing changed. */
struct Snapshot
{
    // The form and the view state are copied in depth, because a plain ValueTree handle shares its
    // data and would later be compared with itself. The files come in as an argument, since the
    // fixture's disk() is protected.
    explicit Snapshot (PatchBrowserFlows& t, PatchBrowser& b, juce::StringPairArray files)
        : library (b.getLibrary().getCacheTree()),
          form (b.getSaveMenu().formState.createCopy()),
          view (b.getGuiProperties()->createCopy()),
          disk (std::move (files))
    {
        juce::ignoreUnused (t);
    }

    // The caller passes a fresh disk() reading. The four parts are checked separately, so a
    // failure names the part that changed.
    void expectSame (PatchBrowser& b, const juce::StringPairArray& files) const
    {
        EXPECT_TRUE (library.isEquivalentTo (b.getLibrary().getCacheTree())) << "library changed";
        EXPECT_TRUE (form.isEquivalentTo (b.getSaveMenu().formState)) << "form changed";
        EXPECT_TRUE (view.isEquivalentTo (*b.getGuiProperties())) << "view state changed";
        EXPECT_EQ (disk, files) << "files changed";
    }

    juce::ValueTree library, form, view;
    juce::StringPairArray disk;
};
} // namespace

//==============================================================================
TEST_F (PatchBrowserFlows, QuickSaveTexts)
{
    const auto ctrl = Texts::modifierKeyName;

    // "Lead" of "User" stays loaded for all rows and only the form differs, so the form's match
    // with the loaded patch decides the text. An empty name appears in the message as a single
    // space between the quotes.
    const struct
    {
        const char* action;
        juce::String name, collection;
        juce::String title, message;
        juce::StringArray buttons;
    } rows[] = {
        { "the loaded patch as it is", "Lead", "User", Texts::warning, Texts::quickSaveQuestion,
          { "OK", "OK & Hide", "Cancel" } },
        { "another patch's name and collection", "Pad", "Strings", Texts::warning,
          "A patch with name 'Pad' already exists in the Collection 'Strings'.\nPlease choose another name",
          { "Close" } },
        { "another name typed", "Other", "User", Texts::warning,
          "Could not overwrite file.\nThe current patch 'Lead' does not match 'Other'\nIf you want to create a new "
          "patch, press Save without the "
              + ctrl + " key.",
          { "Close" } },
        { "an empty name field", "", "User", Texts::warning,
          "Could not overwrite file.\nThe current patch 'Lead' does not match ' '\nIf you want to create a new "
          "patch, press Save without the Ctrl key.",
          { "Close" } },
    };

    load (lead);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        setForm (row.name, row.collection);
        // Taken after setForm, so the typed name and collection belong to the state that has to
        // survive the refusal.
        const Snapshot before (*this, *browser, disk());

        browser->doQuickSave();
        expectAlert (*driver, row.title, row.message, row.buttons);

        // The refusing button is the last one: of the three on the question, size 3 gives index 2,
        // and of a single "Close", size 1 gives index 0.
        press (row.buttons[row.buttons.size() - 1]); // "Close", or "Cancel" on the question
        EXPECT_EQ (driver->getNumOpen(), 0);
        // The writer was not even reached, which is stronger than finding the files unchanged.
        EXPECT_EQ (saves, 0);
        before.expectSame (*browser, disk());
    }
}

TEST_F (PatchBrowserFlows, QuickSaveWithoutAFileRunsTheSaveAsChecks)
{
    // No patch loaded yet, then a loaded patch whose file was deleted.
    browser->getSaveMenu().saveDirectory = {};
    // With no file to overwrite, the quick save takes the save-as path, where the empty folder is
    // refused.
    browser->doQuickSave();
    expectAlert (*driver, Texts::warning, Texts::invalidSaveLocation, { "Close" });
    press ("Close");

    load (pad);
    // The manager still has the pad as its current patch, but there is no file left to overwrite.
    ASSERT_TRUE (pad.deleteFile());
    browser->getSaveMenu().saveDirectory = userFolder.getFullPathName();
    // A name and collection already taken by another patch, so the flow ends in an alert. A free
    // pair would go on to open a chooser, and none is replaced in this test.
    setForm ("Lead", "User");

    browser->doQuickSave();
    expectAlert (*driver, Texts::warning,
                 "A patch with name 'Lead' already exists in the Collection 'User'.\nPlease choose another name",
                 { "Close" });
    press ("Close");
    EXPECT_EQ (saves, 0);
}

TEST_F (PatchBrowserFlows, QuickSaveOverwritesTheLoadedPatchAndOkAndHideIsNotAskedAgain)
{
    load (lead);
    int saved = 0;
    // Called for a save that succeeded, so it is compared with the attempts at the end.
    browser->onPatchSaved = [&saved] { ++saved; };
    // Name and collection still match the loaded patch, so the quick save gets as far as its
    // question.
    form().setProperty (IDs::author, "Ann", nullptr);

    browser->doQuickSave();
    press ("OK");
    EXPECT_EQ (saved, 1);
    // File and library are checked separately, because the save has to update both.
    EXPECT_EQ (readPatchTree (lead).getChildWithName (IDs::metadata)[IDs::author].toString(), "Ann");
    EXPECT_EQ (library().findEntry (lead.getFullPathName())[IDs::author].toString(), "Ann");
    // A plain "OK" leaves the question switched on for next time; only "OK & Hide" below turns
    // this state off.
    EXPECT_TRUE ((bool) props().getChildWithName (IDs::qsConfirmationState)[IDs::state]);

    browser->doQuickSave();
    press ("OK & Hide");
    EXPECT_EQ (saved, 2);
    EXPECT_FALSE ((bool) props().getChildWithName (IDs::qsConfirmationState)[IDs::state]);

    // No button is pressed here: with the question hidden, the call saves at once.
    browser->doQuickSave();
    EXPECT_EQ (driver->getNumOpen(), 0) << "not asked again";
    EXPECT_EQ (saved, 3);
    // Three attempts and three successes, so no call wrote twice.
    EXPECT_EQ (saves, 3);
}

TEST_F (PatchBrowserFlows, AFailedQuickSaveChangesNothing)
{
    load (lead);
    form().setProperty (IDs::author, "Ann", nullptr);
    // Switched on after loading, so that only the save under test is affected.
    failWrites = true;
    int saved = 0;
    browser->onPatchSaved = [&saved] { ++saved; };
    // Includes the edited author, so the user's unsaved edit has to survive the failed write.
    const Snapshot before (*this, *browser, disk());

    browser->doQuickSave();
    press ("OK");
    expectAlert (*driver, Texts::error, "Could not save the patch file. Nothing was changed.", { "Close" });
    press ("Close");

    // One attempt and no success report: the failure came from the write and not from an earlier
    // check.
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (saved, 0);
    before.expectSame (*browser, disk());
}

TEST_F (PatchBrowserFlows, APatchNamedWithALeadingTildeIsListedLoadedAndSavedInItsFolder)
{
    const auto tilde = addPatch ("~Lead", "User");
    ASSERT_EQ (tilde.getParentDirectory(), userFolder);
    ASSERT_TRUE (tilde.existsAsFile());
    // Outside Windows, juce::File takes a path starting with a tilde for an absolute one, so a
    // plain getChildFile ("~Lead.xml") would leave the folder it was called on. This is where such
    // a file could turn up, and it is built with childNamed for the same reason.
    const auto stray = brenvo::platform::childNamed (juce::File::getCurrentWorkingDirectory(), "~Lead.xml");

    // Listed with the whole library, and found by its own name.
    auto& panel = browser->getPatchLibrary();
    // Types a search, waits until the panel has taken it over and returns the listed names in one
    // string, so order and number are compared at once.
    const auto listedAfterSearch = [&panel] (const juce::String& text) {
        panel.getSearchBar().setText (text, true);
        // The panel takes the text over later than the search bar, so reading the list right away
        // could show the previous result.
        runMessagesUntil ([&] { return panel.getSearchText() == text; });
        juce::StringArray names;
        for (const auto& item : panel.getPatchList().listTree)
            names.add (item[IDs::listData].toString());
        // Sorted with case counting, by character code, which puts the tilde after the letters:
        // "~Lead" comes last.
        names.sort (false);
        return names.joinIntoString ("|");
    };
    // A lone tilde does not filter, so all four patches are listed. In "~~Lead" the second tilde
    // belongs to the name, which leaves one match.
    EXPECT_EQ (listedAfterSearch ("~"), "Keys|Lead|Pad|~Lead");
    EXPECT_EQ (listedAfterSearch ("~~Lead"), "~Lead");

    load (tilde);
    // The tilde has to come through unchanged: the quick save compares the form's name with the
    // loaded patch's.
    EXPECT_EQ (manager().getCurrentPatchName(), "~Lead");
    EXPECT_EQ (form()[IDs::name].toString(), "~Lead");

    // The quick save writes its own file, nowhere else.
    form().setProperty (IDs::author, "Ann", nullptr);
    browser->doQuickSave();
    expectAlert (*driver, Texts::warning, Texts::quickSaveQuestion, { "OK", "OK & Hide", "Cancel" });
    press ("OK");
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (readPatchTree (tilde).getChildWithName (IDs::metadata)[IDs::author].toString(), "Ann");
    // The right file being written does not rule out a second one, so the working folder is
    // checked as well.
    EXPECT_FALSE (stray.exists());
}

TEST_F (PatchBrowserFlows, QuickSaveNeverReplacesAnotherPatchsFile)
{
    // "Lead" of the collection "Copies" lives in "Lead Copy.xml"; its name
    // would give "Lead.xml", which is the other collection's patch.
    auto copy = makePatchTree ("Lead", "Copies");
    // The file name differs from the patch name, which a save from the browser does not produce,
    // so the file is written by hand and then scanned.
    const auto copyFile = userFolder.getChildFile ("Lead Copy.xml");
    writePatchTree (copy, copyFile);
    rescan();
    load (copyFile);
    // Kept as text, so any rewrite that alters the file shows, even one that leaves its name and
    // collection alone.
    const auto leadBefore = lead.loadFileAsString();

    // Loading has already filled the form with "Lead" and "Copies". That pair matches the loaded
    // patch, so the name check passes and the check on the target file has to stop the save.
    browser->doQuickSave();
    expectAlert (*driver, Texts::warning,
                 "A patch file named 'Lead.xml' already exists in this folder.\nPlease choose another name",
                 { "Close" });
    press ("Close");

    EXPECT_EQ (saves, 0);
    EXPECT_EQ (lead.loadFileAsString(), leadBefore);
    EXPECT_TRUE (copyFile.existsAsFile());
}

//==============================================================================
TEST_F (PatchBrowserFlows, SaveAsChecksInOrder)
{
    // In place before the first doSaveAs, because the last row gets as far as launching a chooser.
    RecordedChoosers choosers;
    load (lead);
    const auto missing = userFolder.getChildFile ("missing").getFullPathName();
    const auto here = userFolder.getFullPathName();

    // Each row but the last spoils one thing and leaves the rest valid, so its message can be
    // traced to one check. The last row is valid throughout and reaches the chooser.
    const struct
    {
        const char* action;
        juce::String folder, name, collection;
        juce::String message; // empty: no alert, the chooser opens
    } rows[] = {
        { "no save folder", "", "New", "User", Texts::invalidSaveLocation },
        { "a missing save folder", missing, "New", "User", Texts::invalidSaveLocation },
        { "a question mark", here, "Foo?", "User", Texts::invalidPatchName },
        { "a slash", here, "a/b", "User", Texts::invalidPatchName },
        { "a leading dot", here, ".x", "User", Texts::invalidPatchName },
        { "another patch's name and collection", here, "Pad", "Strings",
          "A patch with name 'Pad' already exists in the Collection 'Strings'.\nPlease choose another name" },
        { "the loaded patch's name and collection", here, "Lead", "User",
          "This patch already exists. To overwrite a patch, please Ctrl-click on the save button/icon to Quick Save" },
        { "a new name", here, "New", "User", {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        browser->getSaveMenu().saveDirectory = row.folder;
        setForm (row.name, row.collection);
        // Requests would otherwise pile up over the rows, and the size checks below count one row
        // alone.
        choosers.requests.clear();

        browser->doSaveAs();

        if (row.message.isEmpty())
        {
            EXPECT_EQ (driver->getNumOpen(), 0);
            // Fatal on purpose: front() on an empty vector is undefined.
            ASSERT_EQ (choosers.requests.size(), 1u);
            const auto& request = choosers.requests.front();
            EXPECT_EQ (request.title, "Save Patch");
            // The suggested file has no extension; the pattern goes to the chooser separately.
            // This is why the handler has to cope with a chosen file that lacks ".xml".
            EXPECT_EQ (request.initialFile, userFolder.getChildFile ("New"));
            EXPECT_EQ (request.filePattern, "*.xml");
            // The flags are a bit mask, so each one is tested by itself and others may be set as
            // well.
            EXPECT_NE (request.flags & juce::FileBrowserComponent::saveMode, 0);
            EXPECT_NE (request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
        }
        else
        {
            expectAlert (*driver, Texts::warning, row.message, { "Close" });
            press ("Close");
            EXPECT_TRUE (choosers.requests.empty());
        }
    }

    // Opening the chooser writes nothing; a save starts when a file comes back from it.
    EXPECT_EQ (saves, 0);
}

TEST_F (PatchBrowserFlows, SaveAsTexts)
{
    // Its collection differs from the form's, so name and collection are free and only the file
    // name is in the way.
    const auto existing = writeFixturePatch (userFolder, "Foo", "Elsewhere");
    rescan();
    load (lead);
    browser->getSaveMenu().saveDirectory = userFolder.getFullPathName();

    // The patch name comes from the chosen file and the collection from the form. "Foo.txt"
    // therefore becomes "Foo.xml", which exists, and "Lead.xml" with the form's "User" is the
    // loaded patch itself, although the form says "Draft".
    const struct
    {
        const char* action;
        juce::File chosen;
        juce::String title, message;
        juce::StringArray buttons;
        juce::String press;
    } rows[] = {
        { "typed Foo beside Foo.xml", userFolder.getChildFile ("Foo"), Texts::warning,
          "A patch file named 'Foo.xml' already exists in this folder.\nDo you want to replace it?", { "Yes", "No" },
          "No" },
        { "typed Foo.txt beside Foo.xml", userFolder.getChildFile ("Foo.txt"), Texts::warning,
          "A patch file named 'Foo.xml' already exists in this folder.\nDo you want to replace it?", { "Yes", "No" },
          "No" },
        { "typed Foo?", userFolder.getChildFile ("Foo?.xml"), Texts::warning, Texts::invalidPatchName, { "Close" },
          "Close" },
        { "typed another patch's name", userFolder.getChildFile ("Lead.xml"), Texts::warning,
          "This patch already exists. To overwrite a patch, please Ctrl-click on the save button/icon to Quick Save",
          { "Close" }, "Close" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        setForm ("Draft", "User");
        // The form still says "Draft" here, so a refusal that had already copied the typed name
        // into it would be caught.
        const Snapshot before (*this, *browser, disk());

        browser->onSaveAsFileChosen (row.chosen);
        expectAlert (*driver, row.title, row.message, row.buttons);
        press (row.press);

        EXPECT_EQ (driver->getNumOpen(), 0);
        EXPECT_EQ (saves, 0);
        before.expectSame (*browser, disk());
    }

    // Both replacement questions were answered with "No", so the file keeps its patch.
    EXPECT_EQ (collectionOnDisk (existing), "Elsewhere");
}

TEST_F (PatchBrowserFlows, SaveAsUnderATypedNameRenamesTheFormAndReplacesOnlyWhenAsked)
{
    const auto existing = writeFixturePatch (userFolder, "Foo", "Elsewhere");
    rescan();
    load (lead);
    browser->getSaveMenu().saveDirectory = userFolder.getFullPathName();
    // Opened first, so that the check below can show a successful save closes it.
    browser->showSaveMenu();

    // A name other than the form's, with the extension: saved under it.
    setForm ("Draft", "User");
    browser->onSaveAsFileChosen (userFolder.getChildFile ("Typed.xml"));
    // The chosen name carries its extension and no such file exists, so there is nothing to ask.
    EXPECT_EQ (driver->getNumOpen(), 0);
    const auto typed = userFolder.getChildFile ("Typed.xml");
    ASSERT_TRUE (typed.existsAsFile());
    EXPECT_EQ (readPatchTree (typed).getChildWithName (IDs::metadata)[IDs::name].toString(), "Typed");
    // The file's name wins over "Draft", in the form as well as in the file.
    EXPECT_EQ (form()[IDs::name].toString(), "Typed");
    EXPECT_TRUE (library().findEntry (typed.getFullPathName()).isValid());
    EXPECT_EQ (manager().getCurrentPatchFile(), typed);
    EXPECT_FALSE (browser->isSaveMenuVisible());

    // "Foo" beside "Foo.xml": replaced after "Yes".
    setForm ("Draft", "User");
    // Resolves to "Foo.xml", which belongs to another collection, so the save waits for the
    // answer.
    browser->onSaveAsFileChosen (userFolder.getChildFile ("Foo"));
    press ("Yes");
    // The replaced file now has the collection from the form, on disk and in its library entry.
    EXPECT_EQ (collectionOnDisk (existing), "User");
    EXPECT_EQ (library().findEntry (existing.getFullPathName())[IDs::collection].toString(), "User");

    // A cancelled chooser changes nothing.
    const Snapshot before (*this, *browser, disk());
    // juce::FileChooser reports a cancel as an empty File.
    browser->onSaveAsFileChosen ({});
    EXPECT_EQ (driver->getNumOpen(), 0);
    before.expectSame (*browser, disk());
}

// A save-as that replaces a file, whichever collection it belonged to and
// whoever asked about the replacement (the chooser, or the browser for a
// typed name), sends the old file to the trash, puts the new one in its
// place and says so in the header.
TEST_F (PatchBrowserFlows, SaveAsReplacingAFileTrashesTheOldOneAndTheHeaderSaysSo)
{
    // Follows the same state and manager as the browser, so its text shows what the flows
    // announce.
    brenvo::gui::Parameter_Display header (processor->state(), &manager());
    // The trashed files are looked up in this subfolder; a difference in its listing shows what
    // one save has added.
    const auto trash = brenvo::platform::trashFolder().getChildFile ("files");

    // "Foo.xml" of the same collection holds a patch renamed outside the
    // browser, so no other patch has the name the chooser gives.
    auto renamedOutside = makePatchTree ("Old Foo", "User");
    const auto sameCollectionFile = userFolder.getChildFile ("Foo.xml");
    writePatchTree (renamedOutside, sameCollectionFile);
    const auto otherCollectionFile = writeFixturePatch (userFolder, "Bar", "Elsewhere");
    rescan();

    // The rows build on each other: the first moves "Lead" to the collection "Moved", and the
    // second loads that same file again. A chosen file with ".xml" was visible to the chooser,
    // which then asks itself. For "Bar" the chooser sees no such file, so the browser has to ask
    // about "Bar.xml".
    const struct
    {
        const char* action;
        juce::File loaded, chosen;
        juce::String formName, formCollection;
        bool browserAsks; // the chooser asked already when it offered the file itself
    } rows[] = {
        { "the loaded patch's own file, saved into another collection", lead, lead, "Lead", "Moved", false },
        { "another collection's patch, by a typed name", lead, userFolder.getChildFile ("Bar"), "Draft", "User", true },
        { "a file of the same collection, chosen in the chooser", pad, sameCollectionFile, "Draft", "User", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        load (row.loaded);
        browser->getSaveMenu().saveDirectory = userFolder.getFullPathName();
        setForm (row.formName, row.formCollection);
        // Follows the rule under test: the typed "Bar" ends up as "Bar.xml", and "Lead.xml" stays
        // as it is.
        const auto target = userFolder.getChildFile (row.chosen.getFileNameWithoutExtension() + ".xml");
        // Read before the save, since afterwards this path holds the new version.
        const auto oldVersion = target.loadFileAsString();
        // Earlier rows leave files in the trash, so only additions since this point count.
        const auto trashedBefore = trash.findChildFiles (juce::File::findFiles, false);

        browser->onSaveAsFileChosen (row.chosen);

        if (row.browserAsks)
            press ("Yes");

        EXPECT_EQ (driver->getNumOpen(), 0);

        // The old version went to the trash, exactly once.
        juce::StringArray trashedNow;
        // Compared by content, so it does not matter what name a file gets in the trash. A list of
        // one entry also rules out trashing it twice.
        for (const auto& f : trash.findChildFiles (juce::File::findFiles, false))
            if (! trashedBefore.contains (f))
                trashedNow.add (f.loadFileAsString());
        EXPECT_EQ (trashedNow, juce::StringArray (oldVersion));

        // The new one is in place, listed once and loaded.
        const auto metadata = readPatchTree (target).getChildWithName (IDs::metadata);
        // The name comes from the target file and the collection from the form: for "Bar" that
        // means "Bar" in "User", not "Draft".
        EXPECT_EQ (metadata[IDs::name].toString(), target.getFileNameWithoutExtension());
        EXPECT_EQ (metadata[IDs::collection].toString(), row.formCollection);
        // Counted by path, because findEntry would still succeed if the replacement had left a
        // second entry for the same file.
        int entries = 0;
        for (const auto& entry : library().library)
            entries += entry[IDs::path].toString() == target.getFullPathName() ? 1 : 0;
        EXPECT_EQ (entries, 1);
        EXPECT_EQ (manager().getCurrentPatchFile(), target);
        EXPECT_EQ (header.getText(), "Patch Replaced");
    }

    EXPECT_EQ (collectionOnDisk (otherCollectionFile), "User");

    // A quick save is still a quick save, and a new file is just the patch.
    load (pad);
    // The pad's own file was not replaced by any row, so its name and collection still match and
    // the quick save reaches its question.
    setForm ("Pad", "Strings");
    browser->doQuickSave();
    press ("OK");
    EXPECT_EQ (header.getText(), "Patch Quick Saved");

    setForm ("Brand New", "User");
    browser->onSaveAsFileChosen (userFolder.getChildFile ("Brand New.xml"));
    // Nothing was replaced, so the header shows the patch name instead of a notice.
    EXPECT_EQ (header.getText(), "Brand New");
}

// Uses its own harness instead of the fixture, since the fixture would already have written
// patches and hidden what an empty home does.
TEST (PatchBrowserFreshHome, TheFirstSaveAsOfANewUserFindsItsFolder)
{
    // A home with nothing in it: no documents folder, no user patch folder.
    ProcessorHarness harness;
    const auto userFolder = brenvo::platform::userPatchesFolder();
    // Fatal before anything is saved: the test must not go on if the folder lies outside the
    // harness's own documents folder.
    ASSERT_TRUE (userFolder.isAChildOf (harness.folders().documents()));
    EXPECT_TRUE (userFolder.isDirectory()) << "made at start";

    RecordedChoosers choosers;
    PatchBrowser browser (harness.processor().getPatchManager(), 4);
    // Declared after the browser, so it is destroyed first when the test ends.
    AlertDriver driver (browser);
    flushMessages (50);
    // No test code sets the save folder here, so the browser has to find it by itself.
    EXPECT_EQ (browser.getSaveMenu().saveDirectory, userFolder.getFullPathName());

    browser.getSaveMenu().formState.setProperty (IDs::name, "First Sound", nullptr);
    browser.getSaveMenu().formState.setProperty (IDs::collection, "Mine", nullptr);
    browser.doSaveAs();
    EXPECT_EQ (driver.getNumOpen(), 0) << driver.getMessages().joinIntoString ("|");
    ASSERT_EQ (choosers.requests.size(), 1u);

    // The user takes the file the chooser offers.
    browser.onSaveAsFileChosen (choosers.requests.front().initialFile.withFileExtension ("xml"));
    const auto saved = userFolder.getChildFile ("First Sound.xml");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (readPatchTree (saved).getChildWithName (IDs::metadata)[IDs::collection].toString(), "Mine");
    EXPECT_TRUE (harness.processor().getPatchManager().getLibrary().findEntry (saved.getFullPathName()).isValid());
}

TEST_F (PatchBrowserFlows, AFailedSaveAsKeepsTheFormAndTheSaveFolder)
{
    load (lead);
    // Under the fixture's root but not among the folders the library scans.
    const auto elsewhere = folders->root().getChildFile ("Elsewhere");
    elsewhere.createDirectory();
    browser->getSaveMenu().saveDirectory = userFolder.getFullPathName();
    setForm ("Draft", "User");
    failWrites = true;
    const Snapshot before (*this, *browser, disk());

    browser->onSaveAsFileChosen (elsewhere.getChildFile ("Typed.xml"));
    expectAlert (*driver, Texts::error, Texts::saveFailed, { "Close" });
    press ("Close");

    // The save folder is a member of the menu and not part of formState, so the snapshot of the
    // form does not cover it.
    EXPECT_EQ (browser->getSaveMenu().saveDirectory, userFolder.getFullPathName());
    EXPECT_FALSE (elsewhere.getChildFile ("Typed.xml").exists());
    // The form still says "Draft": the typed name must not be taken over unless the write
    // succeeds.
    before.expectSame (*browser, disk());
}

TEST_F (PatchBrowserFlows, SavingOutsideTheFoldersAsksToAddTheFolderAndRescans)
{
    load (lead);
    const auto elsewhere = folders->root().getChildFile ("Elsewhere");
    elsewhere.createDirectory();
    setForm ("Draft", "User");
    browser->getSaveMenu().saveDirectory = userFolder.getFullPathName();

    browser->onSaveAsFileChosen (elsewhere.getChildFile ("Outside.xml"));
    expectAlert (*driver, Texts::warning,
                 "Could not find the directory for your newly saved patch. Would you like to add this directory "
                 "now?\n This process will rescan all patches.",
                 { "Yes", "No" });
    // The patch is already written while the question is open. The answer decides about the
    // folder, not about the file.
    EXPECT_TRUE (elsewhere.getChildFile ("Outside.xml").existsAsFile());
    EXPECT_EQ (browser->getSaveMenu().saveDirectory, elsewhere.getFullPathName());

    // Adds the folder and starts a rescan with its own alert, which closes without a button.
    press ("Yes");
    waitForAlertsToClose();
    EXPECT_TRUE (manager().getDirectories().contains (elsewhere));
    EXPECT_TRUE (library().findEntry (elsewhere.getChildFile ("Outside.xml").getFullPathName()).isValid());

    // Inside a folder of the list, nothing is asked.
    setForm ("Second", "User");
    // The same folder as before, now on the list, so the silence shows that the answer was kept.
    browser->onSaveAsFileChosen (elsewhere.getChildFile ("Second.xml"));
    EXPECT_EQ (driver->getNumOpen(), 0);
}

//==============================================================================
TEST_F (PatchBrowserFlows, PatchRenameTable)
{
    // Shares the pad's collection but lives in a subfolder, so renaming the pad to "Bass" clashes
    // on name and collection with no file in the way.
    const auto nested = writeFixturePatch (userFolder.getChildFile ("sub"), "Bass", "Strings");
    rescan();
    load (lead);

    const auto invalid = Texts::invalidPatchName;

    // All rows rename the pad, which is in "Strings". "Keys" is in "Other", so that pair is free
    // and the existing "Keys.xml" in the same folder stops the rename. "Pad" is its present name
    // and ends silently.
    const struct
    {
        const char* typed;
        juce::String title, message; // empty: no alert
    } rows[] = {
        { "../x", Texts::warning, invalid },
        { "a/b", Texts::warning, invalid },
        { "", Texts::warning, invalid },
        { "  ", Texts::warning, invalid },
        { ".hidden", Texts::warning, invalid },
        { "Bass", Texts::warning,
          "A patch with name 'Bass' already exists in the Collection 'Strings'.\nPlease choose another name" },
        { "Keys", Texts::warning,
          "A patch file named 'Keys.xml' already exists in this folder.\nPlease choose another name" },
        { "Pad", {}, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        const Snapshot before (*this, *browser, disk());

        browser->getPatchLibrary().getPatchList().renamePatch (pad.getFullPathName(), row.typed);

        if (row.message.isEmpty())
        {
            EXPECT_EQ (driver->getNumOpen(), 0);
        }
        else
        {
            expectAlert (*driver, row.title, row.message, { "Close" });
            press ("Close");
        }

        // Also holds for the unchanged name: it is not treated as a rename onto itself.
        EXPECT_EQ (renames, 0);
        before.expectSame (*browser, disk());
    }

    EXPECT_TRUE (nested.existsAsFile());
    EXPECT_EQ (collectionOnDisk (keys), "Other");
}

TEST_F (PatchBrowserFlows, ARenameMovesFileEntryListsAndSelectionAndLoadsThePatch)
{
    load (lead);
    browser->getPatchLibrary().getCollectionList().selectRow (0);
    flushMessages (10);

    // Program changes 3 and 8 play the pad, 5 the lead.
    auto slots = manager().getProps()->getChildWithName (IDs::progChangeSlots);
    // The children count from 0 and the program changes from 1, so 3, 8 and 5 are children 2, 7
    // and 4.
    for (const auto& [slot, file] : { std::pair (2, pad), std::pair (7, pad), std::pair (4, lead) })
    {
        slots.getChild (slot).setProperty (IDs::path, file.getFullPathName(), nullptr);
        slots.getChild (slot).setProperty (IDs::assignedPatch, file.getFileNameWithoutExtension(), nullptr);
    }

    // The lead is loaded, not the pad, so the rename also has to change which patch is current.
    browser->getPatchLibrary().getPatchList().renamePatch (pad.getFullPathName(), "Soft Pad");
    EXPECT_EQ (driver->getNumOpen(), 0);

    const auto renamed = userFolder.getChildFile ("Soft Pad.xml");
    EXPECT_FALSE (pad.exists());
    ASSERT_TRUE (renamed.existsAsFile());
    EXPECT_EQ (readPatchTree (renamed).getChildWithName (IDs::metadata)[IDs::name].toString(), "Soft Pad");

    const auto entry = library().findEntry (renamed.getFullPathName());
    EXPECT_EQ (entry[IDs::name].toString(), "Soft Pad");
    EXPECT_EQ (entry[IDs::collection].toString(), "Strings");
    // The old path must be gone, otherwise the library would hold an entry for a file that no
    // longer exists.
    EXPECT_FALSE (library().findEntry (pad.getFullPathName()).isValid());
    EXPECT_EQ (manager().getCurrentPatchFile(), renamed);

    auto& list = browser->getPatchLibrary().getPatchList();
    EXPECT_TRUE (list.listTree.getChildWithProperty (IDs::path, renamed.getFullPathName()).isValid());
    // The selection is checked by path, since row numbers can shift when the list is sorted by
    // name.
    EXPECT_EQ (brenvo::ksv::PatchLibrary_List::getItemPath (list.getFirstSelectedItem()), renamed.getFullPathName());

    // The slots that held the pad follow it; the lead's stays.
    for (const int slot : { 2, 7 })
    {
        EXPECT_EQ (slots.getChild (slot)[IDs::path].toString(), renamed.getFullPathName()) << slot;
        EXPECT_EQ (slots.getChild (slot)[IDs::assignedPatch].toString(), "Soft Pad") << slot;
    }
    // The lead's slot shows that slots are matched by path and not rewritten wholesale.
    EXPECT_EQ (slots.getChild (4)[IDs::path].toString(), lead.getFullPathName());

    // The cache says the same after a reload.
    library().loadCache();
    EXPECT_TRUE (library().findEntry (renamed.getFullPathName()).isValid());
}

TEST_F (PatchBrowserFlows, AFailingRenameChangesNothing)
{
    load (lead);
    failWrites = true;
    const Snapshot before (*this, *browser, disk());

    browser->getPatchLibrary().getPatchList().renamePatch (pad.getFullPathName(), "Soft Pad");
    expectAlert (*driver, Texts::error, "Could not rename the patch file. The patch was not changed.", { "Close" });
    press ("Close");

    // The checks passed and the rename hook was called once, so the alert comes from the failed
    // write.
    EXPECT_EQ (renames, 1);
    // A successful rename loads the renamed patch; a failed one must leave the earlier patch
    // loaded.
    EXPECT_EQ (manager().getCurrentPatchFile(), lead);
    before.expectSame (*browser, disk());
}

TEST_F (PatchBrowserFlows, ACaseOnlyRenameWorksWhereCaseCounts)
{
    // The target differs in case alone. Where case counts, "PAD.xml" does not exist yet, so the
    // file check lets it through.
    browser->getPatchLibrary().getPatchList().renamePatch (pad.getFullPathName(), "PAD");
    const auto renamed = userFolder.getChildFile ("PAD.xml");

    EXPECT_EQ (driver->getNumOpen(), 0);
    EXPECT_TRUE (renamed.existsAsFile());
    // On a file system that ignores case this lookup would find the renamed file, so the check
    // holds only where case counts.
    EXPECT_FALSE (userFolder.getChildFile ("Pad.xml").exists());
    EXPECT_EQ (library().findEntry (renamed.getFullPathName())[IDs::name].toString(), "PAD");
}

//==============================================================================
TEST_F (PatchBrowserFlows, CollectionRenameTexts)
{
    writeFixturePatch (userFolder, "Lead Two", "Strings");
    // In another folder, because "Pad.xml" already exists beside the others. "Strings" now holds
    // "Pad" and "Lead Two" and "Clash" holds "Pad", so "Pad" is the one clashing name.
    writeFixturePatch (userFolder.getChildFile ("more"), "Pad", "Clash");
    rescan();
    const juce::String invalidName ("Invalid tag name. Please do not use commas or exclusively whitespace characters");

    // "User" holds "Lead" and "Other" holds "Keys", so those two could merge and the browser asks.
    // With a clash there is no choice to offer, only the names, each followed by a comma and a
    // space.
    const struct
    {
        const char* action;
        juce::String newName, oldName;
        juce::String title, message;
        juce::StringArray buttons;
        juce::String press;
    } rows[] = {
        { "an empty name", "", "User", Texts::warning, invalidName, { "Close" }, "Close" },
        { "a blank name", "   ", "User", Texts::warning, invalidName, { "Close" }, "Close" },
        { "a comma", "Dark, Pads", "User", Texts::warning, invalidName, { "Close" }, "Close" },
        { "an existing collection without clashes", "Other", "User", Texts::warning,
          "A collection named 'Other' already exists.\nRenaming will merge both collections. Do you want to continue?",
          { "Yes", "No" }, "No" },
        { "an existing collection with clashes", "Clash", "Strings", Texts::warning,
          "Both collections hold patches with the same name:\nPad, \nPlease rename these patches first.", { "Close" },
          "Close" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        const Snapshot before (*this, *browser, disk());

        browser->renameCollection (row.newName, row.oldName);
        expectAlert (*driver, row.title, row.message, row.buttons);
        press (row.press);

        EXPECT_EQ (driver->getNumOpen(), 0);
        before.expectSame (*browser, disk());
    }

    // The same name does nothing at all.
    const Snapshot before (*this, *browser, disk());
    browser->renameCollection ("User", "User");
    EXPECT_EQ (driver->getNumOpen(), 0);
    before.expectSame (*browser, disk());
}

TEST_F (PatchBrowserFlows, ANewCollectionNameRewritesEveryFileAndEntryOnTheMessageThread)
{
    // A second file in a subfolder shows that the rename goes by collection and not by folder.
    const auto second = writeFixturePatch (userFolder.getChildFile ("deep"), "Lead Two", "User");
    rescan();
    load (lead);

    // Set up before the rename starts, so that it sees the first change to the library tree.
    TreeChangeThreads changes (library().library);
    browser->renameCollection ("Fresh", "User");
    // Read before any message is pumped: the progress alert is up as soon as the call returns.
    EXPECT_EQ (newestAlert (*driver).title, "RENAMING...");
    waitForAlertsToClose();

    for (const auto& f : { lead, second })
    {
        EXPECT_EQ (collectionOnDisk (f), "Fresh");
        EXPECT_EQ (library().findEntry (f.getFullPathName())[IDs::collection].toString(), "Fresh");
    }

    EXPECT_EQ (collectionOnDisk (pad), "Strings");
    // Without at least one recorded change, the thread check below would say nothing about the
    // rename.
    EXPECT_GT (changes.getNumChanges(), 0);
    // This test runs the message loop itself, so its own thread is the message thread.
    EXPECT_EQ (changes.getThreads(), std::set<std::thread::id> { std::this_thread::get_id() })
        << "no worker changes the library tree";

    // The collection list selects the new name; the cache holds it.
    auto& collections = browser->getPatchLibrary().getCollectionList();
    const auto freshRow = collections.listTree.indexOf (collections.findItemWithText ("Fresh"));
    // indexOf gives -1 for an item that is not in the list, and asking for that row would be
    // pointless.
    ASSERT_GE (freshRow, 0);
    EXPECT_TRUE (collections.isRowSelected (freshRow));
    EXPECT_FALSE (collections.findItemWithText ("User").isValid());
    // Reads the saved cache back, so the check after it does not rely on what was in memory.
    library().loadCache();
    EXPECT_EQ (library().findEntry (lead.getFullPathName())[IDs::collection].toString(), "Fresh");
}

TEST_F (PatchBrowserFlows, MergingIntoAnExistingCollectionAfterYes)
{
    browser->renameCollection ("Other", "User");
    // "Lead" and "Keys" do not clash, so the merge is offered and begins with this answer.
    press ("Yes");
    waitForAlertsToClose();

    EXPECT_EQ (collectionOnDisk (lead), "Other");
    EXPECT_EQ (library().findEntry (lead.getFullPathName())[IDs::collection].toString(), "Other");
    EXPECT_EQ (library().findEntry (keys.getFullPathName())[IDs::collection].toString(), "Other");
}

TEST_F (PatchBrowserFlows, AFileThatCannotBeRewrittenKeepsItsCollectionAndIsReported)
{
    const auto second = writeFixturePatch (userFolder, "Lead Two", "User");
    rescan();
    // Refuses one path and rewrites the rest. The path is captured by value, so the function does
    // not depend on a local while the browser keeps it.
    browser->collectionRewriter = [this, refused = second.getFullPathName()] (const juce::ValueTree& entry,
                                                                             const juce::String& folder) {
        return entry[IDs::path].toString() != refused && manager().updatePatchCollection (entry, folder);
    };

    browser->renameCollection ("Fresh", "User");
    // Waits for the error title instead of for the alerts to close, since the report stays open
    // until it is answered.
    ASSERT_TRUE (runMessagesUntil ([this] { return newestAlert (*driver).title == Texts::error; }, 20000));
    expectAlert (*driver, Texts::error,
                 "1 patch files could not be rewritten. These patches stay in the collection 'User'.", { "Close" });
    press ("Close");

    // One refused file does not undo the others: each patch's library entry agrees with its own
    // file.
    EXPECT_EQ (collectionOnDisk (lead), "Fresh");
    EXPECT_EQ (library().findEntry (lead.getFullPathName())[IDs::collection].toString(), "Fresh");
    EXPECT_EQ (collectionOnDisk (second), "User");
    EXPECT_EQ (library().findEntry (second.getFullPathName())[IDs::collection].toString(), "User");
}

TEST_F (PatchBrowserFlows, ARenameStoppedPartWayKeepsWhatWasRewrittenInFilesLibraryAndCache)
{
    for (auto name : { "Two", "Three", "Four" })
        writeFixturePatch (userFolder, name, "User");

    rescan();
    // Atomic, because the rewriter runs on the job's thread while this thread reads the count.
    std::atomic<int> calls { 0 };

    // The first file is rewritten, then the editor goes away while the job
    // is still at it.
    browser->collectionRewriter = [this, &calls] (const juce::ValueTree& entry, const juce::String& folder) {
        // The file is written before the hold below, so the job is stopped with one finished
        // rewrite whose result is still to be delivered.
        const bool written = manager().updatePatchCollection (entry, folder);

        // Holds the first call until the job's thread is told to exit, which happens when the
        // browser is destroyed. This makes the stopping point certain instead of a matter of
        // timing.
        if (++calls == 1)
            waitUntil ([] { return juce::Thread::currentThreadShouldExit(); });

        return written;
    };

    browser->renameCollection ("Fresh", "User");
    // Makes sure the job is inside the first file before the browser goes away; otherwise it might
    // be stopped with nothing rewritten.
    ASSERT_TRUE (waitUntil ([&] { return calls.load() >= 1; }));
    driver.reset();
    // TearDown resets both pointers again, which does nothing on null.
    browser.reset();
    // With four files in the collection, a count of one shows that no further file was begun after
    // the stop.
    EXPECT_EQ (calls.load(), 1);

    juce::Array<juce::File> renamed;

    // Which file the job takes first is not assumed; the rewritten one is found by its content.
    for (const auto& f : userFolder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        if (collectionOnDisk (f) == "Fresh")
            renamed.add (f);

    ASSERT_EQ (renamed.size(), 1);
    // The library catches up over the message loop, after the browser has gone.
    ASSERT_TRUE (runMessagesUntil ([&] {
        return library().findEntry (renamed[0].getFullPathName())[IDs::collection].toString() == "Fresh";
    }));

    library().loadCache();
    EXPECT_EQ (library().findEntry (renamed[0].getFullPathName())[IDs::collection].toString(), "Fresh");

    for (const auto& entry : library().library)
    {
        // "Pad" and "Keys" were not in "User" to begin with, so they are left out; the remaining
        // entries have to keep the old collection.
        if (entry[IDs::path].toString() != renamed[0].getFullPathName() && entry[IDs::name].toString() != "Pad"
            && entry[IDs::name].toString() != "Keys")
        {
            EXPECT_EQ (entry[IDs::collection].toString(), "User") << entry[IDs::name].toString();
        }
    }
}

TEST_F (PatchBrowserFlows, RenamingAnEmptyCollectionStillShowsTheProgressAlert)
{
    const Snapshot before (*this, *browser, disk());
    browser->renameCollection ("Fresh", "Nobody");
    EXPECT_EQ (newestAlert (*driver).title, "RENAMING...");
    waitForAlertsToClose();
    // Files and library are compared here, and the form and view state are left out.
    EXPECT_EQ (disk(), before.disk);
    EXPECT_TRUE (before.library.isEquivalentTo (library().getCacheTree()));
}

//==============================================================================
TEST_F (PatchBrowserFlows, ImportSummaryTexts)
{
    // The title depends on whether anything was imported: 2 imported with failures is still a
    // success, 0 is a warning. The line on unwritten patches appears when that count is above 0.
    // Invalid and duplicate lines come as a pair as soon as one is above 0, so 2 invalid also
    // prints "0 duplicate".
    const struct
    {
        int imported, invalid, duplicates, failed;
        juce::String title, message;
    } rows[] = {
        { 3, 0, 0, 0, Texts::success, "Imported 3 patches.\n" },
        { 0, 2, 0, 0, Texts::warning,
          "No valid patches found.\n2 invalid patches found.\n0 duplicate patches found.\nInvalid and Duplicate "
          "patches have not been imported." },
        { 2, 1, 1, 1, Texts::success,
          "Imported 2 patches.\n1 patches could not be written.\n1 invalid patches found.\n1 duplicate patches "
          "found.\nInvalid and Duplicate patches have not been imported." },
        { 0, 0, 0, 2, Texts::warning, "No valid patches found.\n2 patches could not be written.\n" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.message);
        browser->showImportAlert (row.imported, row.invalid, row.duplicates, row.failed);
        expectAlert (*driver, row.title, row.message, { "Close" });
        press ("Close");
        // Closing a summary can start a rescan with its own alert, so the next row waits until
        // none is open.
        waitForAlertsToClose();
    }
}

TEST_F (PatchBrowserFlows, ClosingTheImportSummaryRescansTheFolders)
{
    const auto imported = writeFixturePatch (userFolder, "Imported", "Bank");
    // Confirms the starting point: the file exists but has not been scanned, so finding it later
    // is the rescan's doing.
    ASSERT_FALSE (library().findEntry (imported.getFullPathName()).isValid());

    browser->showImportAlert (1, 0, 0);
    press ("Close");
    // The refresh alert appears in answer to "Close", before the scan has finished.
    EXPECT_TRUE (driver->getTitles().contains ("REFRESHING..."));
    waitForAlertsToClose();

    EXPECT_TRUE (library().findEntry (imported.getFullPathName()).isValid());
}

TEST_F (PatchBrowserFlows, AQuickSaveAfterRenamingTheLoadedPatchsCollectionKeepsTheNewName)
{
    load (lead);
    browser->renameCollection ("Fresh", "User");
    waitForAlertsToClose();
    // The form has to follow the rename. With the old collection still in it, the next quick save
    // would write "User" back into the file.
    EXPECT_EQ (form()[IDs::collection].toString(), "Fresh");

    browser->doQuickSave();
    press ("OK");
    EXPECT_EQ (collectionOnDisk (lead), "Fresh");
    EXPECT_EQ (library().findEntry (lead.getFullPathName())[IDs::collection].toString(), "Fresh");
}

TEST_F (PatchBrowserFlows, AfterACollectionRenameTheLoadedPatchAndTheSessionCarryTheNewName)
{
    load (lead);
    browser->renameCollection ("Fresh", "User");
    waitForAlertsToClose();

    const auto collectionOf = [] (const juce::ValueTree& metadata) { return metadata[IDs::collection].toString(); };
    // This is the patch held in memory, which is separate from the file and from the library
    // entry.
    EXPECT_EQ (collectionOf (manager().getCurrentPatch().getChildWithName (IDs::metadata)), "Fresh");

    // What a host saves for the session.
    juce::ValueTree session ("state");
    // Appends to a bare tree, so the metadata found below can only have come from this call.
    manager().appendCurrentPatchInfo (session);
    EXPECT_EQ (collectionOf (session.getChildWithName (IDs::metadata)), "Fresh");

    // A browser opened again fills its form from the loaded patch; a quick
    // save from it keeps the file in the new collection.
    browser->showCurrentPatch();
    flushMessages (10);
    EXPECT_EQ (form()[IDs::collection].toString(), "Fresh");
    browser->doQuickSave();
    press ("OK");
    // One save in all: the collection rename writes through its own hook and does not count here.
    EXPECT_EQ (saves, 1);
    EXPECT_EQ (collectionOnDisk (lead), "Fresh");
    EXPECT_EQ (library().findEntry (lead.getFullPathName())[IDs::collection].toString(), "Fresh");
}
