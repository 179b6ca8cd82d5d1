#include <gtest/gtest.h>

#include <dlfcn.h>

#include <X11/Xlib.h>

#include "support/WindowHost.h"
#include "support/XErrors.h"

// A request on a window that does not exist is answered with an X error;
// the test process must carry on after it.
TEST (XErrors, ARequestOnAMissingWindowDoesNotEndTheProcess)
{
    YEV_REQUIRE_TEST_DISPLAY();
    yev::test::tolerateXErrors();

    auto* library = dlopen ("libX11.so.6", RTLD_LAZY);
    ASSERT_NE (library, nullptr);

    const auto openDisplay = reinterpret_cast<Display* (*) (const char*)> (dlsym (library, "XOpenDisplay"));
    const auto destroyWindow = reinterpret_cast<int (*) (Display*, Window)> (dlsym (library, "XDestroyWindow"));
    const auto sync = reinterpret_cast<int (*) (Display*, Bool)> (dlsym (library, "XSync"));
    const auto closeDisplay = reinterpret_cast<int (*) (Display*)> (dlsym (library, "XCloseDisplay"));
    ASSERT_TRUE (openDisplay != nullptr && destroyWindow != nullptr && sync != nullptr && closeDisplay != nullptr);

    auto* display = openDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    destroyWindow (display, (Window) 0x7ffffff0);
    sync (display, False); // the error arrives here

    closeDisplay (display);
    dlclose (library);
    SUCCEED() << "still running";
}
