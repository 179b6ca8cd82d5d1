/*
 * Tests the editor's frame: its header and footer strips, the clicks that fall through between
 * them, the shadow image under the header, the settings window and the menus still open when the
 * frame goes. Tests that need real clicks or windows first ask for a display and then show an
 * EditorShell through a WindowHost, while the layout and shadow tests build frames directly and
 * only set bounds. The tests take their processor from the shared suite, so a test that depends on
 * more than the instance settings prepares or records that state itself.
 */
#include <gtest/gtest.h>

#include "editor/PluginFrame.h"
#include "gui/bv_AlertManager.h"
#include "gui/bv_PluginFrameComponent.h"
#include "gui/bv_PluginSettingsDialogue.h"
#include "support/EditorShell.h"
#include "support/PopupChooser.h"
#include "support/ProcessorFixture.h"
#include "support/SharedProcessorSuite.h"
#include "support/SettingsRows.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;
using plugin::components::PluginFrame;

namespace
{
class PluginFrameTest : public yev::test::SharedProcessorSuite
{
protected:
    // Only the instance settings go back to their defaults here; user settings, parameters and
    // undo history stay as they are.
    void SetUp() override { processor().getInstanceSettings().setDefaults(); }

};

/** A strip of the template's own, to see its defaults. */
struct Strip : juce::Component
{
    // The state is left unnamed because the strip has no use for it; the constructor only has to
    // accept what PlainFrame is built from.
    explicit Strip (juce::AudioProcessorValueTreeState&) {}
};

using PlainFrame = brenvo::gui::PluginFrameComponent<Strip, Strip>;
} // namespace

//==============================================================================
TEST_F (PluginFrameTest, ClicksBetweenTheStripsReachThePageUnlessAnAlertIsOpen)
{
    YEV_REQUIRE_TEST_DISPLAY();
    EditorShell shell (processor());
    // Declared after the shell it shows, so it is destroyed first.
    WindowHost host (shell);
    auto& frame = shell.frame;

    const auto middle = shell.page.getLocalBounds().getCentre().toFloat();
    host.click (shell.page, middle);
    EXPECT_EQ (shell.page.clicks, 1);
    // A false result makes JUCE look past the frame for the component under the mouse, which is
    // how the page gets the click.
    EXPECT_FALSE (frame.hitTest (800, 300));
    EXPECT_TRUE (frame.hitTest (800, 10));  // header
    EXPECT_TRUE (frame.hitTest (800, 590)); // footer

    // An alert over another component: nothing but the frame's own rule
    // keeps the click away from the page.
    juce::Component elsewhere;
    shell.alerts->setParentComponent (&elsewhere);
    shell.alerts->showAlertWithButtons ("Title", "Message", {}, { "Close" });
    ASSERT_EQ (shell.alerts->getNumAlerts(), 1);

    // The same point now hits the frame, which takes the click, so the page's count stays at 1.
    EXPECT_TRUE (frame.hitTest (800, 300));
    host.click (shell.page, middle);
    EXPECT_EQ (shell.page.clicks, 1);

    // This also takes the manager off elsewhere, which is destroyed before the shell because it
    // was declared later.
    shell.alerts->setParentComponent (&shell); // deletes the open alert
    ASSERT_EQ (shell.alerts->getNumAlerts(), 0);
    host.click (shell.page, middle);
    EXPECT_EQ (shell.page.clicks, 2);
}

TEST_F (PluginFrameTest, StripsAreClampedInAShortFrame)
{
    PluginFrame frame (processor(), nullptr);
    PlainFrame plain (processor().getParameters().getValueTreeState());

    // No bounds are set yet, so these are the nominal heights and not the clamped ones.
    EXPECT_EQ (frame.getHeaderHeight(), 72);
    EXPECT_EQ (frame.getFooterHeight(), 40);
    EXPECT_EQ (plain.getHeaderHeight(), 73);
    EXPECT_EQ (plain.getFooterHeight(), 40);

    struct Row
    {
        int height;
        juce::Rectangle<int> header, footer;
    };

    // Each strip keeps its height until the frame is shorter than that. At 50 the header shrinks
    // from 72 to 50, while the footer still has its 40 and starts at 50 - 40 = 10; at 30 both fill
    // the frame.
    const Row rows[] = {
        { 600, { 0, 0, 800, 72 }, { 0, 560, 800, 40 } },
        { 100, { 0, 0, 800, 72 }, { 0, 60, 800, 40 } }, // the strips overlap
        { 50, { 0, 0, 800, 50 }, { 0, 10, 800, 40 } },
        { 30, { 0, 0, 800, 30 }, { 0, 0, 800, 30 } },
        { 0, { 0, 0, 800, 0 }, { 0, 0, 800, 0 } },
    };

    for (const auto& row : rows)
    {
        frame.setBounds (0, 0, 800, row.height);
        EXPECT_EQ (frame.getHeader().getBounds(), row.header) << "height " << row.height;
        EXPECT_EQ (frame.getFooter().getBounds(), row.footer) << "height " << row.height;
    }

    // The footer starts at 100 - 40 = 60 and the header ends at 73, so they share 13 rows.
    plain.setBounds (0, 0, 800, 100);
    EXPECT_EQ (plain.getHeader().getBounds(), juce::Rectangle<int> (0, 0, 800, 73));
    EXPECT_EQ (plain.getFooter().getBounds(), juce::Rectangle<int> (0, 60, 800, 40));
}

