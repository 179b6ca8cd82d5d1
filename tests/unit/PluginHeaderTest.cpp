/*
 * Drives the editor's header, largely by real clicks, and checks what follows in the browser, the
 * settings trees, the current patch and the button states. Whether the browser is open is a
 * property of the instance settings, while the font size and the extended flag are user settings;
 * tests write these properties to reach a state and read them back after a click. Tests that click
 * use Shown, which puts the shell on the screen and needs a display, while the font, layout and
 * snapshot tests build the shell alone.
 */
#include <gtest/gtest.h>

#include "editor/PluginHeader.h"
#include "editor/YEV_ThemeManager.h"
#include "gui/bv_PluginHeaderComponent.h"
#include "ksv/bv_KsvIDs.h"
#include "processor/StateIDs.h"
#include "support/AlertDriver.h"
#include "support/EditorShell.h"
#include "support/PatchFixtures.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;
using brenvo::gui::PluginHeaderPainting;
using plugin::components::PatchBrowser;
using plugin::components::PluginHeader;
namespace IDs = brenvo::ksv::IDs;

namespace
{
/** One processor for the suite; every test starts with the browser closed,
    the default settings and an empty undo history. */
class PluginHeaderTest : public yev::test::SharedProcessorSuite
{
protected:
    // The settings are written without an undo manager and the history is cleared last, so the
    // first undo step in a test is its own. Patches added by earlier tests are not removed here.
    void SetUp() override
    {
        processor().getInstanceSettings().setDefaults();
        userSettings().setProperty (StateIDs::ksvFontSize, 1, nullptr);
        userSettings().setProperty (StateIDs::isExtended, true, nullptr);
        undoManager().clearUndoHistory();
    }

    static brenvo::ksv::PatchManager& patchManager() { return processor().getPatchManager(); }
    // These accessors return the live trees, so a property set through them reaches its listeners
    // before the call returns.
    static juce::ValueTree& userSettings() { return processor().getUserSettings().getTree(); }
    static juce::ValueTree& instanceSettings() { return processor().getInstanceSettings().getTree(); }
    static juce::UndoManager& undoManager() { return *processor().getParameters().getValueTreeState().undoManager; }

    // A missing property reads as false, as an empty var converts to false.
    static bool browserVisibleSetting() { return instanceSettings()[StateIDs::isBrowserVisible]; }

    /** The shell on the screen. */
    struct Shown
    {
        explicit Shown (PluginProcessor& p) : shell (p), host (shell) {}

        // The order matters: the host and the two references below are initialised from the shell,
        // which therefore comes first and is destroyed last.
        EditorShell shell;
        WindowHost host;
        PluginHeader& header = shell.header();
        PatchBrowser& browser = shell.browser;
    };

    /** A patch file in the user folder, listed by the library and loaded. */
    static juce::File loadLibraryPatch (const juce::String& name, bool favourite)
    {
        auto patch = makePatchTree (name, "User");
        // The flag is stored as the text "1" or "0" and not as a bool; the tests compare it in
        // that form.
        patch.getChildWithName (IDs::metadata).setProperty (IDs::favourite, favourite ? "1" : "0", nullptr);
        const auto file = juce::File (patchManager().getUserPatchFolder()).getChildFile (name + ".xml");
        writePatchTree (patch, file);
        // The library learns of the file before it is selected, so the current patch has an entry
        // by the time a test clicks the heart.
        patchManager().getLibrary().addPatchFile (file.getFullPathName());
        patchManager().selectPatch (file.getFullPathName());
        return file;
    }

};

// The save form is part of the browser, so saving implies that the browser is visible.
enum class BrowserState
{
    closed,
    browsing,
    saving
};

const char* toString (BrowserState s)
{
    return s == BrowserState::closed ? "closed" : s == BrowserState::browsing ? "browsing" : "saving";
}

// The total comes from countColour itself, so a share of it is measured with the same handling of
// the area as the count it is compared with.
int pixelsIn (const Snapshot& snapshot, juce::Rectangle<int> area)
{
    return snapshot.countColour (area, {}, 255); // every colour is within 255
}

// The browser's own visibility is asked first, so a save form left switched on inside a hidden
// browser still counts as closed.
BrowserState stateOf (PatchBrowser& browser)
{
    if (! browser.isVisible())
        return BrowserState::closed;
    return browser.isSaveMenuVisible() ? BrowserState::saving : BrowserState::browsing;
}
} // namespace

