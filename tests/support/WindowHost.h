#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/*  Putting a component on the screen and working it as a user would.

    WindowHost shows a component in a real desktop window (with JUCE's own
    title bar, or bare) and drives it through the window's peer: mouse
    events go to ComponentPeer::handleMouseEvent and handleMouseWheel, keys
    to handleKeyPress. So JUCE's hit testing, mouse enter and exit, mouse
    listeners, the keyboard focus, double-click detection and modifier keys
    all run as they do for a user, not through calls made on the component.

    Rules that keep these tests repeatable:
    - Windows open only on the private display that scripts/with-display.sh
      starts; that script exports YEV_TEST_DISPLAY. Every window test begins
      with YEV_REQUIRE_TEST_DISPLAY(): without the marker the test is skipped
      with a message (it never opens a window on a developer's own screen);
      in CI (CI=true) a missing marker is a failure. scripts/run-tests.sh
      runs all tests under with-display.sh, so they always run there.
    - Only one test process at a time has windows on a display (a lock file
      per display, held while any host of the process lives): keyboard focus
      and the pointer are shared by the whole display.
    - The X server adds no events of its own: the host makes the window's
      input shape empty, so the display's real pointer passes through it.
      The real pointer is still moved along with every event (and parked in
      the screen's bottom-right corner when the mouse leaves the window),
      because JUCE reads it: isMouseOver(), getMouseXYRelative(), a button's
      state after its release, a menu's highlighted item.
    - Event times come from the host's own clock: separate clicks are
      600 ms apart (never an accidental double click), the two presses of
      doubleClick 80 ms apart. Real time is not spent: wait for timers with
      runMessagesUntil (support/Waiting.h).

    Positions are given in the target component's own coordinates (the
    centre when left out); the event goes to the peer of the window the
    target is in (the host's window, or another one such as an open popup
    menu) and from there wherever JUCE's hit testing sends it, which is the
    point of the exercise. Keys go to the host's window. Message thread only.
*/
namespace yev::test
{
/** True when the private test display of scripts/with-display.sh is ours. */
bool hasTestDisplay();

/** True under CI (CI=true), where window tests must not be skipped. */
bool isContinuousIntegration();

/** Skips the current test without the private display; fails it in CI. */
#define YEV_REQUIRE_TEST_DISPLAY()                                                                       \
    do                                                                                                   \
    {                                                                                                    \
        if (! ::yev::test::hasTestDisplay())                                                             \
        {                                                                                                \
            if (::yev::test::isContinuousIntegration())                                                  \
                FAIL() << "window tests need scripts/with-display.sh in CI";                             \
            GTEST_SKIP() << "window test skipped: run it under scripts/with-display.sh (private display)"; \
        }                                                                                                \
    } while (false)

/** Holds the display for this process's window tests, as a WindowHost does,
    for a window that a test puts on the screen itself. */
class ScopedDisplayLock
{
public:
    ScopedDisplayLock();
    ~ScopedDisplayLock();

private:
    struct Holder;
    std::unique_ptr<Holder> holder;
};

class WindowHost
{
public:
    enum class Frame
    {
        none,    // a bare window: the content is the desktop component
        titleBar // a juce::DocumentWindow with JUCE's own title bar around the content
    };

    /** Shows the content (not owned) at topLeft on the screen and waits,
        boundedly, until the window is showing and has the keyboard focus. */
    explicit WindowHost (juce::Component& content, Frame frame = Frame::none, juce::Point<int> topLeft = { 40, 40 });

    /** Takes the window off the screen; the content is left to its owner. */
    ~WindowHost();

    /** Showing and holding the display's keyboard focus. */
    bool isReady() const;

    juce::ComponentPeer& getPeer() const;

    /** The component on the desktop: the content, or the document window. */
    juce::Component& getWindow() const noexcept;

    //==============================================================================
    /** Hover: moves the mouse, no button held. */
    void moveTo (juce::Component& target);
    void moveTo (juce::Component& target, juce::Point<float> position);
    /** Hover with keyboard modifiers held during this move only. */
    void moveTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys);

    /** Moves the mouse off the window (mouse exit for everything in it). */
    void moveOutside();

    /** Presses a button; `keys` are the keyboard modifiers held from now
        until the release (shift, ctrl, alt, command). */
    void mouseDown (juce::Component& target, juce::Point<float> position,
                    juce::ModifierKeys keys = {},
                    juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    void mouseDrag (juce::Component& target, juce::Point<float> position);
    void mouseUp (juce::Component& target, juce::Point<float> position);

    /** Move, press, release at one place. */
    void click (juce::Component& target, juce::ModifierKeys keys = {});
    void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {},
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    void rightClick (juce::Component& target, juce::Point<float> position);

    /** Two clicks close enough in time and place to count as a double click. */
    void doubleClick (juce::Component& target);
    void doubleClick (juce::Component& target, juce::Point<float> position,
                      juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);

    /** Press, drag through the points in steps, release. */
    void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to,
               juce::ModifierKeys keys = {}, int steps = 8);

    /** Mouse wheel over the point (deltas as JUCE's: 1.0 is a large step). */
    void wheel (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX = 0.0f);

    //==============================================================================
    /** A key press to whatever has the keyboard focus; true when used. */
    bool pressKey (const juce::KeyPress& key);

    /** Types the text character by character. */
    void type (const juce::String& text);

    /** The point's position in the peer's coordinates. */
    juce::Point<float> toPeer (juce::Component& target, juce::Point<float> position) const;

    static juce::Point<float> centreOf (const juce::Component& c);

private:
    friend class ScopedDisplayLock;
    class DisplayLock;
    class TitledWindow;

    juce::Component& content;
    std::unique_ptr<DisplayLock> lock;
    std::unique_ptr<TitledWindow> titledWindow;
    juce::Point<int> previousContentPosition;
    juce::ModifierKeys buttonsHeld, keysHeld;
    juce::int64 clock = 0;
    bool nextPressIsSecondClick = false;

    /** A point in a window on the desktop (the peer's component). */
    struct PeerPoint
    {
        juce::Component::SafePointer<juce::Component> window;
        juce::Point<float> position;
    };

    juce::Component::SafePointer<juce::Component> lastWindow;
    juce::Array<void*> passedThrough; // native windows the real pointer passes through

    PeerPoint locate (juce::Component& target, juce::Point<float> position) const;
    juce::ComponentPeer& peerOf (const PeerPoint& point);
    juce::int64 advanceClock (int milliseconds);
    void send (const PeerPoint& point, int millisecondsSinceLastEvent);
    void release (const PeerPoint& point);

    JUCE_DECLARE_NON_COPYABLE (WindowHost)
};
} // namespace yev::test
