#include "PointerPassThrough.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace yev::test
{
namespace
{
/** A connection of our own: the input shape and the focus are the server's,
    not the client's that sets them. Kept for the life of the process. */
Display* ownDisplay()
{
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}
} // namespace

bool letPointerPassThrough (unsigned long window)
{
    auto* const display = ownDisplay();
    int eventBase = 0, errorBase = 0;

    if (display == nullptr || window == 0 || ! XShapeQueryExtension (display, &eventBase, &errorBase))
        return false;

    XShapeCombineRectangles (display, (Window) window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XSync (display, False);
    return true;
}

bool releaseKeyboardFocus()
{
    auto* const display = ownDisplay();

    if (display == nullptr)
        return false;

    XSetInputFocus (display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync (display, False);
    return true;
}
} // namespace yev::test