TEST_F (PluginFrameTest, ShadowFallsBelowTheHeaderOnlyWhileVisible)
{
    PlainFrame frame (processor().getParameters().getValueTreeState());

    // Hidden before it first gets a size, so no earlier layout can have left a shadow.
    frame.setVisible (false);
    frame.setBounds (0, 0, 400, 300);
    EXPECT_FALSE (frame.getShadowImage().isValid());

    frame.setVisible (true);
    // One pixel taller than before, because JUCE calls resized only when the size really changes.
    frame.setBounds (0, 0, 400, 301);
    const auto shadow = frame.getShadowImage();
    ASSERT_TRUE (shadow.isValid());
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (0, 0, 400, 301));

    // Darkest just below the header's edge, fading with the distance, and
    // nothing near the bottom.
    const auto alphaAt = [&shadow] (int y) { return shadow.getPixelAt (200, y).getAlpha(); };
    // Column 200 is the middle of the 400 wide image, and row 75 lies just under the 73 rows of
    // the default header.
    EXPECT_GT (alphaAt (75), 40);
    EXPECT_GT (alphaAt (75), alphaAt (95));
    EXPECT_EQ (alphaAt (250), 0);

    // Resizing while hidden keeps the last shadow.
    frame.setVisible (false);
    frame.setBounds (0, 0, 200, 200);
    EXPECT_EQ (frame.getShadowImage().getBounds(), juce::Rectangle<int> (0, 0, 400, 301));
}

TEST_F (PluginFrameTest, SettingsButtonShowsHidesThenReplacesTheWindowAndItsShowingClickCannotHideIt)
{
    YEV_REQUIRE_TEST_DISPLAY();
    EditorShell shell (processor());
    WindowHost host (shell);
    auto& button = shell.header().getSettingsButton();
    auto& frame = shell.frame;

    EXPECT_EQ (button.getTooltip(), "Settings");
    EXPECT_EQ (frame.getSettingsWindow(), nullptr);

    host.click (button);
    // A SafePointer becomes null when its window is deleted, which lets the checks below tell a
    // hidden window from a deleted one.
    juce::Component::SafePointer<juce::DialogWindow> first (frame.getSettingsWindow());
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getName(), "Settings");
    EXPECT_TRUE (first->isUsingNativeTitleBar());
    EXPECT_FALSE (first->isResizable());

    auto* dialogue = dynamic_cast<brenvo::gui::PluginSettingsDialogue*> (first->getContentComponent());
    ASSERT_NE (dialogue, nullptr);
    EXPECT_EQ (dialogue->getWidth(), PluginFrame::settingsWidth);
    EXPECT_EQ (dialogue->getHeight(), PluginFrame::settingsHeight);

    host.click (button);
    // The second click only hides: the frame still holds the same window, and the third click
    // replaces it.
    EXPECT_EQ (frame.getSettingsWindow(), first.getComponent());
    EXPECT_FALSE (first->isVisible());

    host.click (button);
    EXPECT_EQ (first, nullptr) << "the hidden window is deleted";
    juce::Component::SafePointer<juce::DialogWindow> second (frame.getSettingsWindow());
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (second->isVisible());

    // Escape closes (hides) it, and the next click builds a new one.
    EXPECT_TRUE (static_cast<juce::Component&> (*second).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (second->isVisible());
    host.click (button);
    EXPECT_EQ (second, nullptr);
    juce::Component::SafePointer<juce::DialogWindow> third (frame.getSettingsWindow());
    EXPECT_TRUE (third->isVisible());

    // The showing click's release delivered to the button once more (a
    // window manager mapping the window under the pointer) leaves it open;
    // a new press hides it at once.
    button.onClick();
    // Calling onClick directly runs the handler without a mouse press, unlike the host's click
    // below.
    ASSERT_NE (third, nullptr);
    EXPECT_TRUE (third->isVisible());
    host.click (button);
    EXPECT_FALSE (third->isVisible());

    // Without a press (the keyboard), a window shown for longer than a
    // double-click hides.
    button.onClick();
    // The hidden third window has been replaced by now, so the pointer has to be fetched again.
    third = frame.getSettingsWindow();
    ASSERT_NE (third, nullptr);
    EXPECT_TRUE (third->isVisible());
    yev::test::flushMessages (juce::MouseEvent::getDoubleClickTimeout() + 100);
    button.onClick();
    EXPECT_FALSE (third->isVisible());
}

