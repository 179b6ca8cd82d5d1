/*
 * Adds a centre mark and the pad assignment to the plain large fader's drawing. The constructor
 * installs the look-and-feel on the base's slider, and themeChanged passes its inherited
 * textColour to followTheme, so track, thumb, value and mark share one colour.
 */
#include "editor/controls/YEV_PadAssignableLinearSliderLarge.h"

#include "editor/controls/FaderDrawing.h"

YEV_PadAssignableLinearSliderLarge::YEV_PadAssignableLinearSliderLarge (juce::AudioProcessorValueTreeState& state,
                                                                        plugin::Parameters& parameters,
                                                                        const juce::String& parameterID)
    : YEV_PadAssignableLinearSlider (state, parameters, parameterID, false)
{
    slider.setLookAndFeel (&lf);
}

YEV_PadAssignableLinearSliderLarge::~YEV_PadAssignableLinearSliderLarge()
{
    // lf dies before the base class's slider, so it is detached here.
    slider.setLookAndFeel (nullptr);
}

void YEV_PadAssignableLinearSliderLarge::themeChanged (int theme)
{
    followTheme (lf.textColour, theme);
}

void YEV_PadAssignableLinearSliderLarge::LargeSliderLF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi,
                                                                          int hi, float pos, float minPos, float maxPos,
                                                                          juce::Slider::SliderStyle style,
                                                                          juce::Slider& slider)
{
    // Track, thumb and value; the centre mark in the same colour may lie over the thumb.
    YEV_LinearSliderLarge::LargeSliderLF::drawLinearSlider (g, xi, yi, wi, hi, pos, minPos, maxPos, style, slider);
    g.setColour (textColour);
    // Spans x 66 to 70 and y 8 to 24, centred on (68, 16): the middle of a fader 136 wide, on the
    // track's line. The position is fixed and does not follow another width.
    controls::fillBar (g, 66.0f, 8.0f, 4.0f, 16.0f);

    const auto x = (float) xi, w = (float) wi;
    // Drawn last, so it lies over the fader. The area reaches 10 beyond the track on both sides: x
    // 8 and w 120 give -2 to 138. jmax keeps the sizes from going negative in a tiny slider, and {
    // pos, 16 } repeats the thumb's centre from the base drawing.
    controls::drawFaderAssignment (g, slider, x, w, pos,
                                   { { x - 10.0f, (float) yi, juce::jmax (0.0f, w + 20.0f), (float) juce::jmax (0, hi) },
                                     14.0f,
                                     { pos, 16.0f } });
}
