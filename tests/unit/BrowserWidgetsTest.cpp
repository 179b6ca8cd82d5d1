/*
 * Tests the small parts the browser is built from, first without a window and then, where focus,
 * carets or menus matter, in a window on a display. The first group checks the default view state,
 * how a look is passed down the component tree, text limits, button places and colours, and popup
 * numbering. The on-screen group shares one window with two bars and a spare component to move the
 * focus to. Many results arrive through the message loop, so tests run messages until a condition
 * holds. Where a test checks without waiting, the effect has to be immediate.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "editor/YEV_KSV_LookAndFeel.h"
#include "ksv/bv_KsvIDs.h"
#include "ksv/bv_PatchManager.h"
#include "ksv/browser/bv_BrowserIDs.h"
#include "ksv/browser/bv_GUI_Base.h"
#include "ksv/browser/bv_IconButton.h"
#include "ksv/browser/bv_ListHeader.h"
#include "ksv/browser/bv_TextBar.h"
#include "ksv/browser/bv_TransformablePopup.h"
#include "support/ParameterTestProcessor.h"
#include "support/PopupChooser.h"
#include "support/TestFolders.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

#include <BinaryData.h>

/*  The browser's widget base, its view-state tree and its small widgets:
    text bars and their limit, the search bar's options menu, the icon
    button's colours and the popup's numbering and ticks. */

using namespace yev::test;
namespace IDs = brenvo::ksv::IDs;

namespace
{
/** A GUI_Base component that counts the pushes it gets. */
struct Widget : brenvo::ksv::GUI_Base, juce::Component
{
    // JUCE's component classes play no part in the count: this is the hook GUI_Base calls when it
    // hands a look down.
    void lookAndFeelSet() override { ++pushes; }
    int pushes = 0;
};

// Repeats the alphabet from 'a', so 28 letters end in "zab". A shorter result is always the
// beginning of a longer one, which lets a test compare cut text with lettersOf of the length kept.
juce::String lettersOf (int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << juce::String::charToString ((juce::juce_wchar) ('a' + i % 26));
    return text;
}

juce::String tickedItems (const juce::PopupMenu& menu)
{
    juce::StringArray ticked;
    // The true makes the iterator enter sub-menus as well, so a tick inside one is found too.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            ticked.add (it.getItem().text);
    return ticked.joinIntoString (",");
}
} // namespace

//==============================================================================
TEST (BrowserViewState, EveryKeyAndDefaultInOrder)
{
    const auto tree = brenvo::ksv::createDefaultGuiProperties();
    EXPECT_EQ (tree.getType().toString(), "GUIProperties");

    // A list's selection is stored as an array of row numbers. The lists start at row 0 apart from
    // the patch list, which starts at -1.
    const juce::var zero (juce::Array<juce::var> { 0 });
    const struct { const char* key; juce::var value; } expected[] = {
        { "addCollectionVisible", false }, { "saveMenuVisible", false }, { "searchBarText", "" },
        { "showProgChange", false },       { "colLBState", zero },       { "catLBState", zero },
        { "typLBState", zero },            { "timLBState", zero },       { "patchLBState", juce::Array<juce::var> { -1 } },
        { "colEditLBState", zero },        { "catEditLBState", zero },   { "typEditLBState", zero },
        { "timEditLBState", zero },        { "auditionModeActive", false },
    };

    // Has to stop the test on a mismatch, because the loop below uses the tree's count to index
    // the expected table.
    ASSERT_EQ (tree.getNumProperties(), (int) std::size (expected));
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        EXPECT_EQ (tree.getPropertyName (i).toString(), expected[i].key);
        // Compares the types too, so an entry of 0 or "" cannot pass for false.
        EXPECT_TRUE (tree[tree.getPropertyName (i)].equalsWithSameType (expected[i].value)) << expected[i].key;
    }

    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto form = tree.getChild (0);
    EXPECT_EQ (form.getType().toString(), "IVT_State");
    EXPECT_TRUE (form.isEquivalentTo (brenvo::ksv::createInitialValueTree()));

    juce::StringArray formKeys { "name", "author", "collection", "category" };
    // The numbered keys alternate, types0, timbres0, types1 and so on, which makes 4 + 2 * 10 = 24
    // keys in all.
    for (int i = 0; i < 10; ++i)
        formKeys.addArray ({ "types" + juce::String (i), "timbres" + juce::String (i) });

    ASSERT_EQ (form.getNumProperties(), formKeys.size());
    for (int i = 0; i < formKeys.size(); ++i)
        EXPECT_EQ (form.getPropertyName (i).toString(), formKeys[i]);

    EXPECT_EQ (form["name"].toString(), "Untitled");
    EXPECT_EQ (form["collection"].toString(), "User");
    EXPECT_EQ (form["author"].toString(), "");
    EXPECT_EQ (form["timbres9"].toString(), "");
}

