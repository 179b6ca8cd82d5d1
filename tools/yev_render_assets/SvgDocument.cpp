/*
 * Turns a list of coloured paths into SVG text, or fills the same list into a graphics context.
 * For the text, each non-empty layer becomes one path element, its segments written as commands
 * whose coordinates are rounded to two decimals. Both routes go through the layers in list order,
 * so later ones cover earlier ones.
 */
#include "SvgDocument.h"

namespace render
{
namespace
{
juce::String number (float value)
{
    // Rounds to hundredths first: 3.14159 becomes 314, then 3.14.
    auto text = juce::String (juce::roundToInt (value * 100.0f) / 100.0, 2);

    // Zeros go before the point, in two trims: 10.00 becomes "10." and then "10", whereas trimming
    // both characters together would leave "1".
    if (text.contains ("."))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text == "-0" ? juce::String ("0") : text;
}

juce::String point (float x, float y)
{
    return number (x) + " " + number (y);
}

/** Solid fills only: a translucent colour is written as its opaque self
    (the style gives opaque colours for everything drawn into icons). */
juce::String fillOf (juce::Colour colour)
{
    return "#" + colour.toDisplayString (false).toLowerCase();
}
} // namespace

juce::String svgPathData (const juce::Path& path)
{
    juce::String data;
    juce::Path::Iterator it (path);

    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath: data << "M" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::lineTo: data << "L" << point (it.x1, it.y1); break;
            case juce::Path::Iterator::quadraticTo: data << "Q" << point (it.x1, it.y1) << " " << point (it.x2, it.y2); break;
            case juce::Path::Iterator::cubicTo:
                data << "C" << point (it.x1, it.y1) << " " << point (it.x2, it.y2) << " " << point (it.x3, it.y3);
                break;
            case juce::Path::Iterator::closePath: data << "Z"; break;
            default: break;
        }
    }

    return data;
}

juce::String writeSvg (int width, int height, const Layers& layers)
{
    juce::String svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\">\n";

    for (const auto& layer : layers)
    {
        if (layer.path.isEmpty())
            continue;

        // The fill rule must follow the path, or overlapping subpaths could fill holes that
        // paintLayers leaves open.
        svg << "  <path fill=\"" << fillOf (layer.colour) << "\" fill-rule=\""
            << (layer.path.isUsingNonZeroWinding() ? "nonzero" : "evenodd") << "\" d=\"" << svgPathData (layer.path) << "\"/>\n";
    }

    svg << "</svg>\n";
    return svg;
}

void paintLayers (juce::Graphics& g, const Layers& layers)
{
    for (const auto& layer : layers)
    {
        // Alpha is kept here but dropped by fillOf, so both outputs match only for opaque colours.
        g.setColour (layer.colour);
        g.fillPath (layer.path);
    }
}
} // namespace render
