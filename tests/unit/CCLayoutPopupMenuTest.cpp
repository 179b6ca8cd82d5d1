/*
 * Runs the CC layout popup menu against a real mapping manager, writing layout files to disk and
 * reading back the menu items, the live mapping tree, the undo history and the open alerts. A test
 * first writes layouts and has the manager rescan its folder, then sets the live mappings, and
 * only then rebuilds the menu or passes a choice straight to handleChoice or importChosen. Both
 * entry points run without a visible menu or file dialog; one test opens the menu on screen. The
 * fixture's processor, folder and alert parent are shared by its helpers, and the folder is
 * emptied around every test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/bv_AlertManager.h"
#include "gui/bv_CCLayoutPopupMenu.h"
#include "ksv/bv_GzipValueTree.h"
#include "midi/bv_MidiCCManager.h"
#include "support/AlertDriver.h"
#include "support/ControlTestProcessor.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;
using brenvo::MidiCCManager;
using brenvo::gui::CCLayoutPopupMenu;

namespace
{
using Mappings = std::vector<std::pair<juce::String, int>>;

// Builds the tree form shared by layout files and live mappings: the instrument is a property of
// the root, and each mapping is a child with an id and a controller number. Children keep the
// order of the list, which matters because the tick test treats a reordered layout as different.
juce::ValueTree layoutTree (const juce::String& instrument, const Mappings& mappings)
{
    juce::ValueTree tree (MidiCCManager::midiCCType);
    tree.setProperty (MidiCCManager::instrumentProp, instrument, nullptr);

    for (const auto& [id, cc] : mappings)
    {
        juce::ValueTree mapping (MidiCCManager::mappingType);
        mapping.setProperty (MidiCCManager::idProp, id, nullptr);
        mapping.setProperty (MidiCCManager::ccProp, cc, nullptr);
        tree.appendChild (mapping, nullptr);
    }

    return tree;
}

struct Item
{
    int id;
    juce::String text;
    bool ticked;
    bool separator;
};

// Copies the entries out through the iterator so that tests can index them. Separators count as
// entries, so with two layouts the separator sits at index 2 and the import item at index 3.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator });
    }
    return items;
}

/** The menu over a small processor's manager, with an alert parent; the
    layout folder starts empty in every test. */
class CCLayoutMenu : public ::testing::Test
{
protected:
    // The rescan must follow the emptying of the folder, or the manager could still list layouts
    // from before. The undo history is cleared last, so nothing done here can be undone later; the
    // dismissal tests rely on canUndo being false.
    void SetUp() override
    {
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        manager().rescanCCLayouts();
        manager().clearMappings();
        processor.undoManager().clearUndoHistory();
        alertParent.setSize (800, 600);
    }

    void TearDown() override { folder.deleteRecursively(); }

    MidiCCManager& manager() { return processor.midiCCManager(); }

    // The default instrument makes the file one that this manager accepts. The assertion is fatal
    // only to this helper: on failure it returns and the calling test goes on.
    void writeLayout (const juce::String& name, const Mappings& mappings,
                      const juce::String& instrument = MidiCCManager::instrumentName)
    {
        ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree (instrument, mappings),
                                                       folder.getChildFile (name + MidiCCManager::layoutExtension)));
    }

    /** Replaces the live mappings and their name, outside the undo history. */
    void setLive (const juce::String& name, const Mappings& mappings)
    {
        // A ValueTree node has one parent, so copies are appended rather than the nodes of the
        // temporary tree being walked. The null undo manager keeps these edits out of the history,
        // so a later undo step can only come from the code under test.
        auto& live = manager().getMidiCCTree();
        live.removeAllChildren (nullptr);
        for (const auto& mapping : layoutTree ({}, mappings))
            live.appendChild (mapping.createCopy(), nullptr);
        live.setProperty (MidiCCManager::nameProp, name, nullptr);
    }

    Mappings liveMappings()
    {
        Mappings result;
        for (const auto& mapping : manager().getMidiCCTree())
            result.emplace_back (mapping[MidiCCManager::idProp].toString(), (int) mapping[MidiCCManager::ccProp]);
        return result;
    }

    ControlTestProcessor processor;
    juce::File folder = MidiCCManager::getCCLayoutFolder();
    // Declared before the alert manager and the driver, which are both built from it; members are
    // destroyed in reverse order, so the component outlives them.
    juce::Component alertParent;
    brenvo::gui::AlertManager alerts { &alertParent };
    AlertDriver driver { alertParent };
};
} // namespace

