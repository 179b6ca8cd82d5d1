/*
 * Draws the maximum and minimum traces of a ring of pairs into an off-screen picture. Each tick
 * runs updateFrame, which reads the newest pairs into maxBuffer and minBuffer, decides whether the
 * frame is still, scrolls if it is not, and lets strokeTraces draw from those buffers. resized
 * makes picture and buffers the same width, which updateFrame relies on. Changes from outside the
 * ring must call unsettle, or a settled picture ignores them.
 */
#include "editor/OscilloscopeVisualiser.h"

#include <algorithm>
#include <cstring>

namespace
{
/** Whether two images of one size and format hold the same pixels. */
bool haveSamePixels (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Only the pixel bytes of each row are compared, since rows may be padded up to the line
    // stride.
    const auto rowBytes = (size_t) (da.width * da.pixelStride);

    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
            return false;

    return true;
}
} // namespace

Oscilloscope::Visualiser::Visualiser (Oscilloscope* sourceToShow)
    : source (sourceToShow)
{
    setOpaque (true);
    // Makes the picture and buffers before the first tick needs them; without a size yet, the
    // picture is 1 x 1.
    resized();
    sharedTick->add (*this);
}

Oscilloscope::Visualiser::~Visualiser()
{
    sharedTick->remove (*this);
}

bool Oscilloscope::Visualiser::tick()
{
    updateFrame();
    return ! settled;
}

float Oscilloscope::Visualiser::rowFor (float value, int height, float traceScale, bool isBipolar) noexcept
{
    // Four rows stay free at each end. With height 108 and scale 0.5, e is 100 and f is 50: a
    // bipolar 1 lands at 100 - 75 + 4 = row 29, and 0 stays at row 54 whatever the scale.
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
    unsettle();
}

void Oscilloscope::Visualiser::clearPicture()
{
    juce::Graphics g (image);
    g.fillAll (backgroundColour);
    unsettle();
    repaint();
}

bool Oscilloscope::Visualiser::pairsAreFlat (int n) const noexcept
{
    if (n <= 0)
        return false;

    const auto newestMax = maxBuffer[(size_t) n - 1], newestMin = minBuffer[(size_t) n - 1];

    for (size_t i = 0; i < (size_t) n; ++i)
        if (! (maxBuffer[i] == newestMax && minBuffer[i] == newestMin))
            return false;

    return true;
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
    // Moves on in still frames too, so pairs passed over then are not scrolled in later.
    lastRead = writeIndex;

    // The newest pairs, the newest at the right edge. A picture wider than
    // the ring shows the whole ring.
    const auto n = std::min (width, Oscilloscope::ringSize);
    source->readSamples (maxBuffer.data(), minBuffer.data(), n);

    const auto flat = pairsAreFlat (n);
    // Must be worked out before lastFrameFlat, flatMax and flatMin are overwritten below, as they
    // still describe the previous frame.
    const auto sameFlatLine = flat && lastFrameFlat
                              && maxBuffer[(size_t) n - 1] == flatMax && minBuffer[(size_t) n - 1] == flatMin;
    lastFrameFlat = flat;

    if (flat)
    {
        flatMax = maxBuffer[(size_t) n - 1];
        flatMin = minBuffer[(size_t) n - 1];
    }

    const auto still = newPairs == 0 || sameFlatLine;

    if (still)
    {
        if (settled)
            return;

        // The traces once more in place; a stroke that changes nothing
        // means the picture has settled.
        const auto before = image.createCopy();
        // The copy above has to be deep: a plain Image copy shares its pixels and would always
        // compare equal.
        strokeTraces (n);
        settled = haveSamePixels (before, image);

        if (! settled)
            repaint();

        return;
    }

    settled = false;
    // With width 300 and 12 new pairs, columns 12 to 299 move to column 0 and columns 288 to 299
    // are refilled. Once k reaches the width, nothing old remains to move.
    const auto k = std::min (width, newPairs);

    if (k < width)
        image.moveImageSection (0, 0, k, 0, width - k, height);

    {
        juce::Graphics g (image);
        g.setColour (backgroundColour);
        g.fillRect (width - k, 0, k, height);
    }

    strokeTraces (n);
    repaint();
}

void Oscilloscope::Visualiser::strokeTraces (int n)
{
    const auto width = image.getWidth();
    const auto height = image.getHeight();

    juce::Path upper, lower;
    // Above 0 only when the picture is wider than the ring; the traces still end at the last
    // column.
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

    juce::Graphics g (image);

    if (! g.getClipBounds().isEmpty())
    {
        const juce::PathStrokeType stroke (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
        g.setColour (traceColour);
        // The two lines are stroked separately, so a translucent trace colour is laid down twice
        // where they overlap.
        g.strokePath (upper, stroke);
        g.strokePath (lower, stroke);
    }
}

void Oscilloscope::Visualiser::paint (juce::Graphics& g)
{
    g.reduceClipRegion (clipPath);

    if (! g.getClipBounds().isEmpty())
        g.drawImageAt (image, 0, 0);
}
