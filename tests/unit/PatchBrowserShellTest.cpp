/*
 * Drives a PatchBrowser built over the fixture's patch manager and checks its effects where they
 * land: the XML file on disk, the library entry, the list row, the loaded patch and the shared
 * view state. A typical test writes patches and rescans, builds the browser, fills the patch list,
 * calls a method and compares. The view state outlives the browser, so values set before
 * construction are restored and values left at destruction are found by the next browser. Alerts
 * are read and answered through an AlertDriver built on the component they appear over. Where a
 * result arrives later, the test runs the message loop before checking.
 */
#include <gtest/gtest.h>

#include "editor/PatchBrowser.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "support/AlertDriver.h"
#include "support/BrowserListFixture.h"
#include "support/PatchFixtures.h"
#include "support/Waiting.h"

/*  The browser shell over a real patch manager on temporary folders, headless:
    the panel it restores from the shared view state, the view state kept
    per patch manager, the font scale and transform reaching every list and
    popup, showing the loaded patch without loading it, the favourite and
    alpha writers (file first, then entry, rows and current patch; a failed
    write changes nothing and sets the row back), the Init patch, the
    directory menu's close, the single alert manager and the audition note
    ended when the browser goes. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using plugin::components::PatchBrowser;
const auto& errorTitle = brenvo::ksv::BrowserMessages::error;
const auto& warningTitle = brenvo::ksv::BrowserMessages::warning;

namespace
{
// Counts announced patch changes. The manager keeps the pointer it is given, so a counter on the
// stack has to be removed before it goes out of scope.
struct LoadCounter : brenvo::ksv::PatchManager::Listener
{
    void patchAboutToChange (brenvo::ksv::PatchManager*) override { ++loads; }
    int loads = 0;
};

// Holds the helpers for building a browser and for reading one patch back from its file and from
// its list row, so that a test can tell which of the copies a writer reached.
class PatchBrowserShellTest : public BrowserListFixture
{
protected:
    // Returned by pointer so that a test can end the browser early, by scope, and look at what
    // stays behind. The view state is read during construction, so a test that needs a certain
    // start sets it before calling this.
    std::unique_ptr<PatchBrowser> makeBrowser()
    {
        auto browser = std::make_unique<PatchBrowser> (manager(), 4);
        browser->setSize (1600, 900);
        return browser;
    }

    /** A user patch listed by the library, with a favourite flag. */
    juce::File addListedPatch (const juce::String& name, const juce::String& collection, bool favourite = false)
    {
        // The file is named after the patch, so a second patch of the same name would overwrite
        // the first.
        auto patch = makePatchTree (name, collection);
        // The flag is stored as text, "1" or "0", which is why the checks compare strings and not
        // bools.
        patch.getChildWithName (IDs::metadata).setProperty (IDs::favourite, favourite ? "1" : "0", nullptr);
        const auto file = userFolder.getChildFile (name + ".xml");
        writePatchTree (patch, file);
        // The file has to be on disk before the rescan, and the rescan has to be done before
        // entryOf can find the patch.
        rescan();
        return file;
    }

    // Gives the path whether or not the file exists; tests create or delete Init.xml there
    // themselves.
    juce::File initPatchFile() { return juce::File (manager().getInitPatchPath()); }

    // Parses the file again on each call, so the answer comes from the disk and not from the
    // library entry or the row. A missing flag gives an empty string, which equals neither "0" nor
    // "1".
    static juce::String favouriteInFile (const juce::File& file)
    {
        return readPatchTree (file).getChildWithName (IDs::metadata)[IDs::favourite].toString();
    }

    // Finds the row by full path among those now in the list, so the list must be filled first;
    // without a match the returned tree is invalid. A ValueTree is a handle to shared data:
    // setting a property on the result changes the row itself, and later changes to the row show
    // through it.
    static juce::ValueTree patchItem (PatchBrowser& browser, const juce::File& file)
    {
        return browser.getPatchLibrary().getPatchList().listTree.getChildWithProperty (IDs::path,
                                                                                      file.getFullPathName());
    }

    /** The patch list with every patch of the library. */
    static void listEverything (PatchBrowser& browser)
    {
        // The selection is followed by a run of the message loop so that the rows are in place
        // when the caller looks them up.
        browser.getPatchLibrary().getCollectionList().selectRow (0);
        flushMessages (10);
    }
};

