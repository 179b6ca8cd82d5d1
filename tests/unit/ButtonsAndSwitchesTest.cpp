/*
 * Checks buttons and a five-position switch by the pixels they draw, the state they report and the
 * effect they have on their parameters. Some tests paint a control straight into a snapshot, while
 * the on-screen ones click and hover over a ButtonPage shown in a window. A change set from the
 * host reaches a control through the message loop, so most tests that make one run messages until
 * the control, and where undo counts matter the state tree, has caught up. Reading icons, colours
 * or undo counts before that would compare against the old state.
 */
#include <gtest/gtest.h>

#include "editor/ThemeColours.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_IconButton.h"
#include "editor/controls/YEV_TextButton.h"
#include "editor/controls/YEV_TransposeSwitch.h"
#include "support/ControlsFixture.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
/** A white square filling its 24 x 24 box: its alpha is the opacity drawn. */
const YEV_IconButton::FixedSvg whiteSquare {
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\"#FFFFFF\"/></svg>"
};

// Works as an opacity reading only for an opaque icon that covers the centre, as whiteSquare does:
// drawn at 0.6 it leaves an alpha of 0.6 * 255 = 153. The point is in the component's own
// coordinates, so the snapshot must have the component at its origin.
int alphaAtCentre (const Snapshot& shot, const juce::Component& c)
{
    return shot.colourAt (c.getLocalBounds().getCentre()).getAlpha();
}

using ButtonsAndSwitches = ControlsSuite;

TEST_F (ButtonsAndSwitches, IconOpacityFollowsTheButtonState)
{
    YEV_IconButton button ("Close Manager Button", whiteSquare);
    button.setBounds (0, 0, 24, 24);
    EXPECT_TRUE (button.hasFixedIcon());
    EXPECT_FALSE (button.getClickingTogglesState());

    struct Case
    {
        bool enabled, on, highlighted, down;
        int alpha;
    };

    // The alphas are opacity times 255, so 0.1 gives 25.5, listed as 26 and checked within 2.
    // Hover dims even a disabled button that is on, as the last row shows, while disabling alone
    // dims only a button that is off.
    const Case cases[] = {
        { true, false, true, false, 153 },   // hover: 0.6
        { true, false, false, false, 255 },  // enabled
        { false, false, false, false, 26 },  // disabled and off: 0.1
        { false, true, false, false, 255 },  // disabled but on
        { false, false, false, true, 255 },  // pressed
        { false, true, true, false, 153 },
    };

    // One button serves all rows, so each pass sets both enabled and toggle state afresh.
    // Highlighted and down go straight into paintButton, which lets a row combine them freely
    // without a mouse or a window.
    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto shot = drawToSnapshot (24, 24, [&] (juce::Graphics& g) { button.paintButton (g, c.highlighted, c.down); });
        EXPECT_NEAR (alphaAtCentre (shot, button), c.alpha, 2) << c.enabled << c.on << c.highlighted << c.down;
    }

    // The theme does not replace a fixed icon.
    button.themeChanged (1);
    EXPECT_NE (button.getIcon(), nullptr);
}

TEST_F (ButtonsAndSwitches, DualIconShowsTheParameterState)
{
    YEV_DualIconButton sync (state(), "Osc A Sync", "Oscillator A Sync", "osc_sync_off_svg", "osc_sync_on_svg");
    sync.setBounds (0, 0, 48, 24);
    sync.themeChanged (0);

    EXPECT_EQ (sync.getName(), "Osc A Sync");
    EXPECT_EQ (sync.getTooltipText(), "Oscillator A Sync");
    ASSERT_NE (sync.getShownIcon(), nullptr);
    // Kept as a pointer to compare identity: switching on must show another drawable, and
    // switching off must bring back this very object. Rebuilding the icons on each toggle would
    // fail the last comparison.
    const auto* offIcon = sync.getShownIcon();

    setFromHost ("Osc A Sync", 1.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return sync.getToggleState(); }));
    EXPECT_NE (sync.getShownIcon(), offIcon);

    setFromHost ("Osc A Sync", 0.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return ! sync.getToggleState(); }));
    EXPECT_EQ (sync.getShownIcon(), offIcon);

    // A missing icon draws nothing and breaks nothing.
    YEV_DualIconButton missing ("Missing", "no_such_off_svg", "no_such_on_svg");
    missing.setBounds (0, 0, 24, 24);
    missing.themeChanged (0);
    EXPECT_EQ (missing.getShownIcon(), nullptr);
    EXPECT_TRUE (takeSnapshot (missing).isBlank());
}