TEST (BrowserViewState, ThePatchManagerKeepsOneTreeInMemoryOnly)
{
    // Declared first so that it outlives the manager, whose properties file lies in one of these
    // folders.
    ScopedTestFolders folders;
    ParameterTestProcessor processor;
    brenvo::ksv::PatchManager manager (processor.state(), folders.userData().getChildFile ("props.brenvo"));

    auto first = brenvo::ksv::getOrCreateGuiProperties (manager);
    first->setProperty (IDs::searchBarText, "pad", nullptr);
    auto again = brenvo::ksv::getOrCreateGuiProperties (manager);

    // Compares addresses: the second call must hand out the same tree, not an equal copy, or
    // widgets would not see each other's changes.
    EXPECT_EQ (first.get(), again.get());
    EXPECT_EQ ((*again)[IDs::searchBarText].toString(), "pad");
    // The view state must not become a child of the manager's own properties tree.
    EXPECT_FALSE (manager.getProps()->getChildWithName (IDs::guiProperties).isValid());
}

TEST (BrowserWidgetBase, TheLookReachesOnlyThroughBrowserComponents)
{
    plugin::components::YEV_KSV_LookAndFeel lnf;
    Widget top, child, grandChild, hiddenBelow;
    juce::Component plain;

    // addChildComponent leaves the children invisible, so the look has to arrive whether or not a
    // component is shown.
    top.addChildComponent (child);
    child.addChildComponent (grandChild);
    top.addChildComponent (plain);
    plain.addChildComponent (hiddenBelow);

    top.initialiseLookAndFeel (&lnf, &top);

    EXPECT_EQ (&top.getLookAndFeel(), &lnf);
    EXPECT_EQ (top.getBrowserLookAndFeel(), &lnf);
    EXPECT_EQ (child.getBrowserLookAndFeel(), &lnf);
    EXPECT_EQ (grandChild.getBrowserLookAndFeel(), &lnf);
    // Exactly one push each: the grandchild must not hear it a second time by way of top.
    EXPECT_EQ (child.pushes, 1);
    EXPECT_EQ (grandChild.pushes, 1);
    // A plain component hides its subtree from the push.
    EXPECT_EQ (hiddenBelow.getBrowserLookAndFeel(), nullptr);
    EXPECT_EQ (hiddenBelow.pushes, 0);

    top.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (BrowserWidgets, TextLimitsCutPastedTextAndTheOwnerHearsOnlyTheCutText)
{
    // A limit of 0 means none, so 60 letters stay 60. The search bar cuts 20 letters to its own
    // 15.
    const struct { int limit; int pasted; int kept; } cases[] = { { brenvo::ksv::SearchBar::searchLimit, 20, 15 }, { 50, 60, 50 }, { 0, 60, 60 } };

    for (const auto& c : cases)
    {
        std::unique_ptr<brenvo::ksv::TextBar> bar;
        // The search bar is left as constructed, which shows that it sets its limit itself.
        if (c.limit == brenvo::ksv::SearchBar::searchLimit)
            bar = std::make_unique<brenvo::ksv::SearchBar>();
        else
        {
            bar = std::make_unique<brenvo::ksv::TextBar>();
            bar->maxLength = c.limit;
        }

        juce::StringArray heard;
        bar->onTextChanged = [&] { heard.add (bar->getText()); };
        bar->setSize (300, 40);
        bar->insertTextAtCaret (lettersOf (c.pasted));

        EXPECT_TRUE (runMessagesUntil ([&] { return ! heard.isEmpty(); })) << c.limit;
        // Gives a second, late notice time to arrive. The comparison below then proves that the
        // owner heard one change, and never the uncut text.
        flushMessages (20);
        EXPECT_EQ (bar->getText(), lettersOf (c.kept)) << c.limit;
        EXPECT_EQ (heard, juce::StringArray (lettersOf (c.kept))) << c.limit;
        EXPECT_FALSE (bar->textIsEmpty);
    }
}

TEST (BrowserWidgets, PlaceholdersAndTheHeaderSearchBar)
{
    brenvo::ksv::ListHeader header ("Patch");
    EXPECT_EQ (header.searchBar.placeholder, " Search...");
    EXPECT_EQ (header.searchBar.maxLength, 15);
    EXPECT_TRUE (header.searchBar.isVisible());
    EXPECT_EQ (header.searchBar.getJustificationType().getFlags(), juce::Justification::centredLeft);

    header.setSize (600, 50);
    // The bar counts as visible from the start but has no area until the header is told to show
    // it.
    EXPECT_TRUE (header.searchBar.getBounds().isEmpty());
    header.showSearchBar = true;
    // The flag takes effect in the layout, and setting the same size again would not cause one, so
    // it is called directly.
    header.resized();
    // Half of the 600 pixels, centred, gives x = 150 and a width of 300; 10 pixels above and below
    // leave 30 of the 50.
    EXPECT_EQ (header.searchBar.getBounds(), juce::Rectangle<int> (150, 10, 300, 30));

    brenvo::ksv::TextBar bar;
    bar.setPlaceholder ("Add Patch Name");
    // The bar puts a space in front of the text it is given.
    EXPECT_EQ (bar.placeholder, " Add Patch Name");
    EXPECT_TRUE (bar.textIsEmpty);
}

TEST (BrowserWidgets, SearchBarButtonsLieOverTheRightOfTheField)
{
    brenvo::ksv::SearchBar bar;
    bar.setSize (300, 40);

    // 210 + 45 = 255 is where the options button's share begins, and 8 pixels above and below
    // centre the height of 24 in 40.
    EXPECT_EQ (bar.clearButton.getBounds(), juce::Rectangle<int> (210, 8, 45, 24));
    // 255 + 9, 8 + 1, min (300 - 255, 45) - 18 wide, 24 - 2 high
    EXPECT_EQ (bar.optionsButton.getBounds(), juce::Rectangle<int> (264, 9, 27, 22));
    EXPECT_EQ (bar.clearButton.getTooltip(), "Clear Text");
    EXPECT_EQ (bar.optionsButton.getTooltip(), "Search Options");

    bar.setText ("pad", false);
    bar.clearButton.triggerClick();
    // The click is posted as a message. The flag is awaited along with the text, since the two
    // need not change at the same moment.
    EXPECT_TRUE (runMessagesUntil ([&] { return bar.getText().isEmpty() && bar.textIsEmpty; }));
}

TEST (BrowserWidgets, IconButtonColoursBeforeAndAfterTheLook)
{
    plugin::components::YEV_KSV_LookAndFeel lnf;
    Widget owner;
    brenvo::ksv::IconButton button (BinaryData::close_svg, (size_t) BinaryData::close_svgSize, "Clear Text");
    owner.addAndMakeVisible (button);

    // Without a look the button falls back on fixed colours. Once the look arrives, only the
    // colour for the pressed state differs.
    EXPECT_EQ (button.getDownColour().getARGB(), 0xFF000000u);
    EXPECT_EQ (button.getOverColour().getARGB(), 0xFFCCCCCCu);
    EXPECT_EQ (button.getNormalColour().getARGB(), 0xFFFFFFFFu);

    owner.initialiseLookAndFeel (&lnf, &owner);
    EXPECT_EQ (button.getDownColour().getARGB(), 0xFFE9940Au);
    EXPECT_EQ (button.getOverColour().getARGB(), 0xFFCCCCCCu);
    EXPECT_EQ (button.getNormalColour().getARGB(), 0xFFFFFFFFu);
    owner.setLookAndFeel (nullptr);
}

TEST (BrowserWidgets, PopupNumbersAndTicksAcrossSubMenus)
{
    brenvo::ksv::TransformablePopup popup;
    juce::PopupMenu sub;
    sub.addItem (50, "Inner A");
    sub.addItem (60, "Inner B");
    popup.menu.addItem (10, "First");
    popup.menu.addSeparator();
    popup.menu.addSubMenu ("More", sub);
    popup.menu.addItem (20, "Last");
    // Has to run when the menu is complete. The numbers given above are replaced by 1 to 4 in the
    // order shown, counting through the sub-menu where it stands.
    brenvo::ksv::renumberPopupItems (popup.menu);

    juce::StringArray numbered;
    for (juce::PopupMenu::MenuItemIterator it (popup.menu, true); it.next();)
        if (it.getItem().itemID > 0 && it.getItem().subMenu == nullptr)
            numbered.add (it.getItem().text + "=" + juce::String (it.getItem().itemID));
    EXPECT_EQ (numbered.joinIntoString (" "), "First=1 Inner A=2 Inner B=3 Last=4");

    // This is the new number: 3 is "Inner B", whose own ID was 60 before the renumbering.
    popup.tickedItemId = 3;
    popup.applyTick();
    EXPECT_EQ (tickedItems (popup.menu), "Inner B");

    // Nothing to tick keeps the ticks as they were.
    popup.tickedItemId = 0;
    popup.applyTick();
    EXPECT_EQ (tickedItems (popup.menu), "Inner B");

    // Heights are rounded and not cut off, which would give 41.
    popup.itemHeight = 41.6f;
    EXPECT_EQ (popup.getOptions().getStandardItemHeight(), 42);
}

//==============================================================================
namespace
{
struct TextBarWindow : Widget
{
    TextBarWindow()
    {
        addAndMakeVisible (bar);
        addAndMakeVisible (other);
        // A plain JUCE component does not take the keyboard focus unless it asks for it, and the
        // tests need somewhere to move the focus to.
        other.setWantsKeyboardFocus (true);
        setSize (400, 200);
        bar.setBounds (10, 10, 380, 50);
        searchBar.setBounds (10, 70, 380, 50);
        addAndMakeVisible (searchBar);
        other.setBounds (10, 150, 50, 30);
        // Comes last, because the look is handed down to the children present at the time.
        initialiseLookAndFeel (&lnf, this);
    }

    // The look is a member and is destroyed before the component base class, so the window has to
    // let go of it first.
    ~TextBarWindow() override { setLookAndFeel (nullptr); }

    /** Both bars, each with its name for a test's trace. */
    std::array<std::pair<brenvo::ksv::TextBar*, const char*>, 2> bars()
    {
        return { { { &bar, "text bar" }, { &searchBar, "search bar" } } };
    }

    // Declared before the bars so that it outlives them.
    plugin::components::YEV_KSV_LookAndFeel lnf;
    brenvo::ksv::TextBar bar;
    brenvo::ksv::SearchBar searchBar;
    juce::Component other;
};
} // namespace

TEST (BrowserWidgetsOnScreen, ReturnAndEscapeInsertNothingAndGiveTheFocusAway)
{
    YEV_REQUIRE_TEST_DISPLAY();
    TextBarWindow window;
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey) })
    {
        host.click (window.bar);
        ASSERT_TRUE (runMessagesUntil ([&] { return window.bar.hasKeyboardFocus (true); }));

        // The click asked the display for the window's input focus; its
        // focus-in event hands the focus back to the last focused component.
        // A user types long after it has come: so does the test.
        runMessagesUntil ([&] { return window.getPeer() != nullptr && window.getPeer()->isFocused(); }, 2000);
        flushMessages (50);

        host.type ("Lead");
        host.pressKey (key);
        // The result is not checked here, because the expectations below report a failure together
        // with the key's name.
        runMessagesUntil ([&] { return ! window.bar.hasKeyboardFocus (true); }, 2000);

        // Exact text: a line break from Return would show up here.
        EXPECT_EQ (window.bar.getText(), "Lead") << key.getTextDescription();
        EXPECT_FALSE (window.bar.hasKeyboardFocus (true)) << key.getTextDescription();
        // The next key starts with an empty field in the same window.
        window.bar.clear();
    }
}

