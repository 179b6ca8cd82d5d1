/*
 * Drives the arpeggiator panel with synthetic mouse input and host-side parameter changes, then
 * checks what comes out: parameter values, gestures, undo steps, the generated pattern and pixels.
 * The processor outlives a single test, so the fixture puts the stored settings back to defaults
 * around it, while the tests open their own editor or a bare scale display. Parameter changes
 * travel to the controls, and on to the undoable state, through the message loop. The tests
 * therefore wait for one stage to arrive before they act on the next, and clear the undo history
 * only once their own preparation has landed there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editor/PluginEditor.h"
#include "editor/ThemeColours.h"
#include "editor/controls/YEV_ScaleDisplay.h"
#include "editor/controls/YEV_SparkButton.h"
#include "gui/bv_ImageDesignScale.h"
#include "modulation/Arpeggiator.h"
#include "parameters/ParameterIDs.h"
#include "processor/StateIDs.h"
#include "support/ControlsFixture.h"
#include "support/EditorFixture.h"
#include "support/PopupChooser.h"
#include "support/Snapshots.h"
#include "support/Waiting.h"

/*  The arpeggiator panel in the real editor on the product's processor: the
    mode covers, the scale display's menu, names, drags and double-click,
    the spark button's pattern and animation, the lock, and pictures. */

using namespace yev::test;

namespace
{
namespace ids = ParameterIDs;

// Holds static helpers that work on the shared processor. References obtained through them into an
// editor are valid only while the OpenEditor or ShownEditor that owns it is in scope.
class ArpPanelTest : public ControlsSuite
{
protected:
    // The base fixture runs first, then both settings trees are reset: the theme (lightMode) is
    // kept in the user settings and the padlock (arpLock) in the instance settings, and an editor
    // opened later picks both up.
    void SetUp() override
    {
        ControlsSuite::SetUp();
        processor().getUserSettings().setDefaults();
        processor().getInstanceSettings().setDefaults();
    }

    // A test that fails half-way can leave a popup menu open. Menus are dismissed and the message
    // loop is run before the settings change, so that their closing does not spill into the next
    // test.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        flushMessages (50);
        processor().getInstanceSettings().setDefaults();
    }

    static YEV_ArpPanel& arpOf (PluginEditor& editor) { return editor.getPanel().getPage().arpPanel; }
    static juce::ValueTree& instanceSettings() { return processor().getInstanceSettings().getTree(); }

    /** The arpeggiator's part of a picture of the whole page (the panel
        itself paints no background), in the panel's coordinates. */
    static Snapshot pictureOf (YEV_ArpPanel& arp)
    {
        // The covers and the panel's controls are seen against the page's background, so the page
        // is drawn whole and then cropped. getLocalArea turns the panel's own bounds into page
        // coordinates, which puts pixel (0, 0) of the result at the panel's top left corner.
        auto& page = *arp.getPage();
        const auto whole = takeSnapshot (page).getImage();
        return Snapshot (whole.getClippedImage (page.getLocalArea (&arp, arp.getLocalBounds())), 1.0f);
    }

    // The parameter stores a normalised value from 0 to 1. This turns it back into the plain scale
    // number, where 0 is off and 108 is the last scale.
    static float scaleValue() { return parameter (ids::arpScale).convertFrom0to1 (parameter (ids::arpScale).getValue()); }

    // Sets the value as a host would, outside the mouse handling. Tests call it before they create
    // a HostWatch, so that this change is not counted among those of the drag or click.
    static void setScale (float plain)
    {
        auto& p = parameter (ids::arpScale);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }

    /** A right-button drag straight up by `pixels` on the scale box. */
    static void rightDragUp (WindowHost& host, YEV_ScaleDisplay& display, float pixels)
    {
        // The drag goes in five equal moves: 20 pixels take y from 20 through 16, 12, 8 and 4 to
        // 0. A negative distance drags down instead, so -20 ends at y = 40. The button is released
        // where the last move ended, which adds no further travel.
        const juce::Point<float> start { 60.0f, 20.0f };
        host.mouseDown (display, start, {}, juce::ModifierKeys::rightButtonModifier);

        for (int step = 1; step <= 5; ++step)
            host.mouseDrag (display, start - juce::Point<float> (0.0f, pixels * (float) step / 5.0f));

        host.mouseUp (display, start - juce::Point<float> (0.0f, pixels));
    }

