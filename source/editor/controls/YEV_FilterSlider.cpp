#include "editor/controls/YEV_FilterSlider.h"

#include "editor/EditorFonts.h"
#include "editor/controls/ControlBinding.h"
#include "editor/controls/FaderDrawing.h"

YEV_FilterSlider::YEV_FilterSlider (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                    const juce::String& parameterID, const juce::String& labelText)
    : YEV_PadAssignableLinearSlider (state, parameters, parameterID, true)
{
    slider.setLookAndFeel (&lf);
    controls::addLabel (*this, label, labelText);
}

YEV_FilterSlider::~YEV_FilterSlider()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_FilterSlider::resized()
{
    slider.setBounds (getLocalBounds());
    label.setBounds (0, 4, 68, 16);
}

void YEV_FilterSlider::themeChanged (int theme)
{
    followTheme (lf.colour, theme);
    label.setColour (juce::Label::textColourId, lf.colour);
}

void YEV_FilterSlider::FilterSliderLF::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float pos,
                                                         float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto width = (float) slider.getWidth();

    g.setColour (colour);
    controls::fillBar (g, 8.0f, 26.0f, width - 16.0f, 4.0f);
    controls::fillThumb (g, { pos, 28.0f });

    g.setFont (makeHitchGroteskFont());
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), { 16, 4, 128, 16 },
                      juce::Justification::centredRight, 1);

    const auto x = (float) xi, w = (float) wi;
    controls::drawFaderAssignment (g, slider, x, w, pos,
                                   { { x - 10.0f, (float) yi, w + 20.0f, (float) hi }, 26.0f, { pos, 28.0f } });
}
