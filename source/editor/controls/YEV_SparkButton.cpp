#include "editor/controls/YEV_SparkButton.h"

#include "editor/ThemeAssets.h"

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

juce::Image YEV_SparkButton::cutFrame() const
{
    if (! filmStrip.isValid() || frameHeight <= 0)
        return {};

    return filmStrip.getClippedImage ({ 0, frameIndex * frameHeight, frameWidth, frameHeight });
}

void YEV_SparkButton::themeChanged (int theme)
{
    filmStrip = getThemedImage (theme, filmStripName);
    frameWidth = filmStrip.isValid() ? filmStrip.getWidth() : -1;
    frameHeight = filmStrip.isValid() ? filmStrip.getHeight() / numFrames : -1;
    currentFrame = cutFrame();
    repaint();
}

void YEV_SparkButton::paintButton (juce::Graphics& g, bool, bool)
{
    currentFrame = cutFrame();

    if (currentFrame.isValid())
        g.drawImageAt (currentFrame, 0, 0);
}

void YEV_SparkButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
    startTimer (frameStepMs);
}

void YEV_SparkButton::timerCallback()
{
    if (++frameIndex >= frameLimit)
    {
        frameIndex = 0;
        stopTimer();
    }

    repaint();
}