    // Compares the on flag and the two variances of each step and returns at the first difference;
    // other members of a step are not looked at. The loop limits come from the first pattern, so
    // both must have the same shape, as two values of the same Steps type do here.
    static bool samePattern (const YEV_GA_Player::Steps& a, const YEV_GA_Player::Steps& b)
    {
        for (size_t lane = 0; lane < a.size(); ++lane)
            for (size_t layer = 0; layer < a[lane].size(); ++layer)
                for (size_t step = 0; step < a[lane][layer].size(); ++step)
                {
                    const auto& x = a[lane][layer][step];
                    const auto& y = b[lane][layer][step];

                    if (x.isOn != y.isOn || x.gateLengthVariance != y.gateLengthVariance || x.velocityVariance != y.velocityVariance)
                        return false;
                }

        return true;
    }

    /** The audio side's lane lengths, after it has taken what is pending. */
    static std::vector<int> playingLengths (YEV_GA_Player& player)
    {
        // Called for its effect on the player, and its result is dropped. The lengths must be read
        // after it, or a pattern that has just been handed over would not show in them yet.
        player.getNextStep();
        std::vector<int> lengths;

        for (int lane = 0; lane < YEV_GA_Player::numLanes; ++lane)
            lengths.push_back (player.getPlayingMaximum (lane));

        return lengths;
    }
};
} // namespace

//==============================================================================
TEST_F (ArpPanelTest, TheModeCoversAreRightFromTheStartAndFollowTheMode)
{
    struct Case
    {
        float mode;
        bool generativeCovered, arpCovered;
    };

    for (const auto& c : { Case { 0.0f, true, false }, Case { 1.0f, false, true } })
    {
        SCOPED_TRACE (c.mode);
        // The mode is set before the editor exists, so the first two checks see what construction
        // alone has produced, not a later update.
        setFromHost (ids::arpMode, c.mode);
        OpenEditor open (processor());
        auto& arp = arpOf (open.editor());

        // Before any message-loop turn: the panel asked for its first call.
        EXPECT_EQ (arp.generativeCover.isVisible(), c.generativeCovered);
        EXPECT_EQ (arp.arpCover.isVisible(), c.arpCovered);

        // The covers dim what lies under them at the first paint.
        const auto picture = pictureOf (arp);
        // With both covers hidden, the second picture shows the same controls undimmed. Calling
        // arpModeChanged then restores the covers for this mode; the loop below compares against
        // their visibility, so it has to come after that call.
        arp.generativeCover.setVisible (false);
        arp.arpCover.setVisible (false);
        const auto bare = pictureOf (arp);
        arp.arpModeChanged (c.mode);

        for (auto* cover : { &arp.generativeCover, &arp.arpCover })
        {
            const auto probe = cover->getBounds().getCentre().translated (0, 20);
            // A visible cover must make its probe pixel darker than in the bare picture, and a
            // hidden one must leave it no darker. One comparison so covers both directions.
            const auto dimmed = picture.colourAt (probe).getBrightness() < bare.colourAt (probe).getBrightness();
            EXPECT_EQ (dimmed, cover->isVisible()) << cover->getName();
        }

        // The host switches the mode: the covers swap after a loop turn.
        setFromHost (ids::arpMode, 1.0f - c.mode);
        // In the first case the mode goes from 0 to 1, so the generative cover must disappear and
        // the other one appear.
        ASSERT_TRUE (runMessagesUntil ([&] { return arp.generativeCover.isVisible() != c.generativeCovered; }));
        EXPECT_EQ (arp.arpCover.isVisible(), ! c.arpCovered);
    }
}

