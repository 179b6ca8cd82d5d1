#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The drawing of the film-strip knobs and selectors: a vertical strip of
    equally high frames, one per position; frame trunc((n - 1) x position) is
    drawn at its design size at the slider's top-left corner. Frame sizes
    are in design units (a half-size strip's pixels cover two). Without a
    strip nothing is drawn. Message thread only. */
class FilmStripLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Takes a strip of numFrames frames (an invalid image gives frames of 0 by 0). */
    void setStrip (const juce::Image& strip, int numberOfFrames);

    /** The frame shown at a position (0..1). */
    static int frameIndex (int numberOfFrames, float position) noexcept;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider& slider) override;

    const juce::Image& getStrip() const noexcept { return filmStrip; }
    int getNumFrames() const noexcept { return numFrames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

private:
    juce::Image filmStrip;
    int numFrames = 0;
    int frameWidth = -1;
    int frameHeight = -1;
};