//==============================================================================
TEST_F (PluginHeaderTest, BrowseAndSaveMoveBetweenClosedListAndSaveForm)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    auto& header = shown.header;
    auto& browser = shown.browser;

    struct Row
    {
        BrowserState from;
        bool clickSave; // else Browse
        BrowserState to;
    };

    // These are the six pairs of three starting states and two buttons. The button of the view
    // that is showing closes the browser; the other one changes to its own view.
    const Row rows[] = {
        { BrowserState::closed, false, BrowserState::browsing },
        { BrowserState::closed, true, BrowserState::saving },
        { BrowserState::browsing, true, BrowserState::saving },  // switches, stays open
        { BrowserState::saving, true, BrowserState::closed },    // the second Save closes
        { BrowserState::saving, false, BrowserState::browsing }, // switches, stays open
        { BrowserState::browsing, false, BrowserState::closed }, // the second Browse closes
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (toString (row.from)) + (row.clickSave ? " + Save" : " + Browse"));

        // The starting state as the user would reach it from closed.
        instanceSettings().setProperty (StateIDs::isBrowserVisible, false, nullptr);
        // The setting alone does not reset the form: the second row ends with it open, and the
        // third has to start in the plain list.
        browser.hideSaveMenu();
        if (row.from != BrowserState::closed)
            shown.host.click (row.from == BrowserState::saving ? header.getSaveButton() : header.getBrowseButton());
        // If the click that sets up the row failed, the click below would test a different
        // transition.
        ASSERT_EQ (stateOf (browser), row.from);

        shown.host.click (row.clickSave ? header.getSaveButton() : header.getBrowseButton());

        EXPECT_EQ (stateOf (browser), row.to) << toString (stateOf (browser));
        EXPECT_EQ (browserVisibleSetting(), row.to != BrowserState::closed);
        // At most one of the two buttons is lit: Browse for the list, Save for the form, neither
        // when closed.
        EXPECT_EQ (header.getBrowseButton().getToggleState(), row.to == BrowserState::browsing);
        EXPECT_EQ (header.getSaveButton().getToggleState(), row.to == BrowserState::saving);
    }
}

TEST_F (PluginHeaderTest, CtrlClickOnSaveNeitherOpensNorSwitchesTheBrowser)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    auto& header = shown.header;
    auto& browser = shown.browser;

    for (const auto from : { BrowserState::closed, BrowserState::browsing })
    {
        SCOPED_TRACE (toString (from));
        // Both starting states are reached through the setting, without a click that could itself
        // affect the buttons.
        instanceSettings().setProperty (StateIDs::isBrowserVisible, from == BrowserState::browsing, nullptr);
        browser.hideSaveMenu();

        shown.host.click (header.getSaveButton(), WindowHost::centreOf (header.getSaveButton()),
                          juce::ModifierKeys::ctrlModifier);

        EXPECT_EQ (stateOf (browser), from);
        // Asked of the form directly as well, because stateOf does not look at it while the
        // browser is closed.
        EXPECT_FALSE (browser.getSaveMenu().isVisible());
        EXPECT_EQ (browserVisibleSetting(), from == BrowserState::browsing);
    }
}

TEST_F (PluginHeaderTest, ClickOnThePatchNameOpensAndClosesTheBrowserUnlessQuickSavedShows)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    auto& display = shown.header.getPatchWindow();

    shown.host.click (display);
    EXPECT_EQ (stateOf (shown.browser), BrowserState::browsing);
    EXPECT_TRUE (browserVisibleSetting());

    shown.host.click (display);
    EXPECT_EQ (stateOf (shown.browser), BrowserState::closed);

    // A quick save: the display confirms it for a while and ignores clicks.
    display.patchSaved (&patchManager());
    // The closed browser below proves nothing unless the display is really in its confirming
    // state.
    ASSERT_EQ (display.getText(), PatchWindow::quickSavedText);
    shown.host.click (display);
    EXPECT_EQ (stateOf (shown.browser), BrowserState::closed);
    EXPECT_FALSE (browserVisibleSetting());

    // Ends the confirmation at once instead of waiting for it: the timer is stopped so that it
    // cannot fire later, and the name is put back by hand.
    display.stopTimer();
    display.showPatchName();
    shown.host.click (display);
    EXPECT_EQ (stateOf (shown.browser), BrowserState::browsing);
}

