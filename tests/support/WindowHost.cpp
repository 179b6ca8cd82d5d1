#include "WindowHost.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PointerPassThrough.h"
#include "Waiting.h"

namespace yev::test
{
namespace
{
    juce::String environment (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? juce::String (value) : juce::String();
    }

    /** Moves the display's real pointer into the bottom-right corner of the
        screen, where no test window lies. */
    void parkRealPointer()
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

        if (! area.isEmpty())
            juce::Desktop::setMousePosition (area.getBottomRight() - juce::Point<int> (1, 1));
    }
} // namespace

bool hasTestDisplay()
{
    const auto marker = environment ("YEV_TEST_DISPLAY");
    return marker.isNotEmpty() && marker == environment ("DISPLAY")
           && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

bool isContinuousIntegration()
{
    return environment ("CI") == "true";
}

//==============================================================================
/** One test process at a time owns the windows of a display. flock locks
    belong to an open file, so the process holds one for all its hosts. */
class WindowHost::DisplayLock
{
public:
    DisplayLock()
    {
        if (users++ > 0)
            return;

        const auto name = environment ("DISPLAY").retainCharacters ("0123456789.");
        const auto path = "/tmp/yev-window-tests-" + name + ".lock";
        descriptor = ::open (path.toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);

        if (descriptor < 0)
        {
            ADD_FAILURE() << "cannot open the window-test lock " << path;
            return;
        }

        // Another test process may be in the middle of its window tests.
        const auto end = juce::Time::getMillisecondCounter() + 600000u;

        while (::flock (descriptor, LOCK_EX | LOCK_NB) != 0)
        {
            if (juce::Time::getMillisecondCounter() > end)
            {
                ADD_FAILURE() << "another test process held the display for ten minutes";
                return;
            }

            juce::Thread::sleep (20);
        }
    }

    ~DisplayLock()
    {
        if (--users > 0 || descriptor < 0)
            return;

        ::flock (descriptor, LOCK_UN);
        ::close (descriptor);
        descriptor = -1;
    }

private:
    static inline int users = 0;
    static inline int descriptor = -1;
};

//==============================================================================
struct ScopedDisplayLock::Holder
{
    WindowHost::DisplayLock lock;
};

ScopedDisplayLock::ScopedDisplayLock() : holder (std::make_unique<Holder>()) {}

ScopedDisplayLock::~ScopedDisplayLock() = default;

//==============================================================================
class WindowHost::TitledWindow : public juce::DocumentWindow
{
public:
    explicit TitledWindow (juce::Component& content)
        : juce::DocumentWindow ("YEV test window", juce::Colours::black, juce::DocumentWindow::closeButton, false)
    {
        setUsingNativeTitleBar (false);
        setResizable (false, false);
        setContentNonOwned (&content, true);
    }

    ~TitledWindow() override { clearContentComponent(); }

    void closeButtonPressed() override {}
};

//==============================================================================
WindowHost::WindowHost (juce::Component& contentToShow, Frame frame, juce::Point<int> topLeft)
    : content (contentToShow),
      lock (std::make_unique<DisplayLock>()),
      previousContentPosition (contentToShow.getPosition())
{
    parkRealPointer();
    clock = juce::Time::currentTimeMillis();

    if (frame == Frame::titleBar)
    {
        titledWindow = std::make_unique<TitledWindow> (content);
        titledWindow->setTopLeftPosition (topLeft);
        titledWindow->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasTitleBar);
    }
    else
    {
        content.setTopLeftPosition (topLeft);
        content.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    }

    auto& window = getWindow();
    window.setVisible (true);

    // Only the events this host sends reach the window, never the real
    // pointer's, even while the pointer is moved over it.
    if (window.getPeer() != nullptr)
        peerOf ({ &window, {} });

    window.toFront (true);

    // The window manager maps the window and hands it the focus in its own
    // time; keyboard focus inside JUCE needs both.
    const auto takeFocus = [&]
    {
        runMessagesUntil ([&]
                          {
                              if (auto* peer = window.getPeer(); peer != nullptr && ! peer->isFocused())
                                  peer->grabFocus();
                              return isReady();
                          },
                          5000);
    };

    takeFocus();

    // JUCE keeps its own note of being the active application (tooltips
    // show only then). A focus-out handled while the window manager moved
    // the focus around can leave it off although the window has the focus:
    // taking the focus away and giving it back sets it again.
    if (isReady() && ! juce::Process::isForegroundProcess() && releaseKeyboardFocus())
        runMessagesUntil ([&]
                          {
                              if (! getPeer().isFocused())
                                  getPeer().grabFocus();
                              return isReady() && juce::Process::isForegroundProcess();
                          },
                          5000);

    // The mouse starts outside: JUCE would otherwise replay the last
    // position of an earlier window into this one.
    moveOutside();
    flushMessages (10);

    // Other test programs share the display and its window manager: a
    // window of theirs closing or opening meanwhile can move the focus away.
    if (! isReady())
        takeFocus();
}

WindowHost::~WindowHost()
{
    buttonsHeld = keysHeld = {};

    if (getWindow().getPeer() != nullptr)
        moveOutside();

    juce::ModifierKeys::currentModifiers = {};

    if (titledWindow != nullptr)
    {
        titledWindow->removeFromDesktop();
        titledWindow.reset();
    }
    else
    {
        content.removeFromDesktop();
        content.setTopLeftPosition (previousContentPosition);
    }
}

bool WindowHost::isReady() const
{
    auto& window = getWindow();
    auto* peer = window.getPeer();
    return peer != nullptr && window.isShowing() && peer->isFocused();
}

juce::ComponentPeer& WindowHost::getPeer() const
{
    auto* peer = getWindow().getPeer();
    jassert (peer != nullptr);
    return *peer;
}

