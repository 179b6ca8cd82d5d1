/*
 * Shared ground of the pad-assignable faders: it binds the slider, sizes it and passes on theme
 * colours, but installs no look-and-feel. A subclass sets its own on the slider and calls
 * followTheme with that object's colour field.
 */
#include "editor/controls/YEV_PadAssignableLinearSlider.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_PadAssignableLinearSlider::YEV_PadAssignableLinearSlider (juce::AudioProcessorValueTreeState& state,
                                                              plugin::Parameters& parameters,
                                                              const juce::String& parameterID, bool filterPad)
    : slider (parameters, parameterID, controls::instanceSettingsOf (state), controls::padMappingsOf (state), filterPad)
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls::useBareSlider (slider);
    slider.setSliderSnapsToMousePosition (false);
    addAndMakeVisible (slider);
}

YEV_PadAssignableLinearSlider::~YEV_PadAssignableLinearSlider()
{
    // A subclass's look-and-feel member is already destroyed by now, so the subclass must detach
    // it in its own destructor.
    slider.setLookAndFeel (nullptr);
}

void YEV_PadAssignableLinearSlider::resized()
{
    slider.setBounds (getLocalBounds());
    controls::useVerticalBarWhenNarrow (slider);
}

void YEV_PadAssignableLinearSlider::followTheme (juce::Colour& lookAndFeelColour, int theme)
{
    // Written through the reference into the caller's look-and-feel, so this class need not know
    // its type.
    lookAndFeelColour = ThemeColours::text[theme];

    if (const auto slot = slider.getMappedSlot())
    {
        slider.mappingColour = getPadSlotColour (*slot, theme);
        slider.repaint();
    }
}
