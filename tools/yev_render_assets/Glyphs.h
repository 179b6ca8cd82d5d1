#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace render
{
/** The drawn symbols of the icons and knob faces, each fitted into a box and
    returned as filled outlines (strokes already turned into shapes, one
    path per stroke so overlapping strokes never cancel each other). Line
    work uses the given stroke width with round caps and joins, so every
    symbol of a size shares one pen. Throws for an unknown name. */
std::vector<juce::Path> drawGlyph (const juce::String& name, juce::Rectangle<float> box, float stroke);

/** Text as glyph outlines, centred in the box on one line, shrunk to fit. */
juce::Path textOutline (const juce::Font& font, const juce::String& text, juce::Rectangle<float> box);
} // namespace render
