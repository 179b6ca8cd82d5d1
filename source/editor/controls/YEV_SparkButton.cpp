/*
 * Runs a one-shot film-strip animation: a click starts the timer, each tick moves the frame index
 * on, and painting cuts that frame out of the strip.
 */
#include "editor/controls/YEV_SparkButton.h"

#include "editor/ThemeAssets.h"
#include "gui/bv_ImageDesignScale.h"

YEV_SparkButton::YEV_SparkButton (const juce::String& stripName)
    : juce::Button ({}),
      YEV_TooltipClient (static_cast<juce::Component&> (*this)),
      filmStripName (stripName)
{
    setTooltipText ("Generate ARP");
}

YEV_SparkButton::~YEV_SparkButton()
{
    stopTimer();
}

void YEV_SparkButton::themeChanged (int theme)
{
    filmStrip = getThemedImage (theme, filmStripName);
    const auto size = brenvo::gui::getDesignBounds (filmStrip);
    // Sizes of -1 mark a missing strip, which paintButton detects by the height alone. Frames are
    // stacked vertically, so a strip 210 high gives frames of 30.
    frameWidth = filmStrip.isValid() ? size.getWidth() : -1;
    frameHeight = filmStrip.isValid() ? size.getHeight() / numFrames : -1;
    repaint();
}

void YEV_SparkButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (frameHeight > 0)
        brenvo::gui::drawImagePart (g, filmStrip, { 0, frameIndex * frameHeight, frameWidth, frameHeight }, 0, 0);
}

void YEV_SparkButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    startTimer (frameStepMs);
}

void YEV_SparkButton::timerCallback()
{
    // The seventh tick reaches 7, which is no frame, so it rewinds.
    if (++frameIndex >= frameLimit)
    {
        frameIndex = 0;
        stopTimer();
    }

    repaint();
}
