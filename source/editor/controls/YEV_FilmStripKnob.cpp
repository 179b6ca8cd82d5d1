/*
 * Binds a rotary slider to a parameter and draws it from a film strip. themeChanged hands the
 * look-and-feel the strip for the theme and recolours the label, so there is no strip to draw from
 * before its first call.
 */
#include "editor/controls/YEV_FilmStripKnob.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_FilmStripKnob::YEV_FilmStripKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                      const juce::String& labelText, int colour, int height,
                                      const juce::String& image, bool showLabel)
    : colourIndex (colour),
      imageName (image),
      sliderHeight (height),
      slider (controls::instanceSettingsOf (state))
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    controls::useBareSlider (slider);
    addAndMakeVisible (slider);

    // Without showLabel the label never becomes a child, so the bounds and colours it is still
    // given later have no visible effect.
    if (showLabel)
    {
        controls::addLabel (*this, label, labelText);
    }
}

YEV_FilmStripKnob::~YEV_FilmStripKnob()
{
    // lf is declared after slider and so destroyed first; the slider must let go of it here.
    slider.setLookAndFeel (nullptr);
}

void YEV_FilmStripKnob::resized()
{
    slider.setBounds (0, 0, sliderWidth, sliderHeight);
    // The label takes the bottom 32 units, whatever the slider's height.
    label.setBounds (0, getHeight() - 32, getWidth(), 32);
}

void YEV_FilmStripKnob::themeChanged (int theme)
{
    lf.setStrip (getThemedImage (theme, imageName), numFrames);

    switch (colourIndex)
    {
        case 0: label.setColour (juce::Label::textColourId, ThemeColours::text[theme]); break;
        case 1: label.setColour (juce::Label::textColourId, ThemeColours::blueAccent[theme]); break;
        case 2: label.setColour (juce::Label::textColourId, ThemeColours::textAlt[theme]); break;
        // An index outside 0 to 2 leaves the label's colour as it was.
        default: break;
    }
}
