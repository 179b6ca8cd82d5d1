#include <gtest/gtest.h>

#include "editor/LookAndFeel.h"
#include "editor/PluginEditor.h"
#include "gui/bv_AlertManager.h"
#include "gui/bv_GlobalLookAndFeel.h"
#include "ksv/browser/bv_BrowserMessages.h"
#include "ksv/browser/bv_ImportExportMenu.h"
#include "ksv/browser/bv_LibraryDialogueTexts.h"
#include "support/AlertDriver.h"
#include "support/Snapshots.h"
#include "support/WindowHost.h"

/*  Every alert's message is readable whole, without scrolling, in the
    editor at its default scale: the root panel the alerts appear over is
    2600 x 1204 there. Only a list after the first paragraph (names of
    duplicate or invalid files) may scroll, below that paragraph drawn
    whole. Checked on the pixels: the drawn text has all the ink the same
    text has when drawn with no bounds at all. */

using namespace yev::test;
using brenvo::gui::AlertWithButtons;
using brenvo::gui::GlobalLookAndFeel;
namespace Texts = brenvo::ksv::LibraryDialogueTexts;

namespace
{
/** The editor's root panel at the default scale. */
struct RootPanel : juce::Component
{
    RootPanel() { setSize (PluginEditor::designWidth, PluginEditor::designHeightCollapsed); }
};

/** Pixels at least this bright are the message's ink. */
int countInk (const Snapshot& shot, juce::Rectangle<int> area)
{
    return shot.countColour (area, juce::Colours::white, 96);
}

/** The ink of the text laid out as the alerts lay it out, unbounded. */
int inkOfWholeText (const juce::String& text, const juce::Font& font, int width, juce::Colour background)
{
    const auto layout = GlobalLookAndFeel::layOutAlertMessage (text, font, width);
    const auto height = (int) std::ceil (layout.getHeight()) + 4;
    const auto shot = drawToSnapshot (width, height, [&] (juce::Graphics& g) { layout.draw (g, { 0.0f, 2.0f, (float) width, layout.getHeight() }); },
                                      background);
    return countInk (shot, { 0, 0, width, height });
}

std::vector<juce::String> manyPaths (int n, const juce::String& folder)
{
    std::vector<juce::String> paths;

    for (int i = 0; i < n; ++i)
        paths.push_back (folder + "/Bank " + juce::String (i % 25) + "/A rather long patch name " + juce::String (i) + ".xml");

    return paths;
}

struct AlertCase
{
    const char* what;
    juce::String message;
    juce::StringArray buttons;
    bool hasList;
};

std::vector<AlertCase> realAlerts()
{
    using Messages = brenvo::ksv::BrowserMessages;
    using Menu = brenvo::ksv::ImportExportMenu;
    const auto duplicates = manyPaths (5000, "/home/user/Documents/Brenvo/YEV/User Patches");
    const auto invalid = Texts::toFiles (manyPaths (5000, "/home/user/Documents/Brenvo/YEV/User Patches"));
    const juce::Array<juce::File> folders { juce::File ("/home/user/Documents/Brenvo/YEV/User Patches") };
    const auto longName = juce::String ("An Evolving Glass Pad With A Very Long Name");

    return {
        { "quick save", Messages::quickSaveQuestion, { Messages::ok, Messages::okAndHide, Messages::cancel }, false },
        { "collection exists", Menu::collectionExistsText + "Factory Favourites Volume Two" + Menu::collectionExistsAdvice,
          { "Close" }, false },
        { "duplicates", Texts::duplicatesReport (duplicates), { Texts::close }, true },
        { "invalid", Texts::invalidQuestion (invalid, folders), { Texts::yes, Texts::no }, true },
        { "trash failure", Texts::trashFailure (invalid, folders), { Texts::close }, true },
        { "legacy", Texts::legacyQuestion (5000), { Texts::yes, Texts::no }, false },
        { "name mismatch", Messages::quickSaveNameMismatch (longName, longName + " 2", "Ctrl"), { "Close" }, false },
        { "save folder", Messages::addSaveFolderQuestion, { Texts::yes, Texts::no }, false },
        { "duplicate in collection", Messages::duplicateInCollection (longName, "Factory Favourites Volume Two"), { "Close" }, false },
        { "merge", Messages::collectionMergeQuestion ("Factory Favourites Volume Two"), { Texts::yes, Texts::no }, false },
        { "short", Texts::clearSlotsQuestion, { Texts::clear, Texts::cancel }, false },
    };
}
} // namespace

