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
    lf.label = &label;
}

YEV_FilterSlider::~YEV_FilterSlider()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_FilterSlider::resized()
{
    slider.setBounds (getLocalBounds());
    // Taller than the design's 16 units, on the same centre line: our label
    // face is taller than the box, and the box would cut its capitals.
    label.setBounds (0, 0, 68, 24);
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

    // The value ends where the design puts it and keeps clear of the label.
    controls::drawValueBesideLabel (g, slider.getTextFromValue (slider.getValue()), makeHitchGroteskFont(),
                                    { 16.0f, 4.0f, 128.0f, 16.0f }, label);

    const auto x = (float) xi, w = (float) wi;
    controls::drawFaderAssignment (g, slider, x, w, pos,
                                   { { x - 10.0f, (float) yi, w + 20.0f, (float) hi }, 26.0f, { pos, 28.0f } });
}