TEST_F (ButtonsAndSwitches, OnlyBoundButtonsTakePartInLearning)
{
    YEV_DualIconButton bound (state(), "Osc A Sync", "Oscillator A Sync", "osc_sync_off_svg", "osc_sync_on_svg");
    YEV_DualIconButton unbound ("Free Toggle", "osc_sync_off_svg", "osc_sync_on_svg");

    // Both buttons are offered the same manager. The bound one takes part in learning, while the
    // unbound one must still report a null manager afterwards.
    for (auto* b : { &bound, &unbound })
    {
        b->setBounds (0, 0, 48, 24);
        b->themeChanged (0);
        b->setMidiCCManager (&processor().getMidiCCManager());
    }

    EXPECT_TRUE (bound.isBound());
    EXPECT_FALSE (unbound.isBound());
    EXPECT_EQ (unbound.getMidiCCManager(), nullptr);

    const auto boundBefore = takeSnapshot (bound), unboundBefore = takeSnapshot (unbound);
    processor().getMidiCCManager().setLearning (true);
    const auto boundLearning = takeSnapshot (bound), unboundLearning = takeSnapshot (unbound);

    // Looks for the half-transparent learning box by comparing counts rather than expecting a
    // fixed number, so icon pixels that happen to lie near the box colour count on both sides and
    // do not decide the result.
    EXPECT_GT (boundLearning.countColour (bound.getLocalBounds(), juce::Colour (brenvo::gui::MidiMappable_GUI_Base::boxColour).withAlpha (0.5f), 40),
               boundBefore.countColour (bound.getLocalBounds(), juce::Colour (brenvo::gui::MidiMappable_GUI_Base::boxColour).withAlpha (0.5f), 40));

    // The unbound button must look exactly the same with learning on, so the whole 48 x 24 area is
    // compared without tolerance. The assertion stops at the first differing pixel instead of
    // reporting up to 1152 of them.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ (unboundLearning.colourAt (x, y), unboundBefore.colourAt (x, y)) << x << "," << y;

    bound.setMidiCCManager (nullptr);
}

TEST_F (ButtonsAndSwitches, InactiveTextButtonKeepsItsParameter)
{
    YEV_TextButton unison (state(), "Unison", "UNISON");
    unison.setBounds (0, 0, 120, 40);
    unison.themeChanged (0);
    unison.setActive (true);

    setFromHost ("Unison", 1.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return unison.getButton().getToggleState(); }));
    // The state tree has to take over the new value before the history is cleared. Otherwise that
    // late update could add a transaction after the clear, and the count of 0 below would fail for
    // a change setActive did not make.
    ASSERT_TRUE (waitForStateToFollowParameters());
    undoManager().clearUndoHistory();
    EXPECT_TRUE (coloursMatch (takeSnapshot (unison).colourAt (4, 20), ThemeColours::orangeAccent[0], 2));

    // Created after the host's own change, so its counts cover only what happens from setActive
    // (false) onwards.
    HostWatch watch (parameter ("Unison"));
    unison.setActive (false);
    // The test expects nothing to happen, which leaves no condition to wait for. Running messages
    // for a while gives a wrongly queued change the chance to show up in the checks.
    flushMessages (50);

    EXPECT_EQ (parameter ("Unison").getValue(), 1.0f);
    EXPECT_EQ (watch.counts().valueChanges, 0);
    EXPECT_EQ (undoTransactions(), 0);
    EXPECT_FALSE (unison.getButton().isEnabled());
    EXPECT_TRUE (unison.getCover().isVisible());

    // Drawn with the off colours under the 40 % black cover.
    const auto expectedOff = ThemeColours::text[0].withAlpha ((juce::uint8) 0x33).overlaidWith (juce::Colours::black.withAlpha (0.4f));
    // An alpha of 0x33 is 51 / 255 = 0.2. With the 0.4 cover on top the result has an alpha of 1 -
    // 0.8 * 0.6 = 0.52, so the expected colour is itself translucent.
    EXPECT_TRUE (coloursMatch (takeSnapshot (unison).colourAt (4, 20), expectedOff, 3))
        << toHex (takeSnapshot (unison).colourAt (4, 20));

    // No messages run between this call and the checks, so the cover, the toggle state and the on
    // colour must all be right as soon as setActive returns.
    unison.setActive (true);
    EXPECT_FALSE (unison.getCover().isVisible());
    EXPECT_TRUE (unison.getButton().getToggleState());
    EXPECT_TRUE (coloursMatch (takeSnapshot (unison).colourAt (4, 20), ThemeColours::orangeAccent[0], 2));
}

TEST (TransposeSwitchZones, FifthsOfTheWidth)
{
    // At a width of 160 each zone is 32 wide, and a boundary belongs to the zone on its right:
    // 31.9 is still -2, while 32.0 is already -1.
    const std::pair<float, int> cases[] = { { 10.0f, -2 }, { 40.0f, -1 }, { 70.0f, 0 }, { 100.0f, 1 }, { 150.0f, 2 },
                                            { 31.9f, -2 }, { 32.0f, -1 }, { 159.0f, 2 } };

    for (const auto& [x, position] : cases)
        EXPECT_EQ (YEV_TransposeSwitch::positionAt (x, 160), position) << x;

    // Dots are 32 apart with a margin of 2, so +1 lies at (1 + 2) * 32 + 2 = 98 and -2 at 2.
    EXPECT_EQ (YEV_TransposeSwitch::dotLeft (1), 98);
    EXPECT_EQ (YEV_TransposeSwitch::dotLeft (-2), 2);
}