TEST_F (PluginHeaderTest, HeartFollowsTheCurrentPatchAndHandsItsEntryToTheBrowser)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    auto& heart = shown.header.getFavouriteButton();

    // Loaded with the shell already up, so the heart has to react to a change of the current
    // patch.
    const auto file = loadLibraryPatch ("Loved Lead", true);
    EXPECT_TRUE (heart.getToggleState());

    // The browser writes the flag; the heart follows the current patch's
    // metadata wherever the change comes from.
    auto metadata = patchManager().getCurrentPatch().getChildWithName (IDs::metadata);
    // A ValueTree is a shared handle, so this changes the current patch itself and not a copy of
    // its metadata.
    metadata.setProperty (IDs::favourite, "0", nullptr);
    EXPECT_FALSE (heart.getToggleState());
    metadata.setProperty (IDs::favourite, "1", nullptr);
    EXPECT_TRUE (heart.getToggleState());

    // The click writes the flag into the patch file, its entry and the
    // current patch.
    const auto favouriteOf = [] (const juce::ValueTree& tree) { return tree[IDs::favourite].toString(); };
    shown.host.click (heart);
    EXPECT_FALSE (heart.getToggleState());
    // Read back from the disk, so a flag changed only in memory would fail here.
    EXPECT_EQ (favouriteOf (readPatchTree (file).getChildWithName (IDs::metadata)), "0");
    EXPECT_EQ (favouriteOf (patchManager().getLibrary().findEntry (file.getFullPathName())), "0");
    EXPECT_EQ (favouriteOf (patchManager().getCurrentPatch().getChildWithName (IDs::metadata)), "0");

    shown.host.click (heart);
    EXPECT_TRUE (heart.getToggleState());
    EXPECT_EQ (favouriteOf (readPatchTree (file).getChildWithName (IDs::metadata)), "1");

    // A change to a patch without the flag has to clear the heart with no click on it.
    loadLibraryPatch ("Plain Pad", false);
    EXPECT_FALSE (heart.getToggleState());

    // A current patch the library does not list: nothing is written.
    const auto unlistedFile = juce::File (patchManager().getUserPatchFolder()).getChildFile ("Unlisted.xml");
    // The path is handed over, but no file is written there and the library is not told, so the
    // heart has no entry to pass on.
    patchManager().applyPatch (makePatchTree ("Unlisted", "User"), unlistedFile.getFullPathName());
    shown.host.click (heart);
    EXPECT_FALSE (unlistedFile.exists());
    EXPECT_FALSE (heart.getToggleState()); // shows what the patch still has
    // The patch loved before keeps its flag, so the click did not land on one that is no longer
    // current.
    EXPECT_EQ (favouriteOf (readPatchTree (file).getChildWithName (IDs::metadata)), "1");
}

TEST_F (PluginHeaderTest, FontSizeSettingScalesTheBrowser)
{
    EditorShell shell (processor());

    // At start the header hands over the stored setting.
    const auto fontScale = [&shell] { return shell.browser.getBrowserLookAndFeel()->fontScale; };
    // SetUp stored 1, and each step adds a tenth: 1 + 1 * 0.1 = 1.1.
    EXPECT_FLOAT_EQ (fontScale(), 1.1f);

    // By the same rule 5 gives 1.5 and 0 gives 1.0. The values go up, down and up again, so a
    // scale that piled up from change to change would fail.
    const std::pair<int, float> rows[] = { { 5, 1.5f }, { 0, 1.0f }, { 3, 1.3f } };

    for (const auto& [setting, scale] : rows)
    {
        // No messages run before the check, so the new scale has to be in place when the write
        // returns.
        userSettings().setProperty (StateIDs::ksvFontSize, setting, nullptr);
        EXPECT_FLOAT_EQ (fontScale(), scale) << "ksvFontSize " << setting;
    }
}

