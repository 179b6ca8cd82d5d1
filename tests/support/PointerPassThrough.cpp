#include "PointerPassThrough.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace yev::test
{
bool letPointerPassThrough (unsigned long window)
{
    // A connection of our own: the input shape is a property of the window,
    // not of the client that sets it. Kept for the life of the process.
    static Display* const display = XOpenDisplay (nullptr);

    int eventBase = 0, errorBase = 0;

    if (display == nullptr || window == 0 || ! XShapeQueryExtension (display, &eventBase, &errorBase))
        return false;

    XShapeCombineRectangles (display, (Window) window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XSync (display, False);
    return true;
}
} // namespace yev::test