TEST_F (ButtonsAndSwitches, TransposeSwitchShowsTheStoredPositionAtOnce)
{
    // setFromHost takes a normalised value, hence the conversion. The parameter is set before the
    // switch exists and no wait follows, so the switch has to read the stored position itself.
    setFromHost ("Transpose", parameter ("Transpose").convertTo0to1 (1.0f));
    YEV_TransposeSwitch transpose (state());
    transpose.setBounds (0, 0, 160, 24);
    transpose.themeChanged (0);

    EXPECT_EQ (transpose.getName(), "Transpose");
    EXPECT_EQ (transpose.getShownValue(), 1);
    const auto shot = takeSnapshot (transpose);
    // Samples the left edge of the dot at half height, where the ring may be blended with its
    // surroundings, hence the wide tolerance. The centre, 12 further in, shows the background, so
    // the ring is hollow. The dot of position 0 would start at 2 * 32 + 2 = 66 and must not be
    // lit.
    EXPECT_TRUE (coloursMatch (shot.colourAt (98 + 1, 12), ThemeColours::orangeAccent[0], 30)); // the ring of +1
    EXPECT_TRUE (coloursMatch (shot.colourAt (98 + 12, 12), ThemeColours::switchBackground[0], 2));
    EXPECT_FALSE (coloursMatch (shot.colourAt (66 + 1, 12), ThemeColours::orangeAccent[0], 30));
}

//==============================================================================
struct ButtonPage : juce::Component
{
    // Only the switch is bound to the state; both icon buttons work without a parameter. The
    // controls do not overlap, so each click or hover reaches one of them.
    ButtonPage (juce::AudioProcessorValueTreeState& state, plugin::Parameters&, juce::ValueTree&)
        : free ("Free Toggle", whiteSquare),
          themed ("Themed Toggle", "osc_sync_off_svg"),
          transpose (state)
    {
        addAndMakeVisible (free);
        addAndMakeVisible (themed);
        addAndMakeVisible (transpose);
        free.setBounds (10, 10, 24, 24);
        themed.setBounds (50, 10, 24, 24);
        transpose.setBounds (10, 50, 160, 24);
        setSize (200, 90);
    }

    YEV_IconButton free, themed;
    YEV_TransposeSwitch transpose;
};

class ButtonsOnScreen : public ControlsOnScreen<ButtonPage>
{
protected:
};

TEST_F (ButtonsOnScreen, UnboundIconButtonTogglesAndDimsUnderTheMouse)
{
    YEV_REQUIRE_TEST_DISPLAY();

    // The themed button is the one clicked because a button with a fixed icon does not toggle on
    // click. The hover check uses the other one, whose white square makes the opacity readable.
    host->click (page->themed);
    EXPECT_TRUE (page->themed.getToggleState());
    host->click (page->themed);
    EXPECT_FALSE (page->themed.getToggleState());

    host->moveTo (page->free);
    ASSERT_TRUE (runMessagesUntil ([&] { return page->free.isOver(); }));
    EXPECT_NEAR (alphaAtCentre (takeSnapshot (page->free), page->free), 153, 2);

    host->moveOutside();
    ASSERT_TRUE (runMessagesUntil ([&] { return ! page->free.isOver(); }));
    EXPECT_NEAR (alphaAtCentre (takeSnapshot (page->free), page->free), 255, 2);
}

TEST_F (ButtonsOnScreen, TransposeClickIsOneGestureAndOneUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();

    auto& transpose = parameter ("Transpose");
    // With zones 32 wide, 150 falls in the fifth, 10 in the first and 100 in the fourth. Each
    // target differs from the one before, so each click has a real change to make.
    const std::pair<float, float> clicks[] = { { 150.0f, 2.0f }, { 10.0f, -2.0f }, { 100.0f, 1.0f } };

    for (const auto& [x, expected] : clicks)
    {
        // Clearing the history and creating a new watch in each pass makes the counts below belong
        // to this click alone.
        undoManager().clearUndoHistory();
        HostWatch watch (transpose);
        host->click (page->transpose, { x, 12.0f });

        EXPECT_EQ (transpose.convertFrom0to1 (transpose.getValue()), expected) << x;
        EXPECT_EQ (watch.counts().begins, 1);
        EXPECT_EQ (watch.counts().ends, 1);
        EXPECT_EQ (watch.counts().insideGesture, watch.counts().valueChanges);
        EXPECT_TRUE (runMessagesUntil ([&] { return page->transpose.getShownValue() == (int) expected; }));
        // The undo step is counted only once the state tree has followed the parameter, since the
        // tree is what the undo manager records.
        ASSERT_TRUE (waitForStateToFollowParameters());
        EXPECT_EQ (undoTransactions(), 1);
    }

    // The history was last cleared before the third click, so it holds just the step from -2 to
    // +1. Undoing it returns to the second click's value, not to the default.
    ASSERT_TRUE (undoManager().undo());
    EXPECT_EQ (transpose.convertFrom0to1 (transpose.getValue()), -2.0f);
    EXPECT_TRUE (runMessagesUntil ([&] { return page->transpose.getShownValue() == -2; }));
}
} // namespace
