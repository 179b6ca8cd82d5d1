/*
 * Renders the plugin editor off its live components and checks the result in two ways: by pixel
 * colours in a snapshot and by the components' bounds. The suite writes one patch library before
 * its first test, and both tests use it through the shared processor. Each picture follows the
 * same path: open() resets the settings and builds an editor, takeSnapshot() renders it, the
 * picture is saved, then checkPicture() and checkLayout() run. Saving comes before checking, so a
 * failed check still leaves its picture to look at.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "ksv/bv_KsvIDs.h"
#include "processor/StateIDs.h"
#include "support/BrowserSnapshotLayouts.h"
#include "support/EditorFixture.h"
#include "support/PatchFixtures.h"
#include "support/SharedProcessorSuite.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

/*  Pictures of the editor with the patch browser open, written to
    build/gui-snapshots for review: browse mode in both themes at editor
    widths 1300 and 2600 and font scales 1.0 and 1.5, then the save form,
    the directory menu and the program-change column once each. Each is
    checked: not blank, the accent frame and the black frame along the
    browser's edge, every panel in its place inside the frames, and the
    browser itself the same in both themes. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;
using plugin::components::PatchBrowser;
namespace layouts = yev::test::browser_snapshots;

namespace
{
// The helpers are static because they work on the suite's shared processor and keep nothing per
// test. A test that changed the library would change what the other one shows.
class PatchBrowserSnapshots : public SharedProcessorSuite
{
protected:
    static void SetUpTestSuite()
    {
        // The base set-up comes first: writeLibrary() calls processor() straight away.
        SharedProcessorSuite::SetUpTestSuite();
        writeLibrary();
    }

    /** A small library with tags, notes and macro labels, the second loaded. */
    static void writeLibrary()
    {
        struct Patch
        {
            // Types and timbres are comma-separated lists within one string. The name also becomes
            // the file name, so two patches with the same name would overwrite each other.
            const char *name, *collection, *category, *types, *timbres, *notes;
            bool favourite;
        };

        const Patch patches[] = {
            { "Amber Keys", "Evening", "Keys", "Lead,Bass", "Warm", "Soft attack, long tail", true },
            { "Glass Pad", "Evening", "Pads", "Bass,Lead", "Warm,Airy", "A slow pad for quiet passages", false },
            { "Night Bass", "Evening", "Bass", "Bass", "Dark", "", true },
            { "Copper Pluck", "Morning", "Plucks", "Lead", "Bright", "", false },
            { "Dust Sweep", "Morning", "FX", "Texture", "Noisy", "", false },
            { "Velvet Strings", "User", "Strings", "Lead", "Warm", "", false },
        };

        auto& manager = processor().getPatchManager();
        const auto folder = juce::File (manager.getUserPatchFolder());

        for (const auto& p : patches)
        {
            auto patch = makePatchTree (p.name, p.collection);
            // A ValueTree is a handle to shared data, so properties set through metadata land in
            // patch itself and are written out with it. This relies on makePatchTree() having made
            // the metadata child.
            auto metadata = patch.getChildWithName (IDs::metadata);
            metadata.setProperty (IDs::category, p.category, nullptr);
            metadata.setProperty (IDs::types, p.types, nullptr);
            metadata.setProperty (IDs::timbres, p.timbres, nullptr);
            metadata.setProperty (IDs::notes, p.notes, nullptr);
            // The flag is stored as the text "1" or "0", not as a bool.
            metadata.setProperty (IDs::favourite, p.favourite ? "1" : "0", nullptr);
            metadata.setProperty ("macro_label1", "Brightness", nullptr);
            writePatchTree (patch, folder.getChildFile (juce::String (p.name) + ".xml"));
        }

        // The rescan follows the last file written, so that it can find all six, and the selection
        // follows the rescan. The selected path must match a name in the table above plus ".xml".
        manager.refreshLibrary (nullptr);
        manager.selectPatch (folder.getChildFile ("Glass Pad.xml").getFullPathName());
    }

    /** An editor with the browser open in the theme and font scale. */
    static std::unique_ptr<OpenEditor> open (int theme, float fontScale)
    {
        auto& settings = processor().getUserSettings();
        // The settings outlive an editor, so both sets go back to their defaults before this
        // picture's values are set. That has to happen before the editor is built, which then
        // starts from them.
        settings.setDefaults();
        processor().getInstanceSettings().setDefaults();
        processor().getInstanceSettings().setProperty (StateIDs::isBrowserVisible, true);
        settings.setProperty (StateIDs::lightMode, theme);
        settings.setProperty (StateIDs::scaleFactor, 0.5);
        // The font size is stored as whole steps of 0.1 from 1.0: a scale of 1.5 gives (1.5 - 1.0)
        // * 10 = 5, and 1.0 gives 0. Rounding absorbs the float error.
        settings.setProperty (StateIDs::ksvFontSize, juce::roundToInt ((fontScale - 1.0f) * 10.0f));
        auto editor = std::make_unique<OpenEditor> (processor());
        auto& browser = editor->editor().getPanel().getBrowser();
        browser.hideSaveMenu();
        browser.getPatchLibrary().getCollectionList().selectRow (0);
        // Runs the pending messages, so that updates queued by the calls above are done before a
        // picture is taken.
        flushMessages();
        return editor;
    }

    /** The checks every picture of the panel with the browser passes. */
    static void checkPicture (const Snapshot& picture, PatchBrowser& browser, const juce::String& what)
    {
        SCOPED_TRACE (what.toStdString());
        EXPECT_FALSE (picture.isBlank());
        // Catches a picture that is not blank but holds little more than a few flat areas.
        EXPECT_GT (picture.countDistinctColours(), 16);

        // Along the middle of each edge: 5 accent pixels, then 5 black ones.
        const auto b = browser.getBounds();
        // These bounds are relative to the browser's parent, so the picture must be of the panel,
        // not of the browser alone. Below full scale, one image pixel covers several panel pixels
        // and may blend them, hence the tolerance.
        const auto tolerance = picture.getScale() < 1.0f ? 10 : 0;
        const auto black = juce::Colours::black;

        for (const auto& [outer, inner] : {
                 // Offsets 1 and 7 fall inside the accent band (0 to 4) and the black band (5 to
                 // 9), away from their borders. The right and bottom edges are exclusive, so -2
                 // and -8 are the mirrored points.
                 std::pair { juce::Point<int> (b.getX() + 1, b.getCentreY()), juce::Point<int> (b.getX() + 7, b.getCentreY()) },
                 std::pair { juce::Point<int> (b.getRight() - 2, b.getCentreY()), juce::Point<int> (b.getRight() - 8, b.getCentreY()) },
                 std::pair { juce::Point<int> (b.getCentreX(), b.getY() + 1), juce::Point<int> (b.getCentreX(), b.getY() + 7) },
                 std::pair { juce::Point<int> (b.getCentreX(), b.getBottom() - 2), juce::Point<int> (b.getCentreX(), b.getBottom() - 8) } })
        {
            EXPECT_TRUE (hasColourAt (picture, outer, layouts::accent, tolerance));
            EXPECT_TRUE (hasColourAt (picture, inner, black, tolerance));
        }

        // At full scale the left edge is also checked pixel by pixel, which finds a band of the
        // wrong thickness that the single points above would miss.
        if (picture.getScale() >= 1.0f)
            for (int d = 0; d < PatchBrowser::frameWidth; ++d)
            {
                EXPECT_TRUE (hasColourAt (picture, { b.getX() + d, b.getCentreY() }, layouts::accent));
                EXPECT_TRUE (hasColourAt (picture, { b.getX() + PatchBrowser::frameWidth + d, b.getCentreY() }, black));
            }
    }

    /** Every panel at its place, inside the frames. */
    static void checkLayout (PatchBrowser& browser)
    {
        // Works out the layout separately from the browser's own code. For a browser of 1220 by
        // 620: a = 1200, bHeight = 600, top = 250, rest = 350, bar = 120, left = 320 and macros =
        // 800. The library is then 230 high from y = 260, and the bottom bar runs from 490 to 610,
        // ending 10 above the lower edge. The metadata display gets 40 pixels; its expected width
        // is positive only when the browser is wider than 1180.
        const auto a = browser.getWidth() - 20, bHeight = browser.getHeight() - 20;
        const auto top = juce::jmin (bHeight, 250), rest = bHeight - top, bar = juce::jmin (rest, 120);
        const auto left = juce::jmin (a, 320), macros = juce::jmin (a - left, 800);
        const auto inside = browser.getLocalBounds().reduced (2 * PatchBrowser::frameWidth);

        // The library, save menu and directory menu share one rectangle, and their bounds are
        // checked whether or not they are showing.
        const std::pair<juce::Component*, juce::Rectangle<int>> rows[] = {
            { &browser.getPatchLibrary(), { 10, top + 10, a, rest - bar } },
            { &browser.getBottomBar(), { 10, top + 10 + rest - bar, a, bar } },
            { &browser.getSaveMenu(), { 10, top + 10, a, rest - bar } },
            { &browser.getDirectoryMenu(), { 10, top + 10, a, rest - bar } },
            { &browser.getLogo(), { 70, 70, left - 120, top - 120 } },
            { &browser.getMacroSection(), { left + 10, 30, macros, top - 40 } },
            { &browser.getMetadataDisplay(), { left + macros + 30, 30, a - left - macros - 40, top - 40 } },
        };

        for (const auto& [component, bounds] : rows)
        {
            EXPECT_EQ (component->getBounds(), bounds) << component->getName();
            EXPECT_TRUE (inside.contains (component->getBounds())) << component->getName();
        }
    }
};
} // namespace