TEST_F (ArpPanelTest, ACoveredControlIgnoresClicksAndTheModeSelectorToggles)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& arp = arpOf (shown.editor());
    ASSERT_TRUE (arp.arpCover.isVisible() == false && arp.generativeCover.isVisible());

    // In ARP mode the octave selector takes a click on its right half.
    auto& octave = parameter (ids::arpOctave);
    // The check needs room to go up, so the octave must not start at its highest value.
    const auto octaveBefore = octave.getValue();
    auto& octaveSlider = arp.octave.getSlider();
    shown.host().click (octaveSlider, { (float) octaveSlider.getWidth() - 10.0f, 16.0f });
    ASSERT_TRUE (runMessagesUntil ([&] { return octave.getValue() > octaveBefore; }));

    // Any click on the two-value mode selector toggles it (here its left half).
    shown.host().click (arp.modeSelector.getSlider(), { 10.0f, 16.0f });
    ASSERT_TRUE (runMessagesUntil ([&] { return arp.arpCover.isVisible(); }));
    EXPECT_EQ (parameter (ids::arpMode).getValue(), 1.0f);

    // Now the cover takes the click.
    const auto octaveCovered = octave.getValue();
    shown.host().click (octaveSlider, { (float) octaveSlider.getWidth() - 10.0f, 16.0f });
    // There is no event to wait for when nothing should happen. The loop runs for a fixed while
    // instead, so that a click that did get through would have time to reach the parameter.
    flushMessages (100);
    EXPECT_EQ (octave.getValue(), octaveCovered);

    // Rate wraps: right half at the last rate gives the first, left half at the first the last.
    auto& rate = parameter (ids::arpRate);
    auto& rateSlider = arp.rate.getSlider();
    rate.setValueNotifyingHost (1.0f);
    // The click steps on from the slider's own value, so the slider must have caught up with the
    // host's change first; otherwise it would step from the old rate and not wrap.
    ASSERT_TRUE (runMessagesUntil ([&] { return rateSlider.getValue() == rateSlider.getMaximum(); }));
    shown.host().click (rateSlider, { (float) rateSlider.getWidth() - 10.0f, 16.0f });
    ASSERT_TRUE (runMessagesUntil ([&] { return rate.getValue() == 0.0f; }));
    shown.host().click (rateSlider, { 10.0f, 16.0f });
    ASSERT_TRUE (runMessagesUntil ([&] { return rate.getValue() == 1.0f; }));
}

