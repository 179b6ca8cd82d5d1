/*
 * Replaces Xlib's fatal error handler with one that prints the error and returns, looking the
 * setter up at run time.
 */
#include "XErrors.h"

#include <dlfcn.h>

#include <cstdio>

#include <X11/Xlib.h>

namespace yev::test
{
namespace
{
    int reportAndContinue (Display*, XErrorEvent* event)
    {
        std::fprintf (stderr, "X error %d ignored (request %d.%d, resource 0x%lx)\n", (int) event->error_code,
                      (int) event->request_code, (int) event->minor_code, (unsigned long) event->resourceid);
        // Xlib ignores this value; returning at all keeps the process running.
        return 0;
    }
} // namespace

void tolerateXErrors()
{
    // The library JUCE loads at run time; the handler is process-wide.
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY);

    // Without the library there is no handler to replace.
    if (library == nullptr)
        return;

    using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

    if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (library, "XSetErrorHandler")))
        setErrorHandler (reportAndContinue);
}
} // namespace yev::test
