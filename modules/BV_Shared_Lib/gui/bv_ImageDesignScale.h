#pragma once

#include <juce_graphics/juce_graphics.h>

/*  Images made smaller than the drawing that shows them.

    A drawing laid out in design units and shown through a scaling transform
    can take an image with fewer pixels than design units (half size for an
    editor shown at half scale or less): the image carries how many design
    units one of its pixels covers, its design scale, and these helpers size
    and draw it in design units, so callers lay out the same either way. An
    image without the mark has a design scale of 1. The mark lives with the
    pixel data, so every copy of the image (and the image cache's) has it;
    a clipped part does not, so parts are taken here. Message thread only.
*/
namespace brenvo::gui
{
/** Design units per pixel of the image: 1 unless it was marked. */
float getDesignScale (const juce::Image& image);

/** Marks the image's pixel data with its design scale (a null image stays unmarked). */
void setDesignScale (juce::Image& image, float designScale);

/** The image's size in design units. */
juce::Rectangle<int> getDesignBounds (const juce::Image& image);

/** Draws the part of the image given in design units, at its design size,
    with its top-left corner at (x, y). */
void drawImagePart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> designPart, int x, int y);
} // namespace brenvo::gui