namespace
{
/** The bar's caret when it has one: JUCE's caret component below it. */
juce::CaretComponent* caretOf (juce::Component& bar)
{
    for (auto* child : bar.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*> (child))
            return caret;

        if (auto* below = caretOf (*child))
            return below;
    }

    return nullptr;
}
} // namespace

TEST (BrowserWidgetsOnScreen, ABarHasACaretOnlyWhileItHasTheKeyboardFocus)
{
    // A caret blinks on a timer of its own, also in a bar without the
    // focus; the browser holds eight bars while it is closed.
    YEV_REQUIRE_TEST_DISPLAY();
    TextBarWindow window;
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    for (auto [bar, name] : window.bars())
    {
        SCOPED_TRACE (name);
        // Takes the focus off the bar, which could otherwise have it from the window's opening or
        // from the round before.
        window.other.grabKeyboardFocus();
        ASSERT_FALSE (bar->hasKeyboardFocus (true));
        EXPECT_EQ (caretOf (*bar), nullptr) << "without the focus";

        host.click (*bar);
        ASSERT_TRUE (runMessagesUntil ([&] { return bar->hasKeyboardFocus (true); }));
        ASSERT_NE (caretOf (*bar), nullptr) << "with the focus";
        // A blinking caret is hidden half of the time, so a single look could miss it.
        EXPECT_TRUE (runMessagesUntil ([&] { return caretOf (*bar)->isVisible(); })) << "it shows";

        window.other.grabKeyboardFocus();
        ASSERT_FALSE (bar->hasKeyboardFocus (true));
        // No messages are run after the focus moves, so the caret must be gone as soon as the bar
        // loses it.
        EXPECT_EQ (caretOf (*bar), nullptr) << "the focus gone";
    }
}

