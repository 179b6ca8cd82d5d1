#pragma once

#include <initializer_list>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenvo::gui
{
/** The ground of the editor's header and footer strips: a flat fill, then a
    vertical gradient from 5 px below the top to 5 px above the bottom that
    fills the strip 1 px in from the sides and 4 px in from top and bottom.
    Stops are (position 0..1, colour). */
void paintStripBackground (juce::Graphics& g, int width, int height, juce::Colour ground,
                           std::initializer_list<std::pair<double, juce::Colour>> stops);
} // namespace brenvo::gui
