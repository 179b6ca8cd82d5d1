/*
 * Drives the patch browser with real clicks and typing in a shown editor, and checks the outcome
 * in the patch manager, the settings, the files on disk and the screen. The processor outlives the
 * editors and is shared by the suite, so settings, view state and patches carry over from test to
 * test, and SetUp resets those that would disturb the next one. Tests add their patches and set
 * the browser's visibility before they build the editor. Where an effect arrives through the
 * message loop, they run messages until it shows or time runs out.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "processor/StateIDs.h"
#include "support/AlertDriver.h"
#include "support/EditorFixture.h"
#include "support/PatchFixtures.h"
#include "support/PopupChooser.h"
#include "support/ScreenPixels.h"
#include "support/Snapshots.h"
#include "support/SharedProcessorSuite.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

/*  The patch browser inside the real editor on the private display, worked
    through the window: the header opens it, a row click loads, a double
    click closes it as "Close" does (the header's action), "Init Patch"
    loads and closes, the heart writes the file, the view state survives
    closing the editor, and the browser's alerts come up over the editor. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using plugin::components::PatchBrowser;

namespace
{
class PatchBrowserEditorTest : public SharedProcessorSuite
{
protected:
    void SetUp() override
    {
        // Undoes the visibility that other tests set on the shared processor. A test that wants
        // the browser open from the start sets it after this and before it builds its editor.
        processor().getInstanceSettings().setDefaults();
        processor().getUserSettings().setProperty (StateIDs::ksvFontSize, 0);
        processor().getUserSettings().setProperty (StateIDs::scaleFactor, 0.5);

        // The browser's view state lives as long as the suite's processor: a
        // search another test typed would hide the patches this one adds.
        if (const auto& view = patchManager().getGuiProperties())
            view->setProperty (IDs::searchBarText, juce::String(), nullptr);
    }

    static brenvo::ksv::PatchManager& patchManager() { return processor().getPatchManager(); }
    // Reads the stored setting and not the component, which lets a test tell the header's own
    // action from a browser that was merely hidden.
    static bool browserVisibleSetting() { return processor().getInstanceSettings().getTree()[StateIDs::isBrowserVisible]; }

    /** A user patch listed by the library. */
    static juce::File addPatch (const juce::String& name)
    {
        // A file that already exists is kept with its content, since several tests ask for the
        // same name. A test must therefore not assume a fresh patch, such as one that is no
        // favourite yet.
        const auto file = juce::File (patchManager().getUserPatchFolder()).getChildFile (name + ".xml");
        if (! file.existsAsFile())
            writePatchTree (makePatchTree (name, "User"), file);
        // The file is written behind the library's back, so without this refresh rowOf() would not
        // find it.
        patchManager().refreshLibrary (nullptr);
        return file;
    }

    static PatchBrowser& browserOf (ShownEditor& shown) { return shown.editor().getPanel().getBrowser(); }

    /** Lists every patch and returns the row of the file. */
    static int rowOf (PatchBrowser& browser, const juce::File& file)
    {
        auto& library = browser.getPatchLibrary();
        // The selection decides what listTree holds, so it comes before the search. Rows are
        // counted in that tree, and their index is the list's row number.
        library.getCollectionList().selectRow (0);
        const auto& items = library.getPatchList().listTree;

        for (int i = 0; i < items.getNumChildren(); ++i)
            if (juce::File (items.getChild (i)[IDs::path].toString()) == file)
                return i;

        // The file is not listed. Callers assert that the row is at least 0 before they click on
        // it.
        return -1;
    }

    static juce::Point<float> rowCentre (PatchBrowser& browser, int row)
    {
        auto& list = browser.getPatchLibrary().getPatchList();
        // Scrolling comes first because the position asked for below is relative to the list
        // component and changes with the scroll offset. A row out of view would give a point
        // outside the list.
        list.scrollToEnsureRowIsOnscreen (row);
        return list.getRowPosition (row, true).getCentre().toFloat();
    }
};
} // namespace