//==============================================================================
TEST_F (ArpPanelTest, TheScaleMenuHoldsOffAndNineScalesPerRootWithTheirIDs)
{
    YEV_ScaleDisplay display (state());
    const juce::StringArray scaleTexts { "Major", "Harmonic", "Melodic", "Natural", "Aeolian", "Dorian", "Ioanian", "Mixolydian", "Phyrgian" };
    const juce::StringArray roots { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    juce::PopupMenu::MenuItemIterator items (display.menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().itemID, 1);
    EXPECT_EQ (items.getItem().text, "OFF");

    for (int root = 0; root < 12; ++root)
    {
        ASSERT_TRUE (items.next()) << root;
        const auto& rootItem = items.getItem();
        EXPECT_EQ (rootItem.text, roots[root]);
        ASSERT_NE (rootItem.subMenu, nullptr);

        int scale = 0;
        for (juce::PopupMenu::MenuItemIterator scales (*rootItem.subMenu); scales.next(); ++scale)
        {
            // IDs run through the twelve roots before moving to the next scale. C Major is 2, B
            // Major is 2 + 11 = 13 and C Harmonic is 2 + 12 = 14; the last, B with the ninth
            // scale, is 2 + 11 + 96 = 109.
            EXPECT_EQ (scales.getItem().itemID, 2 + root + 12 * scale) << roots[root] << " " << scale;
            EXPECT_EQ (scales.getItem().text, scaleTexts[scale]);
        }
        EXPECT_EQ (scale, 9);
    }
    EXPECT_FALSE (items.next());

    // The chosen ID less one is the value; a dismissed menu changes nothing.
    struct Choice
    {
        int itemID;
        double value;
    };
    display.setValue (5.0, juce::dontSendNotification);
    // The order of the choices matters. IDs 0 and -1 come straight after the one that sets 108 and
    // must leave that value standing. The last choice is 2 + 3 + 24 = 29, which gives 28.
    for (const auto& c : { Choice { 1, 0.0 }, Choice { 2, 1.0 }, Choice { 2 + 11 + 12 * 8, 108.0 }, Choice { 0, 108.0 },
                           Choice { -1, 108.0 }, Choice { 2 + 3 + 12 * 2, 28.0 } })
    {
        display.menuItemChosen (c.itemID);
        EXPECT_EQ (display.getValue(), c.value) << c.itemID;
    }
}

TEST_F (ArpPanelTest, ScaleNamesComeFromTheTableAndNeverReadPastIt)
{
    struct Case
    {
        double value;
        const char* name;
    };

    // A value v from 1 to 108 names root (v - 1) % 12 and scale (v - 1) / 12. For 73 that is root
    // 0 and scale 6, "C Ionian". Fractions are dropped, values beyond either end take the nearest
    // end's name, and NaN counts as off.
    for (const auto& c : { Case { 0.0, "Off" }, Case { 1.0, "C Major" }, Case { 12.0, "B Major" }, Case { 13.0, "C Harmonic" },
                           Case { 73.0, "C Ionian" }, Case { 108.0, "B Phrygian" }, Case { 108.9, "B Phrygian" },
                           Case { 109.0, "B Phrygian" }, Case { 1.0e9, "B Phrygian" }, Case { -1.0, "Off" },
                           Case { -1.0e9, "Off" }, Case { std::numeric_limits<double>::quiet_NaN(), "Off" },
                           Case { std::numeric_limits<double>::infinity(), "B Phrygian" } })
        EXPECT_EQ (YEV_ScaleDisplay::nameOf (c.value), c.name) << c.value;

    // The display draws the name of its value (different names, different pictures).
    YEV_ScaleDisplay display (state());
    display.setBounds (0, 0, 144, 72);
    display.themeChanged (0);
    display.setValue (1.0, juce::dontSendNotification);
    const auto major = takeSnapshot (display);
    display.setValue (108.0, juce::dontSendNotification);
    const auto phrygian = takeSnapshot (display);
    EXPECT_GT (major.countColour ({ 0, 0, 144, 32 }, ThemeColours::textAlt[0], 8),
               0);
    int differing = 0;
    // Compares the top 32 rows pixel by pixel. More than 20 must differ, so a display that drew
    // the same text for both values would fail.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 144; ++x)
            differing += major.colourAt (x, y) != phrygian.colourAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20);
}

