/*
 * Paints a track image with a round thumb over it for a slider bound to one parameter.
 * themeChanged loads the image and sets the thumb colour, which drawLinearSlider reads at paint
 * time. The track is placed at the slider's origin, while the thumb follows the position the
 * slider passes in.
 */
#include "editor/controls/YEV_ImageSlider.h"

#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "gui/bv_ImageDesignScale.h"

void YEV_ImageSlider::ImageSliderLF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos, float,
                                                       float, juce::Slider::SliderStyle, juce::Slider&)
{
    brenvo::gui::drawImagePart (g, trackImage, brenvo::gui::getDesignBounds (trackImage), 0, 0);

    g.setColour (colour);
    // A circle 12 across, centred on the slider position; vertically it spans 10 to 22, so its
    // centre line is at 16.
    g.fillEllipse (sliderPos - 6.0f, 10.0f, 12.0f, 12.0f);
}

YEV_ImageSlider::YEV_ImageSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                  const juce::String& labelText, const juce::String& image)
    : slider (controls::instanceSettingsOf (state)),
      imageName (image)
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls::useBareSlider (slider);
    addAndMakeVisible (slider);

    // Holds only until the first themeChanged replaces it.
    label.setColour (juce::Label::textColourId, juce::Colour (initialTextColour));
    controls::addLabel (*this, label, labelText);
}

YEV_ImageSlider::~YEV_ImageSlider()
{
    // lf is destroyed before slider, so the slider must drop its pointer first.
    slider.setLookAndFeel (nullptr);
}

void YEV_ImageSlider::resized()
{
    slider.setBounds (0, 0, 264, 64);
    label.setBounds (0, 28, 264, 32);
}

void YEV_ImageSlider::themeChanged (int theme)
{
    lf.trackImage = getThemedImage (theme, imageName);
    lf.colour = ThemeColours::textAlt[theme];
    label.setColour (juce::Label::textColourId, ThemeColours::textAlt[theme]);
    // Changing the fields of lf does not itself trigger a redraw.
    slider.repaint();
}
