#include "editor/controls/YEV_LinearSliderLarge.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "editor/controls/FaderDrawing.h"

YEV_LinearSliderLarge::YEV_LinearSliderLarge (juce::AudioProcessorValueTreeState& state,
                                              const juce::String& parameterID, const juce::String& labelText,
                                              juce::Colour labelColour)
    : slider (controls::instanceSettingsOf (state))
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls::useBareSlider (slider);
    slider.setSliderSnapsToMousePosition (false);
    addAndMakeVisible (slider);

    label.setColour (juce::Label::textColourId, labelColour);
    controls::addLabel (*this, label, labelText);
}

YEV_LinearSliderLarge::~YEV_LinearSliderLarge()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_LinearSliderLarge::resized()
{
    slider.setBounds (0, 4, 136, 48);
    label.setBounds (0, 42, 136, 32);
    controls::useVerticalBarWhenNarrow (slider);
}

void YEV_LinearSliderLarge::themeChanged (int theme)
{
    lf.textColour = ThemeColours::text[theme];
    label.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}

void YEV_LinearSliderLarge::LargeSliderLF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float pos, float,
                                                             float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setColour (textColour);
    controls::fillBar (g, 8.0f, 14.0f, (float) slider.getWidth() - 16.0f, 4.0f);
    controls::fillThumb (g, { pos, 16.0f });

    g.setFont (makeHitchGroteskFont());
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), { 0, 24, 136, 24 }, juce::Justification::centredTop,
                      1);
}