TEST_F (PluginFrameTest, SettingsRowsAreTheProductsInOrder)
{
    const auto rows = PluginFrame::makeSettingsList();
    const auto expected = productSettingsRows();
    // Has to stop the test on a mismatch, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ (rows.size(), expected.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ (rows[i].label, expected[i].label);
        EXPECT_EQ (rows[i].options, expected[i].options);
        EXPECT_EQ (rows[i].key, expected[i].key);
    }
}

namespace
{
// Looks the item up by its text on each call, so no pointer is kept to a menu that may be gone.
bool menuShows (const juce::String& itemText)
{
    return findMenuItem (itemText) != nullptr;
}
} // namespace

TEST_F (PluginFrameTest, DestroyingTheFrameClosesOpenMenusFirst)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // A separate parent, so that the shell can be destroyed while the window stays on the screen.
    juce::Component window;
    window.setSize (1600, 600);
    auto shell = std::make_unique<EditorShell> (processor());
    window.addAndMakeVisible (*shell);
    WindowHost host (window);

    // -1 means the callback has not run yet; JUCE passes 0 for a menu dismissed without a choice
    // and the item's id, here 1, for a choice.
    int result = -1;
    const juce::String item ("Menu of the footer");

    // A menu can close by itself while it opens (the window manager moving
    // the focus): then it is opened again, a few times at most.
    for (int attempt = 0; attempt < 3 && ! menuShows (item); ++attempt)
    {
        juce::PopupMenu menu;
        menu.addItem (1, item);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&shell->footer().getLearnButton()),
                            [&result] (int chosen) { result = chosen; });
        // The menu opens asynchronously, so messages have to run before its item can be found.
        runMessagesUntil ([&] { return menuShows (item); }, 3000);
    }
    ASSERT_TRUE (menuShows (item));

    shell.reset();
    // No messages run between the reset and this check, so the destruction itself has to close the
    // menu.
    EXPECT_FALSE (menuShows (item)) << "the menu outlived the frame";

    EXPECT_TRUE (runMessagesUntil ([&] { return result == 0; }));
}

TEST_F (PluginFrameTest, BuildingAndClosingTheShellWritesNothing)
{
    auto& undo = *processor().getParameters().getValueTreeState().undoManager;
    // Drops steps left by earlier tests, so that canUndo below speaks for the shell alone.
    undo.clearUndoHistory();

    // Deep copies are needed: a plain ValueTree would share the live data and compare equal
    // whatever changed.
    const auto userBefore = processor().getUserSettings().getTree().createCopy();
    const auto instanceBefore = processor().getInstanceSettings().getTree().createCopy();
    juce::Array<float> valuesBefore;
    for (auto* parameter : processor().getParameters().getValueTreeState().processor.getParameters())
        valuesBefore.add (parameter->getValue());

    {
        // The inner scope ends the shell's life before the checks, so they cover its destructor as
        // well.
        EditorShell shell (processor());
        flushMessages (100); // whatever the shell posts runs before it goes
    }

    EXPECT_FALSE (undo.canUndo());
    EXPECT_TRUE (processor().getUserSettings().getTree().isEquivalentTo (userBefore));
    EXPECT_TRUE (processor().getInstanceSettings().getTree().isEquivalentTo (instanceBefore));

    // Values are compared exactly, so even a parameter written back with a rounding error counts
    // as a change.
    const auto& parameters = processor().getParameters().getValueTreeState().processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getValue(), valuesBefore[i]) << parameters[i]->getName (64);
}