TEST_F (ArpPanelTest, ScaleDisplayRightDragStepsTwoPixelsPerValueAndDoubleClickTurnsItOff)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& display = arpOf (shown.editor()).scale;
    EXPECT_EQ (display.getName(), ids::arpScale);

    struct Case
    {
        float start, pixels, expected;
    };

    // Up raises the value and down lowers it: 50 + 20 / 2 = 60 and 30 - 20 / 2 = 20. From 100 the
    // same drag would reach 110, so it stops at the maximum of 108.
    for (const auto& c : { Case { 50.0f, 20.0f, 60.0f }, Case { 100.0f, 20.0f, 108.0f }, Case { 30.0f, -20.0f, 20.0f } })
    {
        SCOPED_TRACE (c.start);
        setScale (c.start);
        ASSERT_TRUE (runMessagesUntil ([&] { return display.getValue() == c.start; }));
        ASSERT_TRUE (waitForStateToFollowParameters());
        // Only after the state has followed the parameter is the history cleared. Cleared earlier,
        // the preparing change could still arrive and be counted as a second transaction.
        undoManager().clearUndoHistory();
        HostWatch watch (parameter (ids::arpScale));

        rightDragUp (shown.host(), display, c.pixels);
        ASSERT_TRUE (runMessagesUntil ([&] { return scaleValue() == c.expected; })) << scaleValue();
        EXPECT_EQ (watch.counts().begins, 1);
        EXPECT_EQ (watch.counts().ends, 1);
        // Every value change the host saw must lie between the gesture's begin and end, which is
        // how a host knows that they belong to one user action.
        EXPECT_EQ (watch.counts().insideGesture, watch.counts().valueChanges);
        EXPECT_EQ (findMenuItem ("OFF"), nullptr) << "a right-button press opens no menu";
        ASSERT_TRUE (waitForStateToFollowParameters());
        EXPECT_EQ (undoTransactions(), 1);
    }

    // A double-click sets "Off" as one gesture. With the right button: a
    // left press opens the menu, which then has the pointer.
    setScale (42.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return display.getValue() == 42.0; }));
    HostWatch watch (parameter (ids::arpScale));
    shown.host().doubleClick (display, { 60.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
    ASSERT_TRUE (runMessagesUntil ([&] { return scaleValue() == 0.0f; }));
    EXPECT_EQ (watch.counts().begins, 1);
    EXPECT_EQ (watch.counts().ends, 1);
}

TEST_F (ArpPanelTest, ALeftClickOpensTheMenuAndAChoiceIsOneUndoStep)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& display = arpOf (shown.editor()).scale;
    setScale (17.0f);
    ASSERT_TRUE (runMessagesUntil ([&] { return display.getValue() == 17.0; }));
    ASSERT_TRUE (waitForStateToFollowParameters());
    undoManager().clearUndoHistory();
    HostWatch watch (parameter (ids::arpScale));

    // The click that opens the menu is passed in as a function, so the helper can run it and then
    // pick the item by its text. "OFF" has ID 1 and so sets the value 0.
    ASSERT_TRUE (chooseFromMenu (shown.host(), [&] { shown.host().click (display, { 60.0f, 16.0f }); }, "OFF"));
    ASSERT_TRUE (runMessagesUntil ([&] { return scaleValue() == 0.0f; }));
    EXPECT_EQ (watch.counts().begins, 1);
    EXPECT_EQ (watch.counts().ends, 1);
    ASSERT_TRUE (waitForStateToFollowParameters());
    EXPECT_EQ (undoTransactions(), 1);
    ASSERT_TRUE (undoManager().undo());
    // Read directly after the undo with no turn of the message loop, so undoing must bring the
    // parameter back at once.
    EXPECT_EQ (scaleValue(), 17.0f);
}

//==============================================================================
TEST_F (ArpPanelTest, EachSparkClickRandomisesAndPublishesOnceAndAnimatesSixFrames)
{
    YEV_REQUIRE_TEST_DISPLAY();
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& arp = arpOf (shown.editor());
    auto& spark = arp.generateButton;
    auto& player = processor().getArpeggiator().getGenerativePlayer();
    EXPECT_EQ (spark.getTooltipText(), "Generate ARP");
    EXPECT_EQ (spark.getName(), "");
    ASSERT_TRUE (spark.getFilmStrip().isValid());
    // Seven frames of 32 design pixels each: frame 0 is the button at rest and frames 1 to 6 are
    // the animation.
    EXPECT_EQ (brenvo::gui::getDesignBounds (spark.getFilmStrip()).getHeight(), 7 * 32);

    int generated = 0;
    // The panel's own handler is copied before it is replaced, and the counting wrapper still
    // calls it. Without that call the clicks would be counted but no pattern would be made.
    const auto generate = spark.onClick;
    spark.onClick = [&] { ++generated; generate(); };

    const auto stepsBefore = player.getSteps();
    const auto playingBefore = playingLengths (player);
    // Reading the lengths twice shows that the reading itself does not change them, so a
    // difference after the click comes from the click.
    EXPECT_EQ (playingLengths (player), playingBefore) << "nothing is pending before the click";

    shown.host().click (spark);
    EXPECT_EQ (generated, 1);
    EXPECT_FALSE (samePattern (player.getSteps(), stepsBefore)) << "a new pattern";
    EXPECT_NE (playingLengths (player), playingBefore) << "handed to the audio side";

    // The animation: frames 1 to 6, then back to rest with the timer stopped.
    std::vector<int> frames;
    ASSERT_TRUE (runMessagesUntil ([&]
                                   {
                                       // The frame is noted only when it changes, however often
                                       // the condition is polled. It is noted before the animation
                                       // test, so the final return to 0 is recorded in the same
                                       // pass that ends the wait.
                                       if (frames.empty() || frames.back() != spark.getFrameIndex())
                                           frames.push_back (spark.getFrameIndex());
                                       return ! spark.isAnimating();
                                   }));
    EXPECT_EQ (frames, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 0 }));
    EXPECT_EQ (generated, 1);

    // A second click during the animation: the frames carry on to the end.
    shown.host().click (spark);
    ASSERT_TRUE (runMessagesUntil ([&] { return spark.getFrameIndex() >= 3; }));
    shown.host().click (spark);
    EXPECT_EQ (generated, 3);
    // Checked right after the click: a restart would have put the index back below 3.
    EXPECT_GE (spark.getFrameIndex(), 3);
    ASSERT_TRUE (runMessagesUntil ([&] { return ! spark.isAnimating(); }));
    EXPECT_EQ (spark.getFrameIndex(), 0);

    // Without a strip it draws nothing and still works.
    spark.themeChanged (7);
    EXPECT_TRUE (takeSnapshot (spark).isBlank());
    const auto stepsNow = player.getSteps();
    shown.host().click (spark);
    EXPECT_EQ (generated, 4);
    EXPECT_FALSE (samePattern (player.getSteps(), stepsNow));
}

