#include "editor/OscilloscopeVisualiser.h"

#include <algorithm>

Oscilloscope::Visualiser::Visualiser (Oscilloscope* sourceToShow)
    : source (sourceToShow)
{
    setOpaque (true);
    resized();
    startTimer (frameIntervalMs);
}

Oscilloscope::Visualiser::~Visualiser()
{
    stopTimer();
}

float Oscilloscope::Visualiser::rowFor (float value, int height, float traceScale, bool isBipolar) noexcept
{
    const auto e = (float) height - 8.0f;
    const auto f = e / 2.0f;
    const auto v = juce::jlimit (-1.0f, 1.0f, value);

    if (isBipolar)
        return e - (traceScale * f * v + f) + 4.0f; // 1 at row 4, -1 at row height - 4

    return traceScale * e * v + 4.0f;
}

void Oscilloscope::Visualiser::resized()
{
    const auto width = std::max (1, getWidth());
    const auto height = std::max (1, getHeight());

    juce::Image picture (juce::Image::ARGB, width, height, true);

    {
        juce::Graphics g (picture);
        g.fillAll (backgroundColour);

        // The old picture, stretched to the new size.
        if (image.isValid())
            g.drawImage (image, 0, 0, width, height, 0, 0, image.getWidth(), image.getHeight());
    }

    image = picture;

    clipPath.clear();
    clipPath.addRoundedRectangle (2.0f, 0.0f, (float) std::max (0, getWidth() - 4), (float) std::max (0, getHeight() - 4), 4.0f);

    maxBuffer.assign ((size_t) width, 0.0f);
    minBuffer.assign ((size_t) width, 0.0f);
}

void Oscilloscope::Visualiser::clearPicture()
{
    juce::Graphics g (image);
    g.fillAll (backgroundColour);
    repaint();
}

void Oscilloscope::Visualiser::updateFrame()
{
    if (source == nullptr)
        return;

    const auto width = image.getWidth();
    const auto height = image.getHeight();

    // The ring keeps its write index masked, so the distance is counted
    // around the ring.
    const auto writeIndex = source->getWriteIndex();
    const auto newPairs = (writeIndex - lastRead) & Oscilloscope::indexMask;
    const auto k = std::min (width, newPairs);

    if (k > 0 && k < width)
        image.moveImageSection (0, 0, k, 0, width - k, height);

    juce::Graphics g (image);
    g.setColour (backgroundColour);
    g.fillRect (width - k, 0, k, height);

    // The newest pairs, the newest at the right edge. A picture wider than
    // the ring shows the whole ring.
    const auto n = std::min (width, Oscilloscope::ringSize);
    source->readSamples (maxBuffer.data(), minBuffer.data(), n);

    juce::Path upper, lower;
    const auto x0 = (float) (width - n);

    for (int i = 0; i < n; ++i)
    {
        const auto x = x0 + (float) i;
        const auto yMax = rowFor (maxBuffer[(size_t) i], height, scale, bipolar);
        const auto yMin = rowFor (minBuffer[(size_t) i], height, scale, bipolar);

        if (i == 0)
        {
            upper.startNewSubPath (x, yMax);
            lower.startNewSubPath (x, yMin);
        }
        else
        {
            upper.lineTo (x, yMax);
            lower.lineTo (x, yMin);
        }
    }

    if (! g.getClipBounds().isEmpty())
    {
        const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        g.setColour (traceColour);
        g.strokePath (upper, stroke);
        g.strokePath (lower, stroke);
    }

    lastRead = writeIndex;
    repaint();
}

void Oscilloscope::Visualiser::paint (juce::Graphics& g)
{
    g.reduceClipRegion (clipPath);

    if (! g.getClipBounds().isEmpty())
        g.drawImageAt (image, 0, 0);
}
