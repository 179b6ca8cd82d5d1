/*
 * Checks that simulated input reaches JUCE components the way real input would, and that snapshots
 * hold the expected pixels. The window tests build a Panel, put it in a WindowHost, send input
 * through the host and then read what the Recorder components noted down. Recorder turns events
 * into short strings such as "child down 10,20", so one comparison covers receiver, kind, position
 * and order. The snapshot test paints the same Panel without a host.
 */
#include <gtest/gtest.h>

#include "support/Snapshots.h"
#include "support/Waiting.h"
#include "support/WindowHost.h"

using namespace yev::test;

namespace
{
/** Writes down every mouse, key and focus event it gets. */
struct Recorder : juce::Component
{
    explicit Recorder (const juce::String& n)
    {
        setName (n);
        setWantsKeyboardFocus (true);
    }

    // The position is relative to the component that got the event, rounded to whole units.
    // Suffixes come in a fixed order, shift before right, and the tests compare whole strings, so
    // a change of format here breaks them.
    void add (const juce::String& what, const juce::MouseEvent& e)
    {
        const auto p = e.position.roundToInt();
        auto line = getName() + " " + what + " " + juce::String (p.x) + "," + juce::String (p.y);
        if (e.mods.isShiftDown())
            line << " shift";
        if (e.mods.isRightButtonDown())
            line << " right";
        events.add (line);
    }

    void mouseEnter (const juce::MouseEvent& e) override { add ("enter", e); }
    void mouseExit (const juce::MouseEvent& e) override { add ("exit", e); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        add ("down", e);
        // Reads JUCE's global modifier state rather than the event's own, so a test can tell that
        // both were set during the press.
        shiftHeldDuringDown = juce::ModifierKeys::currentModifiers.isShiftDown();
    }
    // Drags are kept out of the events list. However many steps a drag takes, the entry after
    // "down" is "up", and only the last position counts.
    void mouseDrag (const juce::MouseEvent& e) override { lastDrag = e.position.roundToInt(); }
    void mouseUp (const juce::MouseEvent& e) override { add ("up", e); }
    void mouseDoubleClick (const juce::MouseEvent& e) override { add ("double", e); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        add ("wheel", e);
        wheelDelta = wheel.deltaY;
    }
    bool keyPressed (const juce::KeyPress& key) override
    {
        // Returning true marks the key as used, which stops JUCE from offering it to the parent.
        // That is why the panel's text stays empty when the child has the focus.
        typed << juce::String::charToString (key.getTextCharacter());
        return true;
    }
    void focusGained (FocusChangeType cause) override { focusFromMouse = cause == focusChangedByMouseClick; }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::StringArray events;
    juce::String typed;
    juce::Point<int> lastDrag;
    float wheelDelta = 0.0f;
    bool shiftHeldDuringDown = false;
    bool focusFromMouse = false;
    juce::Colour colour { juce::Colours::darkgrey };
};

/** A 400 x 300 panel with a 200 x 100 child at (100, 50). */
struct Panel : Recorder
{
    Panel() : Recorder ("panel")
    {
        child.colour = juce::Colours::orange;
        addAndMakeVisible (child);
        child.setBounds (100, 50, 200, 100);
        setSize (400, 300);
    }

    Recorder child { "child" };
};
} // namespace

//==============================================================================
class WindowHostFrames : public ::testing::TestWithParam<WindowHost::Frame>
{
};

// Runs once for each window frame. The expected positions are the same for both, so a title bar
// must not shift the content's coordinates.
TEST_P (WindowHostFrames, AClickGoesWhereHitTestingSendsItWithEnterAndExit)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Panel panel;
    WindowHost host (panel, GetParam());
    ASSERT_TRUE (host.isReady());

    // Given in the panel's coordinates, the click lands on the child.
    host.click (panel, { 110.0f, 70.0f });
    EXPECT_EQ (panel.child.events, (juce::StringArray { "child enter 10,20", "child down 10,20", "child up 10,20" }));
    EXPECT_TRUE (panel.events.isEmpty());

    host.click (panel, { 20.0f, 250.0f });
    // Entries 0 to 2 are the first click, so the exit is entry 3. It carries the new pointer
    // position seen from the child: 20 - 100 = -80 and 250 - 50 = 200.
    EXPECT_EQ (panel.child.events[3], "child exit -80,200");
    EXPECT_EQ (panel.events.joinIntoString ("|"), "panel enter 20,250|panel down 20,250|panel up 20,250");

    host.moveOutside();
    // Only the name and kind are compared; the text after the last space, the position outside, is
    // cut off.
    EXPECT_EQ (panel.events[panel.events.size() - 1].upToLastOccurrenceOf (" ", false, false), "panel exit");
}