TEST_F (PluginHeaderTest, InitPatchClosesOnlyOnSuccessAndCloseAlwaysCloses)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    auto& browser = shown.browser;
    auto& bar = browser.getBottomBar();
    AlertDriver alerts (shown.shell);
    const auto init = juce::File (patchManager().getInitPatchPath());
    // A known patch that differs from Init: after a click that loads nothing it must still be the
    // current one.
    const auto lead = loadLibraryPatch ("Init Test Lead", false);

    struct Row
    {
        const char* what;
        juce::Button* button;
        bool initFound;
        bool staysOpen;
    };

    // Only a missing init patch keeps the browser open. Close runs with and without the file to
    // show that it does not depend on it.
    const Row rows[] = {
        { "Init Patch, found", &bar.initPatchButton, true, false },
        { "Init Patch, missing", &bar.initPatchButton, false, true },
        { "Close", &bar.closeButton, false, false },
        { "Close", &bar.closeButton, true, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts again from the lead and without an init file, because the first row
        // leaves Init loaded and its file on the disk, where the second would find it.
        patchManager().selectPatch (lead.getFullPathName());
        init.deleteFile();
        if (row.initFound)
            writePatchTree (makePatchTree ("Init", "Factory"), init);

        // Rows that close the browser leave this setting false, so it is opened again for each
        // click.
        instanceSettings().setProperty (StateIDs::isBrowserVisible, true, nullptr);
        shown.host.click (*row.button);

        EXPECT_EQ (browser.isVisible(), row.staysOpen);
        EXPECT_EQ (browserVisibleSetting(), row.staysOpen);

        // True for the first row alone; in the others the lead must still be loaded.
        const auto initLoaded = row.button == &bar.initPatchButton && row.initFound;
        EXPECT_EQ (patchManager().getCurrentPatchFile(), initLoaded ? init : lead);

        if (row.staysOpen)
        {
            // Comparing the whole list asks for exactly one alert. It is then pressed away, so
            // that the count below is 0 and the next row starts without one.
            ASSERT_EQ (alerts.getTitles(), juce::StringArray { "WARNING" });
            EXPECT_TRUE (alerts.press ("Close"));
        }
        EXPECT_EQ (alerts.getNumOpen(), 0);
    }
    // The last row wrote the file again; later tests on this processor should not find it.
    init.deleteFile();
}

TEST_F (PluginHeaderTest, PreviousAndNextStepThroughTheBrowsersList)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // Two patches of its own give the test rows to step between, whatever other tests have added.
    loadLibraryPatch ("Step A", false);
    loadLibraryPatch ("Step B", false);
    Shown shown (processor());
    auto& list = shown.browser.getPatchLibrary().getPatchList();
    shown.browser.getPatchLibrary().getCollectionList().selectRow (0); // every patch listed
    ASSERT_GE (list.getNumRows(), 2);

    // Reads the list's tree at the moment of the call, so the path belongs to the row as it is
    // listed then.
    const auto pathOfRow = [&list] (int row) {
        return juce::File (list.listTree.getChild (row)[IDs::path].toString());
    };

    EXPECT_EQ (shown.header.getPreviousButton().getName(), "PrevPatch");
    EXPECT_EQ (shown.header.getNextButton().getName(), "NextPatch");

    // Selecting a row loads its patch, which fixes the starting point. Rows are compared by path
    // and not by name, since other patches may be listed before these two.
    list.selectRow (0);
    ASSERT_EQ (patchManager().getCurrentPatchFile(), pathOfRow (0));
    shown.host.click (shown.header.getNextButton());
    EXPECT_EQ (patchManager().getCurrentPatchFile(), pathOfRow (1));
    shown.host.click (shown.header.getPreviousButton());
    EXPECT_EQ (patchManager().getCurrentPatchFile(), pathOfRow (0));
}

TEST_F (PluginHeaderTest, ExtendButtonTogglesTheSettingAndTheFootersUndoRevertsIt)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Shown shown (processor());
    auto& extend = shown.header.getExtendButton();

    EXPECT_EQ (extend.getName(), "Extend Button");
    EXPECT_TRUE (extend.getToggleState());
    // The tooltip names what the next click will do and not the present state, so an extended
    // editor reads "Collapse".
    EXPECT_EQ (extend.getTooltip(), "Collapse");

    shown.host.click (extend);
    EXPECT_FALSE ((bool) userSettings()[StateIDs::isExtended]);
    EXPECT_FALSE (extend.getToggleState());
    EXPECT_EQ (extend.getTooltip(), "Extend");

    // SetUp emptied the history, so the step taken back here is the click on the extend button.
    shown.host.click (shown.shell.footer().getUndoButton());
    EXPECT_TRUE ((bool) userSettings()[StateIDs::isExtended]);
    EXPECT_TRUE (extend.getToggleState());
    EXPECT_EQ (extend.getTooltip(), "Collapse");

    shown.host.click (shown.shell.footer().getRedoButton());
    EXPECT_FALSE ((bool) userSettings()[StateIDs::isExtended]);
    EXPECT_FALSE (extend.getToggleState());
}