TEST_F (PatchBrowserSnapshots, BrowseModeInBothThemesAtTwoWidthsAndFontScales)
{
    for (const float fontScale : { 1.0f, 1.5f })
        for (const float scale : { 0.5f, 1.0f })
        {
            Snapshot browserPictures[2];

            // The theme is the innermost loop, so that both pictures of a pair differ in nothing
            // else. The theme number is also the index into browserPictures.
            for (const int theme : { 0, 1 })
            {
                const auto what = "browse_width" + juce::String (juce::roundToInt (2600 * scale)) + "_font"
                                  + juce::String (fontScale, 1);
                // Lives for one pass only: this editor is gone before the next open() changes the
                // settings, while the snapshots stay for the comparison.
                auto shown = open (theme, fontScale);
                auto& panel = shown->editor().getPanel();
                auto& browser = panel.getBrowser();
                ASSERT_TRUE (browser.isVisible());
                EXPECT_FLOAT_EQ (browser.getBrowserLookAndFeel()->fontScale, fontScale);

                const auto picture = takeSnapshot (panel, scale);
                picture.save (currentSuiteName(), what, themeName (theme));
                checkPicture (picture, browser, what + " " + themeName (theme));
                checkLayout (browser);

                browserPictures[theme] = takeSnapshot (browser, scale);
            }

            // The browser keeps its own look whatever the editor's theme
            // (its corners are left out: they show what lies below).
            const auto& dark = browserPictures[0].getImage();
            const auto& light = browserPictures[1].getImage();
            // Stops here if the sizes differ, as the loop below reads both images at the same
            // coordinates.
            ASSERT_EQ (dark.getBounds(), light.getBounds());
            int differing = 0;

            // The margin takes three image pixels off all four sides, at either scale, which
            // removes the corners with a plain rectangle.
            for (int y = 3; y < dark.getHeight() - 3; ++y)
                for (int x = 3; x < dark.getWidth() - 3; ++x)
                    if (dark.getPixelAt (x, y) != light.getPixelAt (x, y))
                        ++differing;

            EXPECT_EQ (differing, 0) << "font " << fontScale << ", scale " << scale;
        }
}