//==============================================================================
TEST_F (CCLayoutMenu, WithoutLayoutsOnlyImportWithIdOneAndNoSeparator)
{
    CCLayoutPopupMenu menu (&manager(), &alerts);
    menu.rebuildMenu();

    // Ids start at 1 because JUCE reports a dismissed menu as 0. The import item takes the number
    // of layouts plus one: 1 here, 3 when two layouts are listed.
    const auto items = itemsOf (menu.getMenu());
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "Import CC map");
    EXPECT_FALSE (items[0].ticked);
    EXPECT_FALSE (items[0].separator);
}

TEST_F (CCLayoutMenu, LayoutsInOrderThenASeparatorThenImport)
{
    writeLayout ("Keys", { { "Gain", 7 } });
    writeLayout ("Pads", { { "Gain", 11 } });
    manager().rescanCCLayouts();

    CCLayoutPopupMenu menu (&manager(), &alerts);
    menu.rebuildMenu();

    const auto items = itemsOf (menu.getMenu());
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[0].text, "Keys");
    EXPECT_EQ (items[1].id, 2);
    EXPECT_EQ (items[1].text, "Pads");
    EXPECT_TRUE (items[2].separator);
    EXPECT_EQ (items[3].id, 3);
    EXPECT_EQ (items[3].text, "Import CC map");
}

