#include "editor/controls/YEV_LinearSliderLarge2.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/FaderDrawing.h"

YEV_LinearSliderLarge2::YEV_LinearSliderLarge2 (juce::AudioProcessorValueTreeState& state,
                                                const juce::String& parameterID, const juce::String& labelText,
                                                juce::Colour labelColour)
    : YEV_LinearSliderLarge (state, parameterID, labelText, labelColour)
{
    slider.setLookAndFeel (&lf2);
    label.setJustificationType (juce::Justification::centredLeft);
}

YEV_LinearSliderLarge2::~YEV_LinearSliderLarge2()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_LinearSliderLarge2::resized()
{
    slider.setBounds (0, 0, 136, 48);
    label.setBounds (0, 16, 68, 16);
}

void YEV_LinearSliderLarge2::themeChanged (int theme)
{
    lf2.textColour = ThemeColours::text[theme];
    label.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}

void YEV_LinearSliderLarge2::LargeSlider2LF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float pos,
                                                               float, float, juce::Slider::SliderStyle,
                                                               juce::Slider& slider)
{
    g.setColour (textColour);
    controls::fillBar (g, 8.0f, 6.0f, (float) slider.getWidth() - 16.0f, 4.0f);
    controls::fillThumb (g, { pos, 8.0f });

    g.setFont (makeHitchGroteskFont());
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), { 0, 15, 128, 16 }, juce::Justification::centredRight,
                      1);
}
