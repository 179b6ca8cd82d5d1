#pragma once

/*  Two X requests of the window host, kept apart from the JUCE code: Xlib's
    macros clash with JUCE's names.

    Lets the X server's pointer pass through a window: its input shape is
    made empty, so pointer events of the real (test display's) pointer go to
    whatever lies below and never reach the window's own event queue, while
    keyboard focus and key events still do. The window host uses it so that
    only the events a test sends reach a test window. */
namespace yev::test
{
/** `window` is the X window id (ComponentPeer::getNativeHandle). False
    when there is no X display or no shape extension. */
bool letPointerPassThrough (unsigned long window);

/** Takes the keyboard focus away from every window of the display (to the
    pointer root), so a window can be given it again. False without an X
    display. */
bool releaseKeyboardFocus();
} // namespace yev::test
