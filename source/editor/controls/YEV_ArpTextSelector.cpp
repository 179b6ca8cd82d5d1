/*
 * Makes a click-through text selector out of the rotary knob base. The slider shows the value
 * through lf, while clicks reach this component's mouseUp and go on to the inherited
 * takeChoiceClick.
 */
#include "editor/controls/YEV_ArpTextSelector.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_ArpTextSelector::YEV_ArpTextSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                          const juce::StringArray& texts, bool isCompact, const juce::String& labelText)
    : YEV_RotaryKnob (state, parameterID),
      compact (isCompact)
{
    takeClicksFromSlider();
    lf.texts = texts;
    slider.setLookAndFeel (&lf);

    controls::addLabel (*this, label, labelText);
    // Must follow addLabel, which makes the label visible. A compact selector still owns its
    // label, only hidden.
    label.setVisible (! compact);
}

YEV_ArpTextSelector::~YEV_ArpTextSelector()
{
    // The slider belongs to the base class and outlives lf, so it has to be detached here.
    slider.setLookAndFeel (nullptr);
}

void YEV_ArpTextSelector::resized()
{
    if (compact)
    {
        slider.setBounds (0, 0, 136, 32);
        return;
    }

    slider.setBounds (0, 0, 144, 32);
    label.setBounds (0, 40, 144, 32);
}

void YEV_ArpTextSelector::mouseUp (const juce::MouseEvent& e)
{
    takeChoiceClick (e);
}

void YEV_ArpTextSelector::themeChanged (int theme)
{
    lf.textColour = ThemeColours::textAlt[theme];
    // The cast picks the 0 to 255 overload of withAlpha: 0x33 is 51, a fifth of full opacity.
    lf.backgroundColour = lf.textColour.withAlpha ((juce::uint8) 0x33);
    label.setColour (juce::Label::textColourId, lf.textColour);
    repaint();
}