TEST_F (CCLayoutMenu, TicksOnlyTheLayoutThatEqualsTheLiveMappings)
{
    const Mappings live { { "Filter B Frequency", 74 }, { "Gain", 7 } };

    struct Case
    {
        const char* what;
        juce::String liveName;
        Mappings liveMappings;
        juce::String layoutName;
        Mappings layoutMappings;
        bool ticked;
    };

    // A tick needs the same name and the same mappings in the same order. A layout with extra or
    // missing mappings must fail as well, so comparing only the shared part is not enough. Two
    // empty sets do not count as a match, even under the same name.
    const Case cases[] = {
        { "same name, same mappings", "Set", live, "Set", live, true },
        { "same mappings, another name", "Set", live, "Other", live, false },
        { "the layout has extra mappings", "Set", live, "Set", { live[0], live[1], { "Filter A Q 3", 1 } }, false },
        { "the layout has fewer mappings", "Set", live, "Set", { live[0] }, false },
        { "same mappings in another order", "Set", live, "Set", { live[1], live[0] }, false },
        { "another controller", "Set", live, "Set", { live[0], { "Gain", 8 } }, false },
        { "both empty", "Set", {}, "Set", {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty folder. Otherwise "Set" from an earlier case would still
        // be listed beside "Other", giving four items instead of the expected three.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        writeLayout (c.layoutName, c.layoutMappings);
        manager().rescanCCLayouts();
        setLive (c.liveName, c.liveMappings);

        CCLayoutPopupMenu menu (&manager(), &alerts);
        menu.rebuildMenu();

        const auto items = itemsOf (menu.getMenu());
        ASSERT_EQ (items.size(), 3u);
        EXPECT_EQ (items[0].text, c.layoutName);
        EXPECT_EQ (items[0].ticked, c.ticked);
        EXPECT_FALSE (items[2].ticked) << "the import item is never ticked";
    }
}

TEST_F (CCLayoutMenu, ChoosingALayoutLoadsItAsOneUndoStep)
{
    writeLayout ("First", { { "Gain", 1 } });
    writeLayout ("Second", { { "Filter B Frequency", 74 }, { "Filter A Q 3", 71 } });
    manager().rescanCCLayouts();
    setLive ("Mine", { { "Gain", 20 } });

    CCLayoutPopupMenu menu (&manager(), &alerts);
    // Choice 2 is the second layout. The menu has not been rebuilt yet, so the choice has to be
    // resolved from the manager's list and not from items built earlier.
    menu.handleChoice (2);

    EXPECT_EQ (liveMappings(), (Mappings { { "Filter B Frequency", 74 }, { "Filter A Q 3", 71 } }));
    EXPECT_EQ (manager().getMidiCCTree()[MidiCCManager::nameProp].toString(), "Second");
    EXPECT_EQ (driver.getNumOpen(), 0);

    menu.rebuildMenu();
    EXPECT_TRUE (itemsOf (menu.getMenu())[1].ticked) << "the loaded layout is the ticked one";

    // Loading replaces one mapping with two, yet a single undo must restore the old one. If
    // removals and additions were separate steps, this would leave a half-restored set.
    ASSERT_TRUE (processor.undoManager().undo());
    EXPECT_EQ (liveMappings(), (Mappings { { "Gain", 20 } })) << "one undo brings all the old mappings back";
}

TEST_F (CCLayoutMenu, DismissingChangesNothing)
{
    writeLayout ("First", { { "Gain", 1 } });
    manager().rescanCCLayouts();
    setLive ("Mine", { { "Gain", 20 } });

    CCLayoutPopupMenu menu (&manager(), &alerts);
    // 0 is the result JUCE gives when a menu closes without a selection.
    menu.handleChoice (0);

    EXPECT_EQ (liveMappings(), (Mappings { { "Gain", 20 } }));
    EXPECT_FALSE (processor.undoManager().canUndo());
    EXPECT_FALSE (menu.isImportChooserOpen());
    EXPECT_EQ (driver.getNumOpen(), 0);
}

TEST_F (CCLayoutMenu, ADismissedMenuOnScreenChangesNothing)
{
    YEV_REQUIRE_TEST_DISPLAY();

    writeLayout ("First", { { "Gain", 1 } });
    manager().rescanCCLayouts();
    setLive ("Mine", { { "Gain", 20 } });

    juce::Component anchor;
    anchor.setSize (400, 200);
    WindowHost host (anchor);
    ASSERT_TRUE (host.isReady());

    // Counted after the host window is up, so a higher count means that the menu window has
    // opened. Opening and closing both need the message loop to run, hence the waits around the
    // dismissal.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    CCLayoutPopupMenu menu (&manager(), &alerts);
    menu.show (nullptr, anchor.localAreaToGlobal (juce::Rectangle<int> (200, 160, 160, 40)), nullptr);

    ASSERT_TRUE (runMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (runMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == windowsBefore; }))
        << "the menu window is gone";

    EXPECT_EQ (liveMappings(), (Mappings { { "Gain", 20 } }));
    EXPECT_FALSE (processor.undoManager().canUndo());
    EXPECT_FALSE (menu.isImportChooserOpen());
}

TEST_F (CCLayoutMenu, ImportReportsTheManagersResult)
{
    const auto outside = folder.getParentDirectory().getChildFile ("Downloads");
    ASSERT_TRUE (outside.createDirectory().wasOk());

    // Both files are well formed and differ only in their instrument, so the refusal of the first
    // one comes from that property alone.
    const auto foreign = outside.getChildFile ("Foreign.bvcc");
    const auto valid = outside.getChildFile ("Studio.bvcc");
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree ("Another Synth", { { "Gain", 1 } }), foreign));
    ASSERT_TRUE (brenvo::writeValueTreeToGzipFile (layoutTree (MidiCCManager::instrumentName, { { "Gain", 1 } }), valid));

    struct Case
    {
        juce::File file;
        juce::String title, message;
        bool listed;
    };

    const Case cases[] = {
        { foreign, "Error", MidiCCManager::invalidMappingFileMessage, false },
        { valid, "Success", "Mapping file imported.", true },
    };

    CCLayoutPopupMenu menu (&manager(), &alerts);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName().toStdString());
        // Stands in for the file chooser's callback, so no native dialog is needed.
        menu.importChosen (c.file);

        ASSERT_EQ (driver.getNumOpen(), 1);
        EXPECT_EQ (driver.getTitles()[0], c.title);
        EXPECT_EQ (driver.getMessages()[0], c.message);
        EXPECT_EQ (driver.getButtonTexts(), juce::StringArray ("Close"));
        EXPECT_EQ (folder.getChildFile (c.file.getFileName()).existsAsFile(), c.listed);

        // The alert has to be gone before the next case, which expects exactly one open alert.
        ASSERT_TRUE (driver.press ("Close"));
        ASSERT_TRUE (runMessagesUntil ([&] { return driver.getNumOpen() == 0; }));
    }

    // The test does not rescan here, so the import itself must have updated the manager's list.
    // Three items are the imported layout, the separator and the import entry; the refused file
    // adds none.
    menu.rebuildMenu();
    const auto items = itemsOf (menu.getMenu());
    ASSERT_EQ (items.size(), 3u) << "the imported layout is listed at the next opening";
    EXPECT_EQ (items[0].text, "Studio");

    outside.deleteRecursively();
}

TEST_F (CCLayoutMenu, ACancelledImportDialogDoesNothing)
{
    CCLayoutPopupMenu menu (&manager(), &alerts);
    // An empty File is what a JUCE file chooser returns when it is cancelled. It must not be
    // reported as an invalid mapping file.
    menu.importChosen (juce::File());

    EXPECT_EQ (driver.getNumOpen(), 0);
    EXPECT_EQ (manager().getCCLayouts().getNumChildren(), 0);
}
