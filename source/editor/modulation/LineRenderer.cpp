/*
 * Turns a table of samples into an outline and a filled shape, both kept ready for paint. The
 * samples are copied and kept, so a new size or polarity can rebuild the paths through updatePath
 * without being handed the table again. Colours and the clip area leave the paths alone and only
 * ask for a repaint.
 */
#include "editor/modulation/LineRenderer.h"

#include "editor/ThemeColours.h"

namespace
{
constexpr float strokeThickness = 4.0f;
constexpr float clipCornerSize = 8.0f;
constexpr juce::uint8 fillAlpha = 0x33;

const juce::PathStrokeType lineStroke { strokeThickness, juce::PathStrokeType::mitered,
                                        juce::PathStrokeType::butt };
} // namespace

LineRenderer::LineRenderer()
{
    // The painted result is cached as an image, so a changed colour or path shows only after a
    // repaint.
    setBufferedToImage (true);
}

void LineRenderer::setTable (const float* samples, int numSamples)
{
    if (samples == nullptr || numSamples <= 0)
    {
        clearTable();
        return;
    }

    table.assign (samples, samples + numSamples);
    updatePath();
}

void LineRenderer::clearTable()
{
    table.clear();
    updatePath();
}

void LineRenderer::setBipolar (bool shouldBeBipolar)
{
    bipolar = shouldBeBipolar;
    updatePath();
    repaint();
}

void LineRenderer::setOutlineOnly()
{
    outlineOnly = true;
    updatePath();
    repaint();
}

void LineRenderer::setClipBounds (juce::Rectangle<int> area)
{
    clipBounds = area;
    repaint();
}

void LineRenderer::updatePath()
{
    outlinePath.clear();
    fillPath.clear();

    if (! table.empty())
    {
        const auto w = bounds.getWidth();
        const auto h = bounds.getHeight();
        const auto n = (int) table.size();

        // Sample i sits at i / n of the width: the last one lands just short
        // of the right edge, where the line would start its next period.
        outlinePath.startNewSubPath (0.0f, (1.0f - table[0]) * h);

        // Four samples over 100 pixels sit at 0, 25, 50 and 75. Values grow upwards: 1 is the top
        // edge and 0 the bottom.
        for (int i = 1; i < n; ++i)
            outlinePath.lineTo ((float) i / (float) n * w, (1.0f - table[(size_t) i]) * h);

        outlinePath = outlinePath.createPathWithRoundedCorners (1.0f);

        fillPath = outlinePath;
        // The fill runs from the last sample to this level at the right edge, back along it and up
        // to the first sample. At a height of 200 it lies at y 100 for a bipolar line, otherwise
        // at 200.
        const auto baseline = bipolar ? bounds.getCentreY() : bounds.getBottom();
        fillPath.lineTo (bounds.getRight(), baseline);
        fillPath.lineTo (bounds.getX(), baseline);
        fillPath.closeSubPath();
    }

    sendChangeMessage();
    repaint();
}

void LineRenderer::paint (juce::Graphics& g)
{
    if (fillPath.isEmpty())
        return;

    if (outlineOnly)
    {
        g.setColour (highlightColour);
        g.strokePath (outlinePath, lineStroke);
        return;
    }

    if (clipBounds.getWidth() > 0 && clipBounds.getHeight() > 0)
    {
        // Brings the clip area from the parent's coordinates into local ones. A renderer at x 10,
        // 100 wide, with a clip area from 0 to 60 may draw from 0 to 50.
        const auto area = getBoundsInParent().getIntersection (clipBounds) - getPosition();
        juce::Path clip;
        clip.addRoundedRectangle (area.toFloat(), clipCornerSize);
        g.reduceClipRegion (clip);
    }

    g.setColour (fillColour);
    g.fillPath (fillPath);
    g.setColour (lineColour);
    g.strokePath (outlinePath, lineStroke);
}

void LineRenderer::resized()
{
    // Set before updatePath, which scales the samples by it.
    bounds = getLocalBounds().toFloat();
    updatePath();
}

void LineRenderer::themeChanged (int theme)
{
    lineColour = ThemeColours::text[theme];
    highlightColour = ThemeColours::orangeAccent[theme];
    fillColour = lineColour.withAlpha (fillAlpha);
    repaint();
}