TEST_F (PatchBrowserEditorTest, BrowseOpensTheBrowserAndARowClickLoadsThePatch)
{
    YEV_REQUIRE_TEST_DISPLAY();
    addPatch ("Editor Row A");
    const auto second = addPatch ("Editor Row B");
    ShownEditor shown (processor());
    auto& browser = browserOf (shown);
    auto& header = shown.editor().getPanel().getFrame().getHeader();

    ASSERT_FALSE (browser.isVisible());
    shown.host().click (header.getBrowseButton());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (browserVisibleSetting());
    EXPECT_FALSE (browser.isSaveMenuVisible());

    const auto row = rowOf (browser, second);
    ASSERT_GE (row, 0);
    shown.host().click (browser.getPatchLibrary().getPatchList(), rowCentre (browser, row));
    // A single click loads the patch but leaves the browser open, unlike the double click in the
    // next test.
    EXPECT_TRUE (runMessagesUntil ([&] { return patchManager().getCurrentPatchFile() == second; }));
    EXPECT_TRUE (browser.isVisible());
}

TEST_F (PatchBrowserEditorTest, DoubleClickLoadsAndClosesLikeClose)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto file = addPatch ("Editor Double");
    addPatch ("Editor Row A");
    processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
    ShownEditor shown (processor());
    auto& browser = browserOf (shown);
    ASSERT_TRUE (browser.isVisible());

    const auto row = rowOf (browser, file);
    ASSERT_GE (row, 0);
    shown.host().doubleClick (browser.getPatchLibrary().getPatchList(), rowCentre (browser, row));

    EXPECT_EQ (patchManager().getCurrentPatchFile(), file);
    // "Close" is clicked as a button is (from the message loop).
    EXPECT_TRUE (runMessagesUntil ([&] { return ! browser.isVisible(); }));
    EXPECT_FALSE (browserVisibleSetting()); // the header's action, not only a hidden component
}

TEST_F (PatchBrowserEditorTest, InitPatchLoadsTheInitPatchAndHidesTheBrowser)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto init = juce::File (patchManager().getInitPatchPath());
    writePatchTree (makePatchTree ("Init", "Factory"), init);
    patchManager().refreshLibrary (nullptr);
    const auto other = addPatch ("Editor Before Init");
    // Another patch is made current first, so that the init patch can only be current below
    // because the button loaded it.
    patchManager().selectPatch (other.getFullPathName());

    processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
    ShownEditor shown (processor());
    auto& browser = browserOf (shown);
    shown.host().click (browser.getBottomBar().initPatchButton);

    EXPECT_EQ (patchManager().getCurrentPatchFile(), init);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_FALSE (browserVisibleSetting());
}

TEST_F (PatchBrowserEditorTest, HeartWritesTheLoadedPatchsFile)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto file = addPatch ("Editor Heart");
    patchManager().selectPatch (file.getFullPathName());
    ShownEditor shown (processor());
    auto& heart = shown.editor().getPanel().getFrame().getHeader().getFavouriteButton();
    // Reads the file anew on each call, so the comparison sees what was written to disk and not
    // what the manager holds in memory.
    const auto favouriteInFile = [&file] {
        return readPatchTree (file).getChildWithName (IDs::metadata)[IDs::favourite].toString();
    };

    const auto before = favouriteInFile();
    shown.host().click (heart);
    // Compared with the state before the click and not with a fixed value, because the file may
    // have been left as a favourite by an earlier run.
    EXPECT_NE (favouriteInFile(), before);
    EXPECT_EQ (favouriteInFile(), heart.getToggleState() ? "1" : "0");
}

