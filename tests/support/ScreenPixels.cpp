/*
 * Grabs a rectangle of the X root window and converts it pixel by pixel into a JUCE RGB image.
 */
#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace yev::test
{
juce::Image readScreenPixels (juce::Rectangle<int> screenArea)
{
    // Opened on the first call and kept; a failed open is kept too, so later calls return early.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr || screenArea.isEmpty())
        return {};

    XSync (display, False);
    const auto root = DefaultRootWindow (display);
    auto* image = XGetImage (display, root, screenArea.getX(), screenArea.getY(), (unsigned int) screenArea.getWidth(),
                             (unsigned int) screenArea.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image pixels (juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), false);

    for (int y = 0; y < screenArea.getHeight(); ++y)
        for (int x = 0; x < screenArea.getWidth(); ++x)
        {
            // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0x1F2021 gives (31, 32,
            // 33).
            const auto p = XGetPixel (image, x, y);
            pixels.setPixelAt (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xFF), (juce::uint8) ((p >> 8) & 0xFF),
                                                   (juce::uint8) (p & 0xFF)));
        }

    XDestroyImage (image);
    return pixels;
}
} // namespace yev::test
