#include "editor/controls/YEV_PadAssignableLinearSliderLarge.h"

#include "editor/EditorFonts.h"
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
    slider.setLookAndFeel (nullptr);
}

void YEV_PadAssignableLinearSliderLarge::themeChanged (int theme)
{
    followTheme (lf.textColour, theme);
}

void YEV_PadAssignableLinearSliderLarge::LargeSliderLF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi,
                                                                          float pos, float, float,
                                                                          juce::Slider::SliderStyle,
                                                                          juce::Slider& slider)
{
    const auto width = (float) slider.getWidth();

    g.setColour (textColour);
    controls::fillBar (g, 8.0f, 14.0f, width - 16.0f, 4.0f);
    controls::fillBar (g, 66.0f, 8.0f, 4.0f, 16.0f);
    controls::fillThumb (g, { pos, 16.0f });

    g.setFont (makeHitchGroteskFont());
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), { 0, 24, 136, 24 }, juce::Justification::centredTop,
                      1);

    const auto x = (float) xi, w = (float) wi;
    controls::drawFaderAssignment (g, slider, x, w, pos,
                                   { { x - 10.0f, (float) yi, juce::jmax (0.0f, w + 20.0f), (float) juce::jmax (0, hi) },
                                     14.0f,
                                     { pos, 16.0f } });
}