TEST (BrowserWidgetsOnScreen, TextTypedRightAfterTheProgramSetItIsKept)
{
    YEV_REQUIRE_TEST_DISPLAY();
    TextBarWindow window;
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    for (auto [bar, name] : window.bars())
    {
        SCOPED_TRACE (name);
        juce::String heard;
        bar->onTextChanged = [&] { heard = bar->getText(); };

        // No message is handled between the program's text and the typing.
        bar->setText ("Old", true);
        host.click (*bar);
        // Checked without waiting, since running messages here would deliver the notice early and
        // the test would lose its point.
        ASSERT_TRUE (bar->hasKeyboardFocus (true));
        // Selects the whole text, so that the typed letters replace "Old" and are not added to it.
        host.pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        host.type ("New");

        EXPECT_TRUE (runMessagesUntil ([&] { return heard == "New"; }));
        EXPECT_EQ (bar->getText(), "New");
        // The callback refers to a local of this round, while the bar lives on in the window.
        bar->onTextChanged = nullptr;
    }
}

TEST (BrowserWidgetsOnScreen, AChosenSearchOptionIsTickedNextTimeAndADismissedMenuKeepsIt)
{
    YEV_REQUIRE_TEST_DISPLAY();
    TextBarWindow window;
    WindowHost host (window);
    ASSERT_TRUE (host.isReady());

    juce::Array<int> chosen;
    window.searchBar.onSearchOptionChosen = [&] (int option) { chosen.add (option); };
    auto& options = window.searchBar.optionsButton;

    ASSERT_TRUE (chooseFromMenu (host, [&] { host.click (options); }, "Author"));
    // "Author" is the option numbered 2, and the choice is reported through the message loop.
    EXPECT_TRUE (runMessagesUntil ([&] { return chosen.contains (2); }));
    EXPECT_EQ (window.searchBar.optionsPopup.tickedItemId, 2);

    host.click (options);
    // Finding one of its items is the sign that the menu has opened.
    ASSERT_TRUE (runMessagesUntil ([] { return findMenuItem ("Notes") != nullptr; }));
    EXPECT_EQ (tickedItems (window.searchBar.optionsPopup.menu), "Author");

    juce::PopupMenu::dismissAllActiveMenus();
    // A dismissed menu reports too, as option 0, so the owner hears a second call.
    EXPECT_TRUE (runMessagesUntil ([&] { return chosen.size() == 2; }));
    EXPECT_EQ (chosen.getLast(), 0);

    host.click (options);
    ASSERT_TRUE (runMessagesUntil ([] { return findMenuItem ("Notes") != nullptr; }));
    // The 0 from the dismissal must not have replaced the remembered option 2, or the tick would
    // be lost.
    EXPECT_EQ (tickedItems (window.searchBar.optionsPopup.menu), "Author");
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the menu close before the window and its host are destroyed.
    runMessagesUntil ([] { return findMenuItem ("Notes") == nullptr; });
}
