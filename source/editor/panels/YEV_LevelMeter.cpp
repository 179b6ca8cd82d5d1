#include "editor/panels/YEV_LevelMeter.h"

#include "gui/bv_ImageDesignScale.h"
#include "processor/PluginProcessor.h"

namespace
{
// The shown range is skewed so that a level of 0.75 sits at its middle.
const float displaySkew = std::log (0.5f) / std::log (0.75f);

// What a meter without a processor reads: a ring that is never ready.
const ScopeTap::RingBuffer& silentRing()
{
    static const ScopeTap tap;
    return tap.getRing (0);
}
} // namespace

YEV_LevelMeter::YEV_LevelMeter (PluginProcessor* processor, int channel)
    : YEV_LevelMeter (processor != nullptr ? processor->getScopeTap().getRing (channel) : silentRing())
{
}

YEV_LevelMeter::YEV_LevelMeter (const ScopeTap::RingBuffer& r)
    : ring (r)
{
    setInterceptsMouseClicks (false, false);
    sharedTick->add (*this);
}

YEV_LevelMeter::~YEV_LevelMeter()
{
    sharedTick->remove (*this);
}

void YEV_LevelMeter::setFilmStrip (juce::Image image)
{
    filmStrip = image;
    const auto size = brenvo::gui::getDesignBounds (image);
    frameWidth = image.isValid() ? size.getWidth() : 0;
    frameHeight = image.isValid() ? size.getHeight() / numFrames : 0;
    repaint();
}

bool YEV_LevelMeter::tick()
{
    // A ring shorter than the read (a host block below 32 samples) is read
    // whole, and the mean is taken over what was read.
    const auto n = juce::jmin (readLength, ring.getSize());

    float mean = 0.0f;

    if (ring.isReady() && n > 0)
    {
        ring.readNewest (buffer, n);

        float sum = 0.0f;

        for (int i = 0; i < n; ++i)
            sum += std::abs (buffer[i]);

        mean = sum / (float) n;
    }

    if (! std::isfinite (mean))
        mean = 0.0f;

    level = juce::jmin (1.0f, (mean + level) * 0.5f);

    if (! std::isfinite (level) || level < 0.0f)
        level = 0.0f;

    const auto shown = level <= 0.0f ? 0.0f : std::pow (level, 1.0f / displaySkew);
    const auto newFrame = juce::jlimit (0, numFrames - 1, (int) ((float) (numFrames - 1) * shown));

    if (newFrame == frameIndex)
        return frameIndex != 0;

    frameIndex = newFrame;
    repaint();
    return true;
}

void YEV_LevelMeter::paint (juce::Graphics& g)
{
    if (! filmStrip.isValid() || frameHeight <= 0)
        return;

    brenvo::gui::drawImagePart (g, filmStrip, { 0, frameIndex * frameHeight, frameWidth, frameHeight }, 0, 0);
}
