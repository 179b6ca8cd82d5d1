/*
 * Opens the whole plugin editor and checks its XY pads and mapping managers, once by rendered
 * pictures and once by parameter values. The picture test sets up assignments, checks the layout
 * in design units, then renders the sections in each theme and at two scales and counts pixels of
 * the expected colours. The other test sets each pad's two parameters as a host would and checks
 * the pad's values and handle position. Editor updates arrive through the message loop, so the
 * tests wait for a visible result before they measure.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "editor/ThemeColours.h"
#include "editor/YEV_GUI_V2.h"
#include "processor/StateIDs.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

using namespace yev::test;

namespace
{
class PadPictures : public ControlsSuite
{
protected:
    // The theme is kept in the processor's user settings and not in the editor, so it would
    // outlast the test. Putting it back here also covers a test that stopped early on an ASSERT.
    void TearDown() override { setTheme (0); }

    static void setTheme (int theme)
    {
        // Only the setting changes here. An open editor picks it up later, so callers wait for a
        // themed colour before taking pictures.
        processor().getUserSettings().getTree().setProperty (StateIDs::lightMode, theme, nullptr);
    }

    /** A component's rectangle in page design units. */
    static juce::Rectangle<int> onPage (YEV_GUI_V2& page, juce::Component& c)
    {
        // getLocalArea converts through the parents between the two, so the result does not depend
        // on how large the editor shows the page.
        return page.getLocalArea (&c, c.getLocalBounds());
    }

    /** A component's rectangle in an ancestor's coordinates. */
    static juce::Rectangle<int> inside (juce::Component& ancestor, juce::Component& c)
    {
        return ancestor.getLocalArea (&c, c.getLocalBounds());
    }
};
} // namespace

TEST_F (PadPictures, PadsAndManagersInTheEditorInBothThemesAndAtHalfSize)
{
    // Three X rows, one Y row and one filter Y row, added before the editor opens so that the
    // managers find them when built.
    addMapping (oscMappings(), "Osc A FM", 13, -0.356);
    addMapping (oscMappings(), "Osc A Waveshape", 13, 0.999);
    addMapping (oscMappings(), "Osc B Frequency", 13, 0.5);
    addMapping (oscMappings(), "Osc A Shape Mod", 14, 0.5);
    addMapping (filterMappings(), "Filter B Resonance", 16, 0.25);

    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();
    auto& osc = page.oscillatorPanel;
    auto& filter = page.filterSectionPanel;

    // Where the panels put them, in design units.
    EXPECT_EQ (onPage (page, osc.pad), juce::Rectangle<int> (312, 344, 176, 176));
    // Each manager starts 32 units left of and above its pad and covers it completely. This is why
    // the filter pad can be pictured only while its manager is hidden.
    EXPECT_EQ (onPage (page, osc.manager), juce::Rectangle<int> (280, 312, 216, 240));
    EXPECT_EQ (onPage (page, filter.pad), juce::Rectangle<int> (1664, 376, 176, 176));
    EXPECT_EQ (onPage (page, filter.manager), juce::Rectangle<int> (1632, 344, 216, 240));

    for (int tap = 0; tap < YEV_TimePanel::numTaps; ++tap)
        EXPECT_EQ (onPage (page, *page.timePanel.tapPads[(size_t) tap]),
                   juce::Rectangle<int> (1172 + 168 * tap, 1248, 120, 120));

    // The managers start hidden; a button opens one.
    EXPECT_FALSE (osc.manager.isVisible());
    EXPECT_FALSE (filter.manager.isVisible());
    // triggerClick posts its click to the message queue, so the manager is not yet visible when
    // this returns.
    osc.managerButton.triggerClick();
    ASSERT_TRUE (runMessagesUntil ([&] { return osc.manager.isVisible(); }));
    // The tab is chosen while this manager is still hidden, and has to be the one on show when it
    // is made visible in the loop.
    filter.manager.showYTab();

    auto& rows = osc.manager.getXMatrix();
    ASSERT_EQ (rows.getNumRows(), 3);

    for (const int theme : { 0, 1 })
    {
        setTheme (theme);
        // The handle's colour is the sign that the new theme has arrived. Pictures taken earlier
        // could still show the old one.
        ASSERT_TRUE (runMessagesUntil ([&]
                                       { return osc.pad.getControlPoint().getColour() == ThemeColours::orangeAccent[theme]; }));

        const auto orange = ThemeColours::orangeAccent[theme];

        for (const float scale : { 1.0f, 0.5f })
        {
            const auto what = themeName (theme) + " at " + juce::String (scale);

            // The oscillator section with its open manager (over its pad),
            // the filter section with its pad, then with its manager open.
            const auto oscPicture = takeSnapshot (osc, scale);
            oscPicture.save ("pads", "oscillator_section", themeName (theme));
            filter.manager.setVisible (false);
            const auto filterPicture = takeSnapshot (filter, scale);
            filterPicture.save ("pads", "filter_section", themeName (theme));
            filter.manager.setVisible (true);
            const auto filterManagerPicture = takeSnapshot (filter, scale);
            filterManagerPicture.save ("pads", "filter_section_manager", themeName (theme));
            EXPECT_FALSE (oscPicture.isBlank()) << what;
            EXPECT_FALSE (filterPicture.isBlank()) << what;

            // The filter pad shows its ring in the theme's orange, at its place.
            const auto filterHandle = inside (filter, filter.pad.getControlPoint());
            const auto ringPixels = filterPicture.countColour (filterHandle, orange, 6);
            // At half size the ring covers about a quarter of the pixels, 80 / 4 = 20, and edge
            // blending takes some more, hence the lower limit of 15.
            EXPECT_GT (ringPixels, scale == 1.0f ? 80 : 15) << what;
            EXPECT_TRUE (inside (filter, filter.pad).contains (filterHandle)) << what;

            // The manager's background fills its rectangle, and stops there.
            const auto manager = inside (osc, osc.manager);
            const juce::Colour background (0xFF292C2Fu);
            // Two points near the top and bottom must have the background colour, and one 4 units
            // outside the corner must not. The same colour is expected in both themes.
            EXPECT_TRUE (hasColourAt (oscPicture, manager.getCentre().withY (manager.getY() + 20), background, 2)) << what;
            EXPECT_TRUE (hasColourAt (oscPicture, manager.getBottomLeft() + juce::Point<int> (60, -6), background, 2)) << what;
            EXPECT_FALSE (coloursMatch (oscPicture.colourAt (manager.getTopLeft() - juce::Point<int> (4, 4)), background, 2))
                << what;

            // Rows: the amount and the remove button in the slot colour, the
            // name in its fixed light grey, all inside the scrolling view.
            const auto slotColour = getPadSlotColour (13, theme);
            const auto view = inside (osc, osc.manager.getViewport());

            for (int i = 0; i < rows.getNumRows(); ++i)
            {
                auto& row = *rows.getRow (i);
                EXPECT_TRUE (view.contains (inside (osc, row))) << what << " row " << i;
                // Text and icons are thin and blend with the background, above all at half size,
                // so one pixel within a wide tolerance is enough.
                EXPECT_GT (oscPicture.countColour (inside (osc, row.getAmountSlider()), slotColour, 40), 0) << what << " row " << i;
                EXPECT_GT (oscPicture.countColour (inside (osc, row.getRemoveButton()), slotColour, 40), 0) << what << " row " << i;
                EXPECT_GT (oscPicture.countColour (inside (osc, row.getNameLabel()), juce::Colour (0xFFCED6D9u), 40), 0)
                    << what << " row " << i;
            }

            // The filter manager shows its Y tab: one row in the filter Y colour.
            auto& filterRow = *filter.manager.getYMatrix().getRow (0);
            EXPECT_GT (filterManagerPicture.countColour (inside (filter, filterRow.getAmountSlider()), getPadSlotColour (16, theme), 40), 0)
                << what;
        }

        // A pad alone: the ring in orange, nothing drawn outside the pad.
        auto& tapPad = *page.timePanel.tapPads[0];
        const auto padPicture = takeSnapshot (tapPad, 1.0f);
        padPicture.save ("pads", "tap_pad", themeName (theme));
        EXPECT_GT (padPicture.countColour (tapPad.getControlPoint().getBounds(), orange, 6), 80);
    }
}

