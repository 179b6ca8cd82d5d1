/*
 * Presents one bound parameter as text on a tinted box. The component holds a single
 * look-and-feel: themeChanged fills in its two colours and drawLinearSlider reads them at each
 * paint. Until the first themeChanged both colours are transparent, so neither box nor value
 * shows.
 */
#include "editor/controls/YEV_ArpTextSlider.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_ArpTextSlider::YEV_ArpTextSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                      const juce::String& labelText)
    : slider (controls::instanceSettingsOf (state))
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setSliderStyle (juce::Slider::LinearVertical);
    controls::useBareSlider (slider);
    // With snapping on, a press would jump the value to the mouse; off, a drag moves it from where
    // it stands.
    slider.setSliderSnapsToMousePosition (false);
    addAndMakeVisible (slider);

    label.setColour (juce::Label::textColourId, juce::Colour (initialLabelColour));
    controls::addLabel (*this, label, labelText);

    // The slider and the label inherit it.
    setLookAndFeel (&lf);
}

YEV_ArpTextSlider::~YEV_ArpTextSlider()
{
    // lf is a member, so it is destroyed before the Component base that still points at it.
    setLookAndFeel (nullptr);
}

void YEV_ArpTextSlider::resized()
{
    slider.setBounds (0, 0, 144, 32);
    label.setBounds (0, 40, 144, 32);
}

void YEV_ArpTextSlider::themeChanged (int theme)
{
    lf.textColour = ThemeColours::textAlt[theme];
    // 0x33 is 51 of 255, a 20 % tint of the text colour.
    lf.fillColour = lf.textColour.withAlpha ((juce::uint8) 0x33);
    label.setColour (juce::Label::textColourId, lf.textColour);
    repaint();
}

//==============================================================================
void YEV_ArpTextSlider::LF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                              juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The whole box, not the track area inside the thumb's reach.
    const auto box = slider.getLocalBounds();

    g.setColour (fillColour);
    g.fillRoundedRectangle (box.toFloat(), 8.0f);

    // The value, raised by a tenth of the height.
    g.setColour (textColour);
    g.setFont (makeHikasamiFont());
    // With the 32 units of height from resized, 0.1 * 32 = 3.2 truncates to a shift of 3 units.
    g.drawFittedText (slider.getTextFromValue (slider.getValue()),
                      box.translated (0, -(int) (0.1f * (float) box.getHeight())), juce::Justification::centred, 1);
}