juce::Component& WindowHost::getWindow() const noexcept
{
    if (titledWindow != nullptr)
        return *titledWindow;

    return content;
}

juce::Point<float> WindowHost::centreOf (const juce::Component& c)
{
    return c.getLocalBounds().toFloat().getCentre();
}

juce::Point<float> WindowHost::toPeer (juce::Component& target, juce::Point<float> position) const
{
    return getWindow().getLocalPoint (&target, position);
}

WindowHost::PeerPoint WindowHost::locate (juce::Component& target, juce::Point<float> position) const
{
    // A target in another window (a popup menu, a callout) is reached
    // through that window's own peer.
    if (auto* peer = target.getPeer(); peer != nullptr && &peer->getComponent() != &getWindow())
        return { &peer->getComponent(), peer->getComponent().getLocalPoint (&target, position) };

    return { &getWindow(), toPeer (target, position) };
}

//==============================================================================
juce::int64 WindowHost::advanceClock (int milliseconds)
{
    clock = juce::jmax (clock + milliseconds, juce::Time::currentTimeMillis());
    return clock;
}

juce::ComponentPeer& WindowHost::peerOf (const PeerPoint& point)
{
    auto* peer = point.window != nullptr ? point.window->getPeer() : nullptr;

    if (peer == nullptr)
        return getPeer();

    // Every window the events go to lets the real pointer through.
    if (! passedThrough.contains (peer->getNativeHandle()))
        if (letPointerPassThrough ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle()))
            passedThrough.add (peer->getNativeHandle());

    return *peer;
}

void WindowHost::send (const PeerPoint& point, int millisecondsSinceLastEvent)
{
    auto& peer = peerOf (point);
    lastWindow = &peer.getComponent();

    // JUCE asks the real pointer where it is (isMouseOver, for one): it is
    // taken along with the events.
    if (passedThrough.contains (peer.getNativeHandle())
        && peer.getComponent().getLocalBounds().toFloat().contains (point.position))
        juce::Desktop::setMousePosition (peer.localToGlobal (point.position).roundToInt());
    else
        parkRealPointer();

    const auto mods = keysHeld.withFlags (buttonsHeld.getRawFlags());
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, point.position, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           advanceClock (millisecondsSinceLastEvent));
}

void WindowHost::moveTo (juce::Component& target)
{
    moveTo (target, centreOf (target));
}

void WindowHost::moveTo (juce::Component& target, juce::Point<float> position)
{
    send (locate (target, position), 20);
}

void WindowHost::moveTo (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys)
{
    const auto previousKeys = keysHeld;
    keysHeld = keys.withoutMouseButtons();
    send (locate (target, position), 20);
    keysHeld = previousKeys;
    juce::ModifierKeys::currentModifiers = keysHeld.withFlags (buttonsHeld.getRawFlags());
}

void WindowHost::moveOutside()
{
    send ({ lastWindow != nullptr ? lastWindow.getComponent() : &getWindow(), { -5000.0f, -5000.0f } }, 20);
}

void WindowHost::mouseDown (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys,
                            juce::ModifierKeys button)
{
    const auto point = locate (target, position);
    keysHeld = keys.withoutMouseButtons();

    // Arrive first, as a real pointer does, so enter and hover run.
    send (point, 20);

    buttonsHeld = button.withOnlyMouseButtons();
    send (point, nextPressIsSecondClick ? 80 : 600);
    nextPressIsSecondClick = false;
}

void WindowHost::mouseDrag (juce::Component& target, juce::Point<float> position)
{
    send (locate (target, position), 20);
}

void WindowHost::mouseUp (juce::Component& target, juce::Point<float> position)
{
    release (locate (target, position));
}

void WindowHost::release (const PeerPoint& point)
{
    send (point, 10);
    buttonsHeld = {};
    send (point, 10);
    keysHeld = {};
    juce::ModifierKeys::currentModifiers = {};
}

void WindowHost::click (juce::Component& target, juce::ModifierKeys keys)
{
    click (target, centreOf (target), keys);
}

void WindowHost::click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys,
                        juce::ModifierKeys button)
{
    // The target may be deleted by its own press: release where it was.
    const auto point = locate (target, position);
    mouseDown (target, position, keys, button);
    release (point);
}

void WindowHost::rightClick (juce::Component& target, juce::Point<float> position)
{
    click (target, position, {}, juce::ModifierKeys::rightButtonModifier);
}

void WindowHost::doubleClick (juce::Component& target)
{
    doubleClick (target, centreOf (target));
}

void WindowHost::doubleClick (juce::Component& target, juce::Point<float> position, juce::ModifierKeys button)
{
    click (target, position, {}, button);
    nextPressIsSecondClick = true;
    click (target, position, {}, button);
}

void WindowHost::drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys,
                       int steps)
{
    mouseDown (target, from, keys);

    for (int i = 1; i <= juce::jmax (1, steps); ++i)
        mouseDrag (target, from + (to - from) * ((float) i / (float) juce::jmax (1, steps)));

    mouseUp (target, to);
}

void WindowHost::wheel (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX)
{
    const auto point = locate (target, position);
    send (point, 20);

    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    peerOf (point).handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, point.position, advanceClock (20),
                                     details);
}

//==============================================================================
bool WindowHost::pressKey (const juce::KeyPress& key)
{
    juce::ModifierKeys::currentModifiers = key.getModifiers();
    const auto used = getPeer().handleKeyPress (key);
    juce::ModifierKeys::currentModifiers = {};
    return used;
}

void WindowHost::type (const juce::String& text)
{
    for (auto character : text)
        pressKey (juce::KeyPress ((int) character, {}, character));
}
} // namespace yev::test