//==============================================================================
TEST_F (ArpPanelTest, ThePadlockWritesArpLockAndTheCoverBlocksTheSection)
{
    YEV_REQUIRE_TEST_DISPLAY();
    // Set before the editor opens, so the panel must come up locked. The null undo manager keeps
    // this write out of the undo history, which is expected to be empty further down.
    instanceSettings().setProperty (StateIDs::arpLock, true, nullptr);
    ShownEditor shown (processor());
    ASSERT_TRUE (shown.host().isReady());
    auto& arp = arpOf (shown.editor());

    EXPECT_TRUE (arp.getLockOverlay().isVisible());
    EXPECT_TRUE (arp.getLockSwitch().getToggleState());
    EXPECT_EQ (arp.getLockOverlay().getBounds(), arp.getLocalBounds());

    // The covered rate selector ignores a click; the spark button too.
    auto& rate = parameter (ids::arpRate);
    const auto rateBefore = rate.getValue();
    shown.host().click (arp.rate.getSlider(), { 130.0f, 16.0f });
    flushMessages (100);
    EXPECT_EQ (rate.getValue(), rateBefore);

    // The overlay spans the whole panel, yet the padlock must still receive this click, or a
    // locked section could not be unlocked with the mouse.
    shown.host().click (arp.getLockSwitch());
    ASSERT_TRUE (runMessagesUntil ([&] { return ! arp.getLockOverlay().isVisible(); }));
    EXPECT_FALSE ((bool) instanceSettings().getProperty (StateIDs::arpLock));
    EXPECT_EQ (undoTransactions(), 0);

    // The same spot as in the locked click above. That it works now shows that the overlay, not a
    // badly aimed click, had held the rate still.
    shown.host().click (arp.rate.getSlider(), { 130.0f, 16.0f });
    ASSERT_TRUE (runMessagesUntil ([&] { return rate.getValue() != rateBefore; }));
}

//==============================================================================
TEST_F (ArpPanelTest, PicturesInBothThemes)
{
    for (const int theme : { 0, 1 })
    {
        processor().getUserSettings().setProperty (StateIDs::lightMode, theme);
        // 13 is "C Harmonic", so the scale box shows a full name in the picture rather than "Off".
        // The theme and the value are both set before the editor opens, so it is built with them.
        setScale (13.0f);
        OpenEditor open (processor());
        auto& arp = arpOf (open.editor());
        flushMessages();

        const auto picture = pictureOf (arp);
        EXPECT_FALSE (picture.isBlank());
        picture.save ("panels", "arp_section", themeName (theme));

        // Texts and outlines in the theme's alternative text colour.
        EXPECT_GT (picture.countColour (arp.scale.getBounds(), ThemeColours::textAlt[theme], 8), 30) << themeName (theme);
        EXPECT_GT (picture.countColour (arp.rate.getBounds(), ThemeColours::textAlt[theme], 8), 10) << themeName (theme);
        EXPECT_EQ (arp.title.findColour (juce::Label::textColourId), ThemeColours::textAlt[theme]);
    }
}
