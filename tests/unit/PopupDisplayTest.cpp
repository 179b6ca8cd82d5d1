/*
 * Checks a popup display through its menu and through real mouse and message handling. One part
 * asks whether separators and submenus count as something to choose. The on-screen part puts the
 * display in a host window, opens its menu and pumps messages until the choice callback has run or
 * the menu has gone. These need a test display, and the menu results arrive asynchronously, hence
 * the waits with time limits.
 */
#include <gtest/gtest.h>

#include "gui/bv_PopupDisplay.h"
#include "support/PopupChooser.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
TEST (PopupDisplay, ChoosableItemsAreNotSeparators)
{
    brenvo::gui::PopupDisplay display;
    EXPECT_FALSE (display.hasChoosableItems());

    display.menu.addSeparator();
    EXPECT_FALSE (display.hasChoosableItems());

    juce::PopupMenu roots;
    roots.addItem (14, "Major");
    display.menu.addSubMenu ("C", roots);
    EXPECT_TRUE (display.hasChoosableItems());
}

struct DisplayPage : juce::Component
{
    DisplayPage()
    {
        display = std::make_unique<brenvo::gui::PopupDisplay>();
        // Ids start at 1 because JUCE menus report 0 when nothing was chosen.
        display->menu.addItem (1, "OFF");
        display->menu.addItem (2, "C Major");
        display->menu.addItem (3, "C Minor");
        addAndMakeVisible (*display);
        display->setBounds (10, 10, 120, 40);
        setSize (300, 200);
    }

    std::unique_ptr<brenvo::gui::PopupDisplay> display;
};

TEST (PopupDisplayOnScreen, ShowsTheMenuAtTheMouseAndHandsOverTheChoice)
{
    YEV_REQUIRE_TEST_DISPLAY();

    DisplayPage page;
    WindowHost host (page);
    ASSERT_TRUE (host.isReady());

    // The -1 is no item's id, so a callback that never ran can't pass for a choice.
    int chosen = -1, calls = 0;
    juce::Rectangle<int> itemArea;

    ASSERT_TRUE (chooseFromMenu (
        host,
        [&]
        {
            host.moveTo (*page.display, { 60.0f, 20.0f });
            page.display->showPopup ([&] (int id) { chosen = id; ++calls; });

            // The area is read while the menu is still open. OFF is the first item, so its corner
            // lies near the menu's own corner.
            if (runMessagesUntil ([] { return findMenuItem ("C Major") != nullptr; }, 3000))
                itemArea = findMenuItem ("OFF")->getScreenBounds();
        },
        "C Major"));

    ASSERT_TRUE (runMessagesUntil ([&] { return calls == 1; }));
    EXPECT_EQ (chosen, 2);
    EXPECT_EQ (itemArea.getHeight(), brenvo::gui::PopupDisplay::standardItemHeight);

    // The menu opens where the pointer was.
    const auto pointer = page.display->localPointToGlobal (juce::Point<int> (60, 20));
    EXPECT_LT (itemArea.getPosition().getDistanceFrom (pointer), 40);
}

TEST (PopupDisplayOnScreen, ADisplayGoneBeforeTheChoiceHearsNothing)
{
    YEV_REQUIRE_TEST_DISPLAY();

    DisplayPage page;
    WindowHost host (page);
    ASSERT_TRUE (host.isReady());

    int calls = 0;
    host.moveTo (*page.display, { 60.0f, 20.0f });
    page.display->showPopup ([&] (int) { ++calls; });
    ASSERT_TRUE (runMessagesUntil ([] { return findMenuItem ("OFF") != nullptr; }, 3000));

    // The display must go while its menu is still open, so that the dismissal finds no owner to
    // report to.
    page.display.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runMessagesUntil ([] { return findMenuItem ("OFF") == nullptr; }, 3000));
    // Gives a late callback time to arrive before the count is checked.
    flushMessages (100);
    EXPECT_EQ (calls, 0);
}
} // namespace
