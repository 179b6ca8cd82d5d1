/*
 * Holds a horizontal slider bound to one parameter, with its label, and draws it through its own
 * look-and-feel. The constructor binds and styles the slider, and themeChanged hands the theme's
 * colour to the look-and-feel and the label.
 */
#include "editor/controls/YEV_ArpLinearSlider.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_ArpLinearSlider::YEV_ArpLinearSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                          const juce::String& labelText)
    : slider (controls::instanceSettingsOf (state))
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls::useBareSlider (slider);
    slider.setSliderSnapsToMousePosition (false);
    slider.setLookAndFeel (&lf);
    addAndMakeVisible (slider);

    // Colours only the label; lf.colour stays transparent, and the slider unseen, until
    // themeChanged is called.
    label.setColour (juce::Label::textColourId, juce::Colour (initialLabelColour));
    controls::addLabel (*this, label, labelText);
}

YEV_ArpLinearSlider::~YEV_ArpLinearSlider()
{
    // lf is declared after slider and so is destroyed first; the slider must let go of it before
    // that.
    slider.setLookAndFeel (nullptr);
}

void YEV_ArpLinearSlider::resized()
{
    slider.setBounds (0, 0, 176, 48);
    // Overlaps the slider's lowest 20 pixels, which can still be dragged because addLabel lets
    // clicks through.
    label.setBounds (0, 28, 176, 32);
}

void YEV_ArpLinearSlider::themeChanged (int theme)
{
    // The theme is used directly as an index, so it must be valid for textAlt.
    lf.colour = ThemeColours::textAlt[theme];
    label.setColour (juce::Label::textColourId, lf.colour);
    repaint();
}

//==============================================================================
void YEV_ArpLinearSlider::LargeSliderLF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                                           float, float, juce::Slider::SliderStyle,
                                                           juce::Slider& slider)
{
    g.setColour (colour);
    // Track and thumb share the fixed centre line y = 16, whatever the slider's height. At width
    // 176 the track is 160 long.
    g.fillRoundedRectangle (8.0f, 14.0f, (float) slider.getWidth() - 16.0f, 4.0f, 1.0f);
    g.fillEllipse (sliderPos - 6.0f, 10.0f, 12.0f, 12.0f);
}