TEST_F (PatchBrowserSnapshots, SaveFormDirectoryMenuAndProgramChangeColumn)
{
    auto shown = open (0, 1.0f);
    auto& panel = shown->editor().getPanel();
    auto& browser = panel.getBrowser();

    // The order matters: each view starts from the state the one before left, closing the save
    // form before the directory menu opens, and that menu before the program-change column.
    const std::pair<const char*, std::function<void()>> views[] = {
        { "save_form", [&] { browser.showSaveMenu(); } },
        { "directory_menu", [&] { browser.hideSaveMenu(); browser.onOpenCollectionMenu(); } },
        { "program_change", [&] { browser.onDirectoryMenuClosed(); browser.onToggleProgramChange(); } },
    };

    for (const auto& [name, show] : views)
    {
        show();
        flushMessages();
        const auto picture = takeSnapshot (panel, 1.0f);
        picture.save (currentSuiteName(), name, themeName (0));
        checkPicture (picture, browser, name);
        checkLayout (browser);
    }

    // The last view leaves the column open, so a second toggle must close it again.
    EXPECT_TRUE (browser.getPatchLibrary().isShowingProgramChangeList());
    browser.onToggleProgramChange();
    EXPECT_FALSE (browser.getPatchLibrary().isShowingProgramChangeList());
}
