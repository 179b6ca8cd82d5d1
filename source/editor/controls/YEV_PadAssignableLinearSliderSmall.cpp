/*
 * Draws a compact fader: the value as text at the top, a thin track with its thumb below, then the
 * pad assignment. The slider is inherited, and this class lends it its own look-and-feel. A theme
 * change passes that object's textColour to followTheme, and the next paint draws with it.
 */
#include "editor/controls/YEV_PadAssignableLinearSliderSmall.h"

#include "editor/EditorFonts.h"
#include "editor/controls/FaderDrawing.h"

YEV_PadAssignableLinearSliderSmall::YEV_PadAssignableLinearSliderSmall (juce::AudioProcessorValueTreeState& state,
                                                                        plugin::Parameters& parameters,
                                                                        const juce::String& parameterID)
    : YEV_PadAssignableLinearSlider (state, parameters, parameterID, true)
{
    slider.setLookAndFeel (&lf);
}

YEV_PadAssignableLinearSliderSmall::~YEV_PadAssignableLinearSliderSmall()
{
    // lf is destroyed before the inherited slider, so the slider must let go of it here or it
    // would keep a pointer to a dead object.
    slider.setLookAndFeel (nullptr);
}

void YEV_PadAssignableLinearSliderSmall::themeChanged (int theme)
{
    followTheme (lf.textColour, theme);
}

void YEV_PadAssignableLinearSliderSmall::SmallSliderLF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi,
                                                                          int hi, float pos, float, float,
                                                                          juce::Slider::SliderStyle,
                                                                          juce::Slider& slider)
{
    const auto width = (float) slider.getWidth();

    g.setColour (textColour);
    // The track covers y 38 to 42, so its middle is the 40 used for the thumb centre.
    controls::fillBar (g, 12.0f, 38.0f, width - 24.0f, 4.0f);
    controls::fillThumb (g, { pos, 40.0f });

    // The value centred over the track, inside the slider (a fader of the
    // Filter A view is narrower than the design's 100-unit text box).
    const auto text = slider.getTextFromValue (slider.getValue());
    // A slider 60 wide leaves 44 for the text. Below 16 this turns negative, which the jmax for
    // the rectangle raises to 0.
    const auto textWidth = juce::jmin (100.0f, width - 16.0f);
    g.setFont (fitFontToWidth (makeHitchGroteskFont(), text, textWidth));
    g.drawFittedText (text, juce::Rectangle<float> (8.0f, 8.0f, juce::jmax (0.0f, textWidth), 24.0f).toNearestInt(),
                      juce::Justification::centred, 1);

    const auto x = (float) xi, w = (float) wi;
    controls::drawFaderAssignment (g, slider, x, w, pos, { { x, (float) yi, w, (float) hi }, 38.0f, { pos, 40.0f } });
}