INSTANTIATE_TEST_SUITE_P (BareAndTitled, WindowHostFrames,
                          ::testing::Values (WindowHost::Frame::none, WindowHost::Frame::titleBar));

//==============================================================================
TEST (WindowHost, SeparateClicksStaySingleWhileADoubleClickIsDetected)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Panel panel;
    WindowHost host (panel);

    host.click (panel.child);
    host.click (panel.child);
    // Both clicks hit the same spot, so the host has to keep them apart for JUCE not to pair them.
    EXPECT_FALSE (panel.child.events.joinIntoString ("|").contains ("double"));

    host.doubleClick (panel.child);
    int doubles = 0;
    for (const auto& e : panel.child.events)
        doubles += e.startsWith ("child double") ? 1 : 0;
    // Exactly one, so the double click must not pair up with the single clicks before it either.
    EXPECT_EQ (doubles, 1);
}

TEST (WindowHost, ModifierAndRightClicksDragAndWheel)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Panel panel;
    WindowHost host (panel);

    host.click (panel.child, { 5.0f, 5.0f }, juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (panel.child.events.contains ("child down 5,5 shift"));
    EXPECT_TRUE (panel.child.shiftHeldDuringDown);
    // The modifier must be let go after the click, or it would leak into the steps below and
    // change their strings.
    EXPECT_FALSE (juce::ModifierKeys::currentModifiers.isAnyModifierKeyDown());

    host.rightClick (panel.child, { 6.0f, 6.0f });
    EXPECT_TRUE (panel.child.events.contains ("child down 6,6 right"));

    host.drag (panel.child, { 10.0f, 10.0f }, { 50.0f, 30.0f });
    EXPECT_EQ (panel.child.lastDrag, juce::Point<int> (50, 30));
    EXPECT_EQ (panel.child.events[panel.child.events.size() - 1], "child up 50,30");

    host.wheel (panel.child, { 20.0f, 20.0f }, 0.5f);
    EXPECT_TRUE (panel.child.events.contains ("child wheel 20,20"));
    EXPECT_FLOAT_EQ (panel.child.wheelDelta, 0.5f);
}

TEST (WindowHost, AClickFocusesAndTypedKeysReachTheFocusedComponent)
{
    YEV_REQUIRE_TEST_DISPLAY();
    Panel panel;
    WindowHost host (panel);

    host.click (panel.child);
    EXPECT_TRUE (panel.child.hasKeyboardFocus (false));
    EXPECT_TRUE (panel.child.focusFromMouse);

    host.type ("a1");
    EXPECT_EQ (panel.child.typed, "a1");
    EXPECT_EQ (panel.typed, "");
}

TEST (WindowHost, AComponentDeletedByItsOwnClickEndsTheClickSafely)
{
    YEV_REQUIRE_TEST_DISPLAY();
    juce::Component panel;
    panel.setSize (200, 200);
    auto button = std::make_unique<juce::TextButton> ("gone");
    panel.addAndMakeVisible (*button);
    button->setBounds (10, 10, 80, 30);
    // The lambda holds the unique_ptr by reference and empties it, so the button dies while its
    // own callback runs. Nothing after the click may use the old reference; only the pointer is
    // read.
    button->onClick = [&] { button.reset(); };
    WindowHost host (panel);

    // The release deletes the button inside JUCE's own mouse-up.
    host.click (*button);
    EXPECT_EQ (button, nullptr);
}

//==============================================================================
TEST (Snapshots, PixelChecksAndTheFileNameCarryThemeAndScale)
{
    Panel panel;
    const auto one = takeSnapshot (panel);
    const auto two = takeSnapshot (panel, 2.0f);

    EXPECT_EQ (two.getImage().getWidth(), 800);
    EXPECT_FALSE (one.isBlank());
    // Points and areas are given in component units at both scales, while countColour counts image
    // pixels: 20,000 for the child at scale 1 and 80,000 at scale 2.
    for (const auto* shot : { &one, &two })
    {
        EXPECT_TRUE (hasColourAt (*shot, { 150, 100 }, juce::Colours::orange));
        EXPECT_TRUE (hasColourAt (*shot, { 20, 20 }, juce::Colours::darkgrey));
        EXPECT_EQ (shot->countColour ({ 0, 0, 400, 300 }, juce::Colours::orange), 200 * 100 * (int) (shot->getScale() * shot->getScale()));
    }

    const auto file = two.save (currentSuiteName(), "panel", themeName (1));
    EXPECT_EQ (file.getFileName(), "panel_light_2x.png");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Snapshots");
    EXPECT_EQ (juce::ImageFileFormat::loadFrom (file).getWidth(), 800);

    // This component paints nothing and is not opaque, so no pixel of its snapshot gets filled.
    juce::Component empty;
    empty.setSize (10, 10);
    empty.setOpaque (false);
    EXPECT_TRUE (takeSnapshot (empty).isBlank());
}