TEST_F (PluginHeaderTest, LayoutAtTheDesignSize)
{
    EditorShell shell (processor(), 2600, 1204);
    auto& header = shell.header();
    ASSERT_EQ (header.getBounds(), juce::Rectangle<int> (0, 0, 2600, 72));

    struct Row
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    // The display is centred: (2600 - 650) / 2 = 975, and it ends at 1625, where the previous
    // button starts. The logo starts 24 from the left edge, and the settings button ends 24 from
    // the right one, at 2542 + 34 = 2576. The 50 high buttons leave 11 above and below in the 72
    // rows.
    const Row rows[] = {
        { "display", &header.getPatchWindow(), { 975, 15, 650, 43 } },
        { "logo", &header.getLogo(), { 24, 16, 180, 40 } },
        { "heart", &header.getFavouriteButton(), { 929, 11, 34, 50 } },
        { "browse", &header.getBrowseButton(), { 861, 18, 34, 36 } },
        { "previous", &header.getPreviousButton(), { 1625, 11, 30, 50 } },
        { "next", &header.getNextButton(), { 1665, 11, 30, 50 } },
        { "save", &header.getSaveButton(), { 1729, 11, 34, 50 } },
        { "settings", &header.getSettingsButton(), { 2542, 11, 34, 50 } },
        { "extend", &header.getExtendButton(), { 2392, 17, 126, 38 } },
    };

    for (const auto& row : rows)
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.what;

    // The plate reaches 15 beyond the buttons on both sides: 929 - 15 = 914 on the left and 1695 +
    // 15 = 1710 on the right, which makes it 796 wide. Its top and height are those of the
    // display.
    EXPECT_EQ (PluginHeaderPainting::plateArea (header.getFavouriteButton().getBounds(),
                                                header.getNextButton().getBounds(),
                                                header.getPatchWindow().getBounds()),
               juce::Rectangle<float> (914.0f, 15.0f, 796.0f, 43.0f));
}

TEST_F (PluginHeaderTest, SnapshotsInBothThemes)
{
    // A favourite patch, so the picture shows a name and the filled heart.
    auto patch = makePatchTree ("Glass Keys", "Factory");
    patch.getChildWithName (IDs::metadata).setProperty (IDs::favourite, "1", nullptr);
    // Applied before the shell exists, so the header has to pick the patch up while it is being
    // built.
    patchManager().applyPatch (patch, {});

    EditorShell shell (processor(), 2600, 1204);
    auto& header = shell.header();
    YEV_ThemeManager themes;
    // Connects the shell to this local manager, so that setTheme below reaches the header.
    themes.registerAllListeners (&shell);

    const auto background = juce::Colour (PluginHeaderPainting::backgroundColour);
    // The point tested for this colour, x 918, lies between the plate's left edge at 914 and the
    // heart at 929, so no icon covers it.
    const auto plate = juce::Colour (PluginHeaderPainting::plateColour);
    // With the bounds of the layout test this is (2455, 36), inside the switch.
    const auto extendCentre = header.getExtendButton().getBounds().getCentre();

    for (const float scale : { 0.5f, 0.3f })
    {
        // Filled anew for each scale, so the two themes are compared at the same size.
        juce::Colour extendPixel[2];

        for (const int theme : { 0, 1 })
        {
            SCOPED_TRACE (themeName (theme) + " at " + juce::String (scale));
            themes.setTheme (theme);

            // Areas and points below stay in the header's unscaled coordinates at both scales.
            const auto snapshot = takeSnapshot (header, scale);
            snapshot.save (currentSuiteName(), "header", themeName (theme));

            EXPECT_FALSE (snapshot.isBlank());
            // A strip with its icons missing could still pass the blank check; more than 8 colours
            // asks for some drawing on the ground.
            EXPECT_GT (snapshot.countDistinctColours(), 8);

            // The strip's ground along the top rows (above the gradient).
            const juce::Rectangle<int> topRows (0, 0, 2600, 3);
            // More than nine tenths have to match, so of 100 pixels at least 91. The
            // multiplication comes first because 9 / 10 alone is 0 in integers.
            EXPECT_GT (snapshot.countColour (topRows, background, 2), pixelsIn (snapshot, topRows) * 9 / 10);

            // The plate left of the heart, the logo's grey ink, and the
            // icons in their warm white.
            EXPECT_TRUE (hasColourAt (snapshot, { 918, 36 }, plate, 3));
            // One matching pixel is enough here and for the icons, as smoothing at these small
            // scales blends thin strokes with the ground.
            EXPECT_GT (snapshot.countColour (header.getLogo().getBounds(), juce::Colour (0xFF9AA2A6), 12), 0);
            for (auto* icon : { &header.getSettingsButton(), &header.getFavouriteButton() })
                EXPECT_GT (snapshot.countColour (icon->getBounds(), juce::Colour (PluginHeaderPainting::iconColour), 12),
                           0);

            extendPixel[theme] = snapshot.colourAt (extendCentre);
        }

        EXPECT_NE (extendPixel[0], extendPixel[1]) << "the extend switch looks the same in both themes";
    }
}