TEST_F (PadPictures, EveryPadOfThePageFollowsItsOwnParameters)
{
    OpenEditor open (processor());
    auto& page = open.editor().getPanel().getPage();

    struct Case
    {
        // Held by reference, since a pad is a component owned by its panel and cannot be copied.
        // The editor must stay open while the list is in use.
        YEV_XYPad& pad;
        juce::String x, y;
    };

    std::vector<Case> cases { { page.oscillatorPanel.pad, "Osc Pad X", "Osc Pad Y" },
                              { page.filterSectionPanel.pad, "Filter Pad X", "Filter Pad Y" } };

    for (size_t tap = 0; tap < (size_t) YEV_TimePanel::numTaps; ++tap)
    {
        // Parameter names count taps from 1 and the array from 0, so tapPads[0] goes with "Tap 1
        // Delay Time" and "Tap 1 Tap Level".
        const auto prefix = "Tap " + juce::String ((int) tap + 1) + " ";
        cases.push_back ({ *page.timePanel.tapPads[tap], prefix + "Delay Time", prefix + "Tap Level" });
    }

    for (const auto& c : cases)
    {
        // Different values for the two axes, so a pad with its parameters swapped would fail.
        setFromHost (c.x, 0.3f);
        setFromHost (c.y, 0.7f);
        // The pad holds values in the parameter's own units, so the normalised value goes through
        // that parameter's range first.
        const auto expectedX = parameter (c.x).convertFrom0to1 (0.3f);
        const auto expectedY = parameter (c.y).convertFrom0to1 (0.7f);
        EXPECT_TRUE (runMessagesUntil ([&] { return c.pad.getCurrentX() == expectedX && c.pad.getCurrentY() == expectedY; }))
            << c.x << " " << c.y;

        // The handle sits where those values put it.
        const auto w = (float) c.pad.getWidth();
        const auto h = (float) c.pad.getHeight();
        // The handle's centre stays 14 units from each edge. On a pad 176 wide, 0.3 gives 148 *
        // 0.3 + 14 = 58.4.
        EXPECT_NEAR (c.pad.getHandleCentre().x, (w - 28.0f) * 0.3f + 14.0f, 1.0e-3f) << c.x;
        // Y is measured from the bottom, as screen y runs down: 176 - (148 * 0.7 + 14) = 58.4, so
        // a larger value puts the handle higher.
        EXPECT_NEAR (c.pad.getHandleCentre().y, h - ((h - 28.0f) * 0.7f + 14.0f), 1.0e-3f) << c.y;
    }
}