TEST_F (PatchBrowserEditorTest, ClosingAndReopeningTheEditorKeepsSearchSelectionsAndPanel)
{
    YEV_REQUIRE_TEST_DISPLAY();
    addPatch ("Reopen Pad");
    processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
    {
        // The inner scope ends the first editor's life. Only the processor, with its settings and
        // view state, is left for the second one to start from.
        ShownEditor shown (processor());
        auto& browser = browserOf (shown);
        auto& library = browser.getPatchLibrary();
        library.getCollectionList().selectRow (0);
        shown.host().click (library.getSearchBar());
        shown.host().type ("pad");
        ASSERT_EQ (library.getSearchBar().getText(), "pad");
        const auto& viewState = *browser.getGuiProperties();
        // The typed text reaches the view state through the message loop. Closing the editor
        // before it has arrived would test a search that was never stored.
        ASSERT_TRUE (runMessagesUntil ([&] { return viewState[IDs::searchBarText] == "pad"; }));
        browser.showSaveMenu();
    }

    ShownEditor shown (processor());
    auto& browser = browserOf (shown);
    EXPECT_TRUE (browser.isVisible());
    EXPECT_TRUE (browser.isSaveMenuVisible());
    EXPECT_TRUE (browser.getSaveMenu().isVisible());
    EXPECT_EQ (browser.getPatchLibrary().getSearchBar().getText(), "pad");
    EXPECT_EQ (browser.getPatchLibrary().getCollectionList().getSelectedRow(), 0);
    // From here on the test cleans up: an open save menu or a leftover search would carry over to
    // the tests that share this processor.
    browser.hideSaveMenu();

    // The search bar tells the view state from the message loop.
    browser.getPatchLibrary().getSearchBar().setText ({}, true);
    EXPECT_TRUE (runMessagesUntil ([&] { return (*browser.getGuiProperties())[IDs::searchBarText].toString().isEmpty(); }));
}

TEST_F (PatchBrowserEditorTest, BrowserAlertsShowOverTheEditorThroughItsOneManager)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    auto& panel = shown.editor().getPanel();
    auto& browser = panel.getBrowser();
    // Compares the pointers: browser and panel must use the same manager, which is why a driver
    // made for the panel can find and press the browser's alert.
    EXPECT_EQ (browser.getAlertManager(), panel.getAlertManager());

    AlertDriver alerts (panel, &shown.host());
    browser.showWarning ("Over the editor");
    ASSERT_EQ (alerts.getNumOpen(), 1);
    EXPECT_EQ (alerts.getMessages()[0], "Over the editor");
    EXPECT_TRUE (alerts.press ("Close"));
    EXPECT_EQ (alerts.getNumOpen(), 0);
}

TEST_F (PatchBrowserEditorTest, CtrlClickOnTheHeadersSaveAsksTheQuickSaveQuestion)
{
    YEV_REQUIRE_TEST_DISPLAY();
    const auto file = addPatch ("Editor Quick Save");
    patchManager().loadPatch (file.getFullPathName());
    ASSERT_TRUE (runMessagesUntil ([&] { return patchManager().getCurrentPatchFile() == file; }));
    // The file's text before either answer. It is compared in the "Cancel" round, which has to run
    // first, as "OK" may rewrite the file.
    const auto before = file.loadFileAsString();

    ShownEditor shown (processor());
    auto& panel = shown.editor().getPanel();
    auto& header = panel.getFrame().getHeader();
    AlertDriver alerts (panel, &shown.host());

    // "Cancel" writes nothing; "OK" saves over the loaded patch's file.
    for (const juce::String answer : { "Cancel", "OK" })
    {
        SCOPED_TRACE (answer);
        // The modifier is what asks for the quick save, so it has to be part of the click itself.
        shown.host().click (header.getSaveButton(), WindowHost::centreOf (header.getSaveButton()),
                            juce::ModifierKeys::ctrlModifier);
        ASSERT_TRUE (runMessagesUntil ([&] { return alerts.getNumOpen() == 1; }));
        EXPECT_EQ (alerts.getTitles()[0], "WARNING");
        EXPECT_TRUE (alerts.getMessages()[0].startsWith ("This action will overwrite the currently selected patch."));
        EXPECT_EQ (alerts.getButtonTexts(), (juce::StringArray { "OK", "OK & Hide", "Cancel" }));

        // Taken while the question is still open, so that any write the answer causes comes after
        // it.
        const auto modified = file.getLastModificationTime();
        EXPECT_TRUE (alerts.press (answer));
        // The next round expects exactly one open alert, so this one has to be gone before the
        // button is clicked again.
        runMessagesUntil ([&] { return alerts.getNumOpen() == 0; });

        if (answer == "Cancel")
        {
            EXPECT_EQ (file.loadFileAsString(), before);
            EXPECT_EQ (file.getLastModificationTime(), modified);
        }
        else
        {
            EXPECT_TRUE (file.existsAsFile());
            EXPECT_EQ (patchManager().getCurrentPatchFile(), file);
            EXPECT_TRUE (juce::XmlDocument::parse (file) != nullptr) << "the saved file reads back";
        }
    }
}