// What a user would see in the panel area, as opposed to which components have their visible flag
// set.
enum class Shown
{
    library,
    saveForm,
    directoryMenu
};

// The order of the checks matters: the form covers the directory menu, and both can be visible at
// once, which counts as saveForm. The library is the answer when neither is visible; its own flag
// is not asked.
Shown shownPanel (PatchBrowser& browser)
{
    if (browser.getSaveMenu().isVisible())
        return Shown::saveForm;
    return browser.getDirectoryMenu().isVisible() ? Shown::directoryMenu : Shown::library;
}
} // namespace

//==============================================================================
TEST_F (PatchBrowserShellTest, NewBrowserRestoresTheShownPanelAndBarModeFromTheViewState)
{
    struct Row
    {
        // The two flags are the input written to the view state; the fields below them are what
        // the new browser must show.
        bool addCollectionVisible, saveMenuVisible;
        Shown panel;
        bool randomShown, saveShown, versionShown; // browse, save and alternate sets
    };

    // The four combinations of the two flags. With both set the save form wins, for the panel and
    // for the bar: the last row expects the same as the second.
    const Row rows[] = {
        { false, false, Shown::library, true, false, false },
        { false, true, Shown::saveForm, false, true, false },
        { true, false, Shown::directoryMenu, false, false, true },
        { true, true, Shown::saveForm, false, true, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("addCollectionVisible " + juce::String ((int) row.addCollectionVisible) + ", saveMenuVisible "
                      + juce::String ((int) row.saveMenuVisible));
        // Both flags are written on each pass, so nothing is left over from the row before, and
        // they are written before the browser is built because this test is about what
        // construction restores.
        guiState->setProperty (IDs::addCollectionVisible, row.addCollectionVisible, nullptr);
        guiState->setProperty (IDs::saveMenuVisible, row.saveMenuVisible, nullptr);

        auto browser = makeBrowser();
        auto& bar = browser->getBottomBar();

        EXPECT_EQ (shownPanel (*browser), row.panel);
        EXPECT_EQ (bar.randomButton.isVisible(), row.randomShown);
        EXPECT_EQ (bar.saveButton.isVisible(), row.saveShown);
        EXPECT_EQ (bar.versionLabel.isVisible(), row.versionShown);
        EXPECT_TRUE (bar.closeButton.isVisible());
        EXPECT_EQ (browser->isSaveMenuVisible(), row.saveMenuVisible);
    }
}

TEST_F (PatchBrowserShellTest, PanelSwitchingWritesTheViewStateAndTheNextBrowserFindsIt)
{
    addListedPatch ("Soft Pad", "Pads");
    {
        auto browser = makeBrowser();
        browser->showSaveMenu();
        EXPECT_EQ (shownPanel (*browser), Shown::saveForm);
        EXPECT_TRUE ((bool) guiState->getProperty (IDs::saveMenuVisible));

        // Opening the menu with the form up makes the menu visible underneath, so shownPanel still
        // says saveForm and the menu's own flag is checked separately.
        browser->onOpenCollectionMenu();
        EXPECT_EQ (shownPanel (*browser), Shown::saveForm); // the form stays over the menu's place
        EXPECT_TRUE (browser->getDirectoryMenu().isVisible());
        EXPECT_TRUE ((bool) guiState->getProperty (IDs::addCollectionVisible));

        // Closing the menu must return the bar to the set of the panel still showing, here the
        // form, and not to the browse set.
        browser->onDirectoryMenuClosed();
        EXPECT_FALSE (browser->getDirectoryMenu().isVisible());
        EXPECT_TRUE (browser->getBottomBar().saveButton.isVisible()); // back to the save set

        browser->hideSaveMenu();
        EXPECT_EQ (shownPanel (*browser), Shown::library);
        EXPECT_FALSE ((bool) guiState->getProperty (IDs::saveMenuVisible));

        browser->getPatchLibrary().getSearchBar().setText ("pad", true);
        // The typed text reaches the view state through the message loop. Without this wait the
        // browser could be destroyed before the text was stored, and the second half would have
        // nothing to restore.
        ASSERT_TRUE (runMessagesUntil ([this] { return guiState->getProperty (IDs::searchBarText) == "pad"; }));
        // The form was hidden above, so it is shown again to leave saveMenuVisible true when the
        // scope ends.
        browser->showSaveMenu();
    }

    // The editor closed and opened again: the same tree, so the same view.
    auto browser = makeBrowser();
    // Compares pointers, so the new browser has to use the very same state object and not one with
    // equal contents.
    EXPECT_EQ (browser->getGuiProperties(), guiState);
    EXPECT_EQ (shownPanel (*browser), Shown::saveForm);
    EXPECT_EQ (browser->getPatchLibrary().getSearchBar().getText(), "pad");
}

TEST_F (PatchBrowserShellTest, TwoPatchManagersKeepSeparateViewStates)
{
    // Declared before the browsers that use them, the processor and its manager are destroyed
    // after them. The second manager gets its own data file.
    ParameterTestProcessor otherProcessor;
    brenvo::ksv::PatchManager otherManager (otherProcessor.state(),
                                            folders->userData().getChildFile ("Brenvo/YEV/Data/other.brenvo"));

    auto first = makeBrowser();
    PatchBrowser second (otherManager, 4);

    EXPECT_NE (first->getGuiProperties(), second.getGuiProperties());
    // Opening the form in one browser is the probe: if the state were shared, the second browser
    // would report it open as well.
    first->showSaveMenu();
    EXPECT_TRUE (first->isSaveMenuVisible());
    EXPECT_FALSE (second.isSaveMenuVisible());
}

TEST_F (PatchBrowserShellTest, FontScaleReachesRowsPopupsAndProgramChangeRows)
{
    auto browser = makeBrowser();
    auto& panel = browser->getPatchLibrary();
    auto& look = *browser->getBrowserLookAndFeel();

    struct Row
    {
        // The two scales are inputs, and rowHeight is the expected height in the browser's own
        // coordinates.
        float fontScale;
        float transformScale;
        int rowHeight;
    };

    // Row height is 36 times the font scale, so 1.5 gives 54, and the transform does not enter.
    // One browser goes through all four rows, which also shows that a new scale replaces the old
    // one: 1.5 set twice stays at 54 instead of growing to 81, and the last row comes back to 36.
    const Row rows[] = { { 1.0f, 1.0f, 36 }, { 1.5f, 1.0f, 54 }, { 1.5f, 0.5f, 54 }, { 1.0f, 0.5f, 36 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("font scale " + juce::String (row.fontScale) + ", transform " + juce::String (row.transformScale));
        browser->setBrowserTransform (juce::AffineTransform::scale (row.transformScale));
        browser->setFontScale (row.fontScale);

        EXPECT_FLOAT_EQ (look.fontScale, row.fontScale);
        EXPECT_EQ (look.getRowHeight(), row.rowHeight);

        // The cast gives the braced list a single pointer type, which the range-for needs to
        // deduce it.
        for (auto* list : { &panel.getCollectionList(), &panel.getCategoryList(), &panel.getTypesList(),
                            &panel.getTimbresList(), static_cast<brenvo::ksv::PatchLibrary_List*> (&panel.getPatchList()) })
            EXPECT_EQ (list->getRowHeight(), row.rowHeight);

        for (auto* list : { &browser->getSaveMenu().collectionList, &browser->getSaveMenu().typesList })
            EXPECT_EQ (list->getRowHeight(), row.rowHeight);

        // The y of (50, 50) under the transform, times the font scale where
        // the popup belongs to a browser component.
        const auto expected = 50.0f * row.transformScale * row.fontScale;

        // Unlike the rows, popups follow both scales. The four cases expect 50, 75, 37.5 and 25;
        // the third, for example, is 50 * 0.5 * 1.5.
        for (auto* popup : { &browser->getDirectoryMenu().directoryListBox.popup, &panel.getCollectionList().popup,
                             &panel.getPatchList().popup, &panel.getSearchBar().optionsPopup, &panel.sortPopup,
                             &browser->getSaveMenu().authorAutoFill.popup,
                             &browser->getBottomBar().auditionComponent.noteButton.popup })
            EXPECT_FLOAT_EQ (popup->itemHeight, expected) << "owner " << (popup->owner != nullptr ? popup->owner->getName() : "none");

        EXPECT_FLOAT_EQ (panel.getProgramChangeList().getPopupItemHeight(), expected);
        // The name bar already exists when the scale changes, so its font has to be updated in
        // place to match the look and feel.
        EXPECT_FLOAT_EQ (browser->getSaveMenu().nameBar.getFont().getHeight(), look.getTextFont().getHeight());
    }
}

TEST_F (PatchBrowserShellTest, ShowsTheLoadedPatchAsSelectedWithoutLoadingIt)
{
    const auto lead = addListedPatch ("Bright Lead", "Leads");
    // Loaded before the counter is attached, so this load is not counted and the expected number
    // stays 0.
    manager().selectPatch (lead.getFullPathName());
    ASSERT_EQ (manager().getCurrentPatchFile(), lead);

    LoadCounter counter;
    manager().addListener (&counter);
    auto browser = makeBrowser();
    // Messages are run while the counter is still attached, so a load started late by the new
    // browser would be caught too.
    flushMessages (20);
    // The manager belongs to the fixture and outlives this local counter, so the pointer must be
    // taken out before the test ends.
    manager().removeListener (&counter);

    EXPECT_EQ (counter.loads, 0);
    EXPECT_EQ (browser->getSaveMenu().formState[IDs::name].toString(), "Bright Lead");
    EXPECT_EQ (browser->getPatchLibrary().getPatchList().currentEntry[IDs::path].toString(), lead.getFullPathName());
}

//==============================================================================
TEST_F (PatchBrowserShellTest, FavouriteOfAnotherPatchChangesItsFileEntryAndRowOnly)
{
    const auto current = addListedPatch ("Current", "User", false);
    const auto other = addListedPatch ("Other", "User", false);
    manager().selectPatch (current.getFullPathName());

    auto browser = makeBrowser();
    listEverything (*browser);
    // Makes sure the row exists before the call; otherwise the row check below would say nothing
    // about the writer.
    ASSERT_TRUE (patchItem (*browser, other).isValid());

    // The patch is named by its library entry. The change must then show in three separate copies:
    // the file, the entry and the row.
    browser->setPatchFavState (true, entryOf (other));

    EXPECT_EQ (favouriteInFile (other), "1");
    EXPECT_EQ (entryOf (other)[IDs::favourite].toString(), "1");
    EXPECT_EQ (patchItem (*browser, other)[IDs::favourite].toString(), "1");

    // The loaded patch was not the target, so neither its file nor its tree in memory may take the
    // new flag.
    EXPECT_EQ (favouriteInFile (current), "0");
    EXPECT_EQ (manager().getCurrentPatch().getChildWithName (IDs::metadata)[IDs::favourite].toString(), "0");

    // The loaded patch's own flag also reaches the current patch.
    browser->setPatchFavState (true, entryOf (current));
    EXPECT_EQ (favouriteInFile (current), "1");
    EXPECT_EQ (manager().getCurrentPatch().getChildWithName (IDs::metadata)[IDs::favourite].toString(), "1");
}

TEST_F (PatchBrowserShellTest, AlphaIsWrittenAndRemoved)
{
    const auto file = addListedPatch ("Alpha Keys", "User");
    auto browser = makeBrowser();
    listEverything (*browser);

    browser->setPatchAlphaState (3, entryOf (file));
    EXPECT_EQ ((int) readPatchTree (file).getChildWithName (IDs::metadata)[IDs::alpha], 3);
    EXPECT_EQ ((int) entryOf (file)[IDs::alpha], 3);

    // -1 means no alpha: the property is removed, not stored as -1. The checks use hasProperty
    // because a missing property cast to int reads as 0, which would look like a stored value.
    browser->setPatchAlphaState (-1, entryOf (file));
    EXPECT_FALSE (readPatchTree (file).getChildWithName (IDs::metadata).hasProperty (IDs::alpha));
    EXPECT_FALSE (entryOf (file).hasProperty (IDs::alpha));
}

TEST_F (PatchBrowserShellTest, ClickedHeartThatCannotBeWrittenShowsTheErrorAndComesBack)
{
    const auto file = addListedPatch ("Stubborn", "User", false);
    // The whole text is kept, so the later comparison would notice any rewrite of the file and not
    // just a changed flag.
    const auto before = file.loadFileAsString();
    auto browser = makeBrowser();
    listEverything (*browser);
    AlertDriver driver (*browser);

    int writes = 0;
    // Stands in for the real write: it counts the call and reports failure without touching the
    // disk.
    browser->patchWriter = [&writes] (const juce::ValueTree&, const juce::File&) {
        ++writes;
        return false;
    };

    // The heart of the row, as a click sets it: the panel hands it on.
    auto item = patchItem (*browser, file);
    ASSERT_TRUE (item.isValid());
    // The item is the list's own row, so this has the effect of a click, and the results are
    // checked right after it without running the message loop.
    item.setProperty (IDs::favourite, "1", nullptr);

    // Exactly one write. Setting the row back to "0" changes the same property again, and a count
    // of 2 would mean that this was taken for another click.
    EXPECT_EQ (writes, 1);
    ASSERT_EQ (driver.getNumOpen(), 1);
    EXPECT_EQ (driver.getTitles()[0], "ERROR");
    EXPECT_EQ (driver.getMessages()[0], "Could not write the patch file. The patch was not changed.");
    EXPECT_EQ (driver.getButtonTexts(), juce::StringArray { "Close" });

    // The same handle that was set to "1" above now reads "0", so the row itself was put back.
    EXPECT_EQ (item[IDs::favourite].toString(), "0");
    EXPECT_EQ (entryOf (file)[IDs::favourite].toString(), "0");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_TRUE (driver.press ("Close"));
}

TEST_F (PatchBrowserShellTest, MissingOrUnreadablePatchFilesChangeNothing)
{
    const auto gone = addListedPatch ("Gone", "User");
    const auto broken = addListedPatch ("Broken", "User");
    auto browser = makeBrowser();
    listEverything (*browser);
    AlertDriver driver (*browser);

    // No rescan follows, so the library still holds the entry of a file that is gone; this is the
    // stale case being tested.
    gone.deleteFile();
    browser->setPatchFavState (true, entryOf (gone));
    // A missing file is passed over without an alert, and the write must not create it again.
    EXPECT_EQ (driver.getNumOpen(), 0);
    EXPECT_EQ (entryOf (gone)[IDs::favourite].toString(), "0");
    EXPECT_FALSE (gone.exists());

    // Text that breaks off inside a tag cannot be parsed. Unlike the missing file this is
    // reported, and the broken text must stay as it was.
    broken.replaceWithText ("<patch><metadata");
    browser->setPatchFavState (true, entryOf (broken));
    ASSERT_EQ (driver.getNumOpen(), 1);
    EXPECT_EQ (driver.getTitles()[0], "ERROR");
    EXPECT_EQ (driver.getMessages()[0], "Could not load patch file. Please contact support.");
    EXPECT_EQ (entryOf (broken)[IDs::favourite].toString(), "0");
    EXPECT_EQ (broken.loadFileAsString(), "<patch><metadata");
    EXPECT_TRUE (driver.press ("Close"));
}

//==============================================================================
TEST_F (PatchBrowserShellTest, InitPatchLoadsFromTheLibraryOrDirectlyAndWarnsWhenMissing)
{
    const auto lead = addListedPatch ("Lead", "User");
    manager().selectPatch (lead.getFullPathName());

    // The first three fields describe the setup; loads is the expected return value and also
    // decides whether the loaded patch changes.
    struct Row
    {
        const char* what;
        bool writeInit;
        bool factoryListed;
        bool loads;
    };

    // Listed, the Init patch has a library entry; unlisted, it can be reached through its path
    // alone; without the file, both ways fail and the warning is due.
    const Row rows[] = {
        { "Init.xml in the factory folder", true, true, true },
        { "Init.xml outside the directory list", true, false, true },
        { "no Init.xml", false, true, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The row before may have left the Init patch loaded. Going back to the lead makes the
        // later comparison show a real change, or in the last row that nothing changed.
        manager().selectPatch (lead.getFullPathName());
        ASSERT_EQ (manager().getCurrentPatchFile(), lead);

        const auto init = initPatchFile();
        // Removes the file left by the row before, so that writeInit alone decides whether it
        // exists.
        init.deleteFile();
        if (row.writeInit)
            writePatchTree (makePatchTree ("Init", "Factory"), init);

        // Slot 0 holds the factory folder. An empty File takes it out of the scan and keeps the
        // other folders at their positions.
        manager().getDirectories().set (0, row.factoryListed ? manager().getFactoryDirectory() : juce::File());
        rescan();
        // Checks the setup: an entry may exist in the first row alone, so the second row cannot
        // pass by way of the library.
        ASSERT_EQ (entryOf (init).isValid(), row.writeInit && row.factoryListed);

        auto browser = makeBrowser();
        AlertDriver driver (*browser);
        // A leftover alpha is planted in the form; once the Init patch is loaded it must be gone.
        browser->getSaveMenu().formState.setProperty (IDs::alpha, 2, nullptr);

        EXPECT_EQ (browser->loadInitPatch(), row.loads);
        EXPECT_EQ (manager().getCurrentPatchFile(), row.loads ? init : lead);

        if (row.loads)
        {
            EXPECT_EQ (driver.getNumOpen(), 0);
            EXPECT_FALSE (browser->getSaveMenu().formState.hasProperty (IDs::alpha));
            EXPECT_EQ (browser->getPatchLibrary().getCollectionList().getSelectedRow(), 0);
        }
        else
        {
            ASSERT_EQ (driver.getNumOpen(), 1);
            EXPECT_EQ (driver.getTitles()[0], "WARNING");
            EXPECT_EQ (driver.getMessages()[0],
                       "Could not find Init patch in the factory directory. Please make sure your chosen factory "
                       "directory includes the Init patch. If you are unsure, please contact support.");
            EXPECT_EQ (driver.getButtonTexts(), juce::StringArray { "Close" });
            EXPECT_TRUE (driver.press ("Close"));
        }
    }
}

TEST_F (PatchBrowserShellTest, ClosingTheDirectoryMenuRescansOnlyWhenTheFoldersChanged)
{
    addListedPatch ("Kept", "User");
    auto browser = makeBrowser();
    AlertDriver driver (*browser);
    // A reference to the manager's live folder list, so the edits below are what the browser sees
    // when the menu closes.
    auto& directories = manager().getDirectories();
    const auto extra = userFolder.getSiblingFile ("Extra");
    extra.createDirectory();
    directories.add (extra);
    // A copy, not a second reference: it keeps this order while the live list is edited.
    const auto original = directories;

    // A changed folder list is rescanned behind the "REFRESHING..." alert.
    const auto rescans = [&] {
        // The alert has to be looked for before messages are run, since the loop below goes on
        // until it has closed. The wait also lets one rescan finish before the next step.
        const auto shown = driver.getTitles().contains ("REFRESHING...");
        runMessagesUntil ([&] { return driver.getNumOpen() == 0; });
        return shown;
    };

    // Opened and closed with the list untouched, so no alert may appear.
    browser->onOpenCollectionMenu();
    browser->onDirectoryMenuClosed();
    EXPECT_FALSE (rescans());

    // Removed and added back in another place: a rescan.
    browser->onOpenCollectionMenu();
    // The extra folder was added last, at index 2. Moving it to index 1 keeps the same folders in
    // another order, A, B, Extra becoming A, Extra, B, and order alone has to count as a change.
    directories.remove (2);
    directories.insert (1, extra);
    browser->onDirectoryMenuClosed();
    EXPECT_TRUE (rescans());

    browser->onOpenCollectionMenu();
    // This is the first order again, yet it differs from the one at this opening, so it must
    // rescan.
    directories = original;
    browser->onDirectoryMenuClosed();
    EXPECT_TRUE (rescans());
}

TEST_F (PatchBrowserShellTest, EveryPanelAlertsThroughTheManagerTheEditorGives)
{
    auto browser = makeBrowser();
    alertParent.addAndMakeVisible (*browser);
    browser->setAlertManager (alerts);
    // Watches the parent and not the browser, because alerts of the given manager appear there.
    AlertDriver editorAlerts (alertParent);

    // The shell's own warning and a library panel's question.
    browser->showWarning ("Careful");
    browser->getPatchLibrary().confirmClearProgramChanges();

    EXPECT_EQ (editorAlerts.getNumOpen(), 2);
    EXPECT_EQ (editorAlerts.getTitles()[0], "WARNING");
    EXPECT_EQ (editorAlerts.getMessages()[0], "Careful");
    // The form must hold the same manager object, so its alerts go the same way as the two raised
    // above.
    EXPECT_EQ (browser->getSaveMenu().alertManager, alerts);

    // The question is answered with its last button, which changes nothing.
    while (editorAlerts.getNumOpen() > 0)
        ASSERT_TRUE (editorAlerts.press (editorAlerts.getButtonTexts().strings.getLast())) << editorAlerts.getButtonTexts().joinIntoString (",");

    alertParent.removeChildComponent (browser.get());
}

TEST_F (PatchBrowserShellTest, BrowserAloneAlertsOverItsParent)
{
    juce::Component parent;
    parent.setSize (1600, 900);
    auto browser = makeBrowser();
    parent.addAndMakeVisible (*browser);

    // No manager is given here, so the browser has to find the place for the alert by itself. The
    // alert is opened before the driver is built, which still finds it.
    browser->showWarning ("Alone");
    AlertDriver driver (parent);
    ASSERT_EQ (driver.getNumOpen(), 1);
    EXPECT_EQ (driver.getMessages()[0], "Alone");
    EXPECT_TRUE (driver.press ("Close"));
    parent.removeChildComponent (browser.get());
}

TEST_F (PatchBrowserShellTest, ClosingTheBrowserEndsASoundingAuditionNote)
{
    const auto file = addListedPatch ("Audition", "User");
    // Belongs to the manager, so it can still be asked after the browser is destroyed at the end
    // of the inner scope.
    auto& audition = manager().getAudition();
    {
        auto browser = makeBrowser();
        // Set while the browser exists, the flag switches audition on at once; the next line
        // checks it without running messages.
        guiState->setProperty (IDs::auditionModeActive, true, nullptr);
        ASSERT_TRUE (audition.isActive());

        // With audition active, loading a patch starts the note. The asserts make sure it sounds,
        // as the checks after the scope would otherwise pass with nothing to end.
        manager().selectPatch (file.getFullPathName());
        ASSERT_TRUE (audition.isNoteSounding());
        ASSERT_TRUE (audition.keyboardState.isNoteOn (brenvo::ksv::AuditionProcessor::channel, 60));
    }

    // Switching off is not enough: the note must also be released in the keyboard state, or it
    // would stay held down there.
    EXPECT_FALSE (audition.isActive());
    EXPECT_FALSE (audition.isNoteSounding());
    EXPECT_FALSE (audition.keyboardState.isNoteOn (brenvo::ksv::AuditionProcessor::channel, 60));
}

//==============================================================================
TEST_F (PatchBrowserShellTest, ExactTextsOfTheInitPatchAndMetadataAlerts)
{
    const auto file = addListedPatch ("Texts", "User");
    auto browser = makeBrowser();
    AlertDriver driver (*browser);
    initPatchFile().deleteFile();

    struct Row
    {
        const char* action;
        std::function<void()> run;
        juce::String title, message;
        juce::StringArray buttons;
        juce::String press;
    };

    // The rows share one browser and one file, so their order matters. The second spoils the file;
    // the third writes a readable one again, since the patch has to be read before the write can
    // fail. The failing writer stays in place afterwards and therefore comes last.
    const Row rows[] = {
        { "Init Patch without Init.xml", [&] { browser->loadInitPatch(); }, "WARNING",
          "Could not find Init patch in the factory directory. Please make sure your chosen factory directory "
          "includes the Init patch. If you are unsure, please contact support.",
          { "Close" }, "Close" },
        { "favourite of an unreadable file",
          [&] {
              file.replaceWithText ("not a patch");
              browser->setPatchFavState (true, entryOf (file));
          },
          "ERROR", "Could not load patch file. Please contact support.", { "Close" }, "Close" },
        { "favourite that cannot be written",
          [&] {
              writePatchTree (makePatchTree ("Texts", "User"), file);
              browser->patchWriter = [] (const juce::ValueTree&, const juce::File&) { return false; };
              browser->setPatchFavState (true, entryOf (file));
          },
          "ERROR", "Could not write the patch file. The patch was not changed.", { "Close" }, "Close" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        row.run();
        // Exactly one alert per action. It is pressed away below, so the next row starts from
        // none.
        ASSERT_EQ (driver.getNumOpen(), 1);
        EXPECT_EQ (driver.getTitles()[0], row.title);
        EXPECT_EQ (driver.getMessages()[0], row.message);
        EXPECT_EQ (driver.getButtonTexts(), row.buttons);
        EXPECT_TRUE (driver.press (row.press));
        EXPECT_EQ (driver.getNumOpen(), 0);
    }
}
