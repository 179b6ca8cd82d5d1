/*
 * Draws a rotary slider as one frame cut from a vertical image strip. setStrip works out the frame
 * size, and drawRotarySlider turns the position into a frame and draws that part.
 */
#include "editor/controls/FilmStripLookAndFeel.h"

#include "gui/bv_ImageDesignScale.h"

void FilmStripLookAndFeel::setStrip (const juce::Image& strip, int numberOfFrames)
{
    filmStrip = strip;
    numFrames = numberOfFrames;
    const auto size = brenvo::gui::getDesignBounds (strip);
    frameWidth = strip.isValid() ? size.getWidth() : 0;
    // A count of zero gives height 0, which avoids the division and makes drawRotarySlider return
    // early.
    frameHeight = strip.isValid() && numberOfFrames > 0 ? size.getHeight() / numberOfFrames : 0;
}

int FilmStripLookAndFeel::frameIndex (int numberOfFrames, float position) noexcept
{
    // Truncates: with 5 frames, 0.5 gives frame 2 and 0.99 still gives 3; the last frame needs
    // 1.0.
    return (int) ((float) (numberOfFrames - 1) * position);
}

void FilmStripLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float, float,
                                             juce::Slider&)
{
    if (! filmStrip.isValid() || frameHeight <= 0 || g.getClipBounds().isEmpty())
        return;

    const auto frame = juce::jlimit (0, numFrames - 1, frameIndex (numFrames, position));
    brenvo::gui::drawImagePart (g, filmStrip, { 0, frame * frameHeight, frameWidth, frameHeight }, 0, 0);
}