TEST (AlertMessageFit, EveryMessageIsReadableWholeAtTheDefaultScale)
{
    YEV_REQUIRE_TEST_DISPLAY();
    RootPanel panel;
    LookAndFeel look;
    brenvo::gui::AlertManager manager (&panel);
    manager.setLookAndFeel (&look);
    WindowHost host (panel);
    ASSERT_TRUE (host.isReady());

    for (const auto& c : realAlerts())
    {
        SCOPED_TRACE (c.what);
        manager.showAlertWithButtons ("WARNING", c.message, {}, c.buttons);
        AlertDriver driver (panel, &host);
        ASSERT_EQ (driver.getNumOpen(), 1);
        auto* alert = dynamic_cast<AlertWithButtons*> (driver.getOpenAlerts()[0]);
        ASSERT_NE (alert, nullptr);

        // Inside the panel, its buttons below the message and inside the alert.
        EXPECT_TRUE (panel.getLocalBounds().contains (alert->getBounds()));
        const auto drawnArea = alert->getDrawnMessageArea();
        EXPECT_TRUE (alert->getLocalBounds().contains (drawnArea));

        for (auto* button : alert->getButtons())
        {
            EXPECT_TRUE (alert->getLocalBounds().contains (button->getBounds()));
            EXPECT_GE (button->getY(), alert->getFullMessageArea().getBottom());
        }

        // Only a list scrolls, below its paragraph and above the buttons.
        const auto* view = alert->getMessageView();
        const auto scrolls = view != nullptr && view->isVisible();
        const auto firstParagraph = c.message.upToFirstOccurrenceOf ("\n\n", false, false);
        EXPECT_EQ (alert->getDrawnMessage(), scrolls ? firstParagraph : c.message);

        if (scrolls)
        {
            EXPECT_TRUE (c.hasList);
            EXPECT_GE (view->getY(), drawnArea.getBottom());
            EXPECT_LE (view->getBottom(), alert->getFullMessageArea().getBottom());
            EXPECT_GT (view->getTextHeight(), view->getHeight()) << "a list this long scrolls";
        }

        // All the ink of the text, drawn with no bounds, is in the alert's
        // message area: nothing cut off, wrapped away or scrolled out.
        const auto shot = takeSnapshot (*alert);
        shot.save (currentSuiteName(), juce::String (c.what).replace (" ", "-"), "default");
        const auto background = shot.colourAt (drawnArea.getX() - 4, drawnArea.getCentreY());
        const auto font = GlobalLookAndFeel::getAlertMessageFont (alert->getLocalBounds().withHeight (alert->getHeight() - alert->getExtraHeight()));
        const auto expected = inkOfWholeText (alert->getDrawnMessage(), font, drawnArea.getWidth(), background);
        const auto drawn = countInk (shot, drawnArea);

        EXPECT_GT (expected, 500);
        EXPECT_NEAR (drawn, expected, expected / 50) << "drawn " << drawn << " of " << expected << " text pixels";

        ASSERT_TRUE (driver.press (c.buttons[0]));
        ASSERT_EQ (driver.getNumOpen(), 0);
    }
}

TEST (AlertMessageFit, TextAlertButtonsShowTheirWholeText)
{
    RootPanel panel;
    LookAndFeel look;
    brenvo::gui::AlertManager manager (&panel);
    manager.setLookAndFeel (&look);

    // The dialogues with a text field and three buttons: the narrowest.
    manager.showAlertWithTextbox ("ALPHA POSITION", "Set the ID of this patch used for sorting.", {},
                                  { "Confirm", "Remove", "Cancel" });
    AlertDriver driver (panel);
    auto* alert = dynamic_cast<AlertWithButtons*> (driver.getOpenAlerts().getLast());
    ASSERT_NE (alert, nullptr);
    takeSnapshot (*alert).save (currentSuiteName(), "alpha-position", "default");

    for (auto* button : alert->getButtons())
    {
        // The room JUCE's text button leaves its text between its indents.
        const auto font = look.getTextButtonFont (*button, button->getHeight());
        const auto cornerSize = juce::jmin (button->getHeight(), button->getWidth()) / 2;
        const auto indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), 2 + cornerSize / 2);
        EXPECT_LE (font.getStringWidthFloat (button->getButtonText()), (float) (button->getWidth() - 2 * indent))
            << button->getButtonText();
    }
}
