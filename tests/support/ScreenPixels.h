#pragma once

#include <juce_graphics/juce_graphics.h>

/*  What the display really shows: the pixels of an area of the screen as the
    X server holds them (windows of every program, stacked), read through a
    connection of our own. Component snapshots show what a component would
    paint; this shows what is left on the screen, such as a piece of a closed
    menu that nothing painted over. */
namespace yev::test
{
/** The screen's pixels in the area (screen coordinates, one pixel per unit
    as on the private display); an invalid image when they cannot be read. */
juce::Image readScreenPixels (juce::Rectangle<int> screenArea);
} // namespace yev::test
