#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace render
{
/** One filled shape of an icon. */
struct Layer
{
    juce::Path path;
    juce::Colour colour;
};

using Layers = std::vector<Layer>;

/** An SVG document of filled paths only, so JUCE's parser and replaceColour
    see exactly what we drew: width, height and view box equal the icon's
    size, path data in absolute M L Q C Z commands, a solid fill per path and
    the path's own fill rule. Numbers have a fixed number of decimals, so the
    same drawing always gives the same bytes. */
juce::String writeSvg (int width, int height, const Layers& layers);

/** The path as SVG path data. */
juce::String svgPathData (const juce::Path& path);

/** Draws the layers straight into an image (for the contact sheets' reference). */
void paintLayers (juce::Graphics& g, const Layers& layers);
} // namespace render