TEST_F (PatchBrowserEditorTest, AChosenSearchOptionLeavesNoPieceOfItsMenuOnTheScreen)
{
    YEV_REQUIRE_TEST_DISPLAY();
    processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
    ShownEditor shown (processor());
    auto& browser = browserOf (shown);
    ASSERT_TRUE (browser.isShowing());
    auto& searchBar = browser.getPatchLibrary().getSearchBar();

    // Filled while the menu is open, because its window no longer exists once an item is chosen.
    // If the item never appears it stays empty, and the check on the area fails.
    juce::Rectangle<int> menuArea;
    const auto chosen = chooseFromMenu (shown.host(), [&]
    {
        shown.host().click (searchBar.optionsButton);

        if (runMessagesUntil ([] { return findMenuItem ("Author") != nullptr; }, 3000))
            if (auto* item = findMenuItem ("Author"))
                menuArea = item->getTopLevelComponent()->getScreenBounds();
    }, "Author");
    ASSERT_TRUE (chosen);
    EXPECT_TRUE (runMessagesUntil ([&] { return searchBar.optionsPopup.tickedItemId == 2; }));
    // Gives the window time to repaint where the menu was, so that the screen is not read halfway
    // through an update.
    flushMessages (500);

    // What the screen shows where the menu was, against what the editor
    // paints there now.
    auto& editor = shown.editor();
    // A menu can reach beyond the editor's edge, and outside it there is no painted picture to
    // compare with.
    const auto area = menuArea.getIntersection (editor.getScreenBounds());
    ASSERT_FALSE (area.isEmpty());
    const auto screen = readScreenPixels (area);
    ASSERT_TRUE (screen.isValid());
    // The area is turned into the editor's own coordinates and painted at scale 1, so that each
    // pixel matches one on the screen. Equal bounds are asserted next because the loops use one
    // size for both images.
    const auto painted = editor.createComponentSnapshot (editor.getLocalArea (nullptr, area), true, 1.0f);
    ASSERT_EQ (screen.getBounds(), painted.getBounds());

    int differing = 0;
    for (int y = 0; y < screen.getHeight(); ++y)
        for (int x = 0; x < screen.getWidth(); ++x)
        {
            const auto a = screen.getPixelAt (x, y), b = painted.getPixelAt (x, y);
            // A pixel counts when its most different colour channel is off by more than 48. A
            // green of 100 against 150 counts, 100 against 148 does not, which leaves room for
            // small differences in rendering.
            differing += juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                     std::abs (a.getBlue() - b.getBlue())) > 48 ? 1 : 0;
        }

    Snapshot (screen, 1.0f).save (currentSuiteName(), "search_options_after_choice_screen", "dark");
    Snapshot (painted, 1.0f).save (currentSuiteName(), "search_options_after_choice_painted", "dark");
    // Fewer than one pixel in a hundred may differ: for an area of 200 by 150 the limit is 30000 /
    // 100 = 300, so 299 pass and 300 fail.
    EXPECT_LT (differing, area.getWidth() * area.getHeight() / 100) << "of " << area.getWidth() * area.getHeight()
                                                                   << " pixels where the menu was, at " << area.toString();
}
