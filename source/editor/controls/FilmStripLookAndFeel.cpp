#include "editor/controls/FilmStripLookAndFeel.h"

void FilmStripLookAndFeel::setStrip (const juce::Image& strip, int numberOfFrames)
{
    filmStrip = strip;
    numFrames = numberOfFrames;
    frameWidth = strip.isValid() ? strip.getWidth() : 0;
    frameHeight = strip.isValid() && numberOfFrames > 0 ? strip.getHeight() / numberOfFrames : 0;
}

int FilmStripLookAndFeel::frameIndex (int numberOfFrames, float position) noexcept
{
    return (int) ((float) (numberOfFrames - 1) * position);
}

void FilmStripLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float, float,
                                             juce::Slider&)
{
    if (! filmStrip.isValid() || frameHeight <= 0 || g.getClipBounds().isEmpty())
        return;

    const auto frame = juce::jlimit (0, numFrames - 1, frameIndex (numFrames, position));
    g.drawImageAt (filmStrip.getClippedImage ({ 0, frame * frameHeight, frameWidth, frameHeight }), 0, 0);
}
