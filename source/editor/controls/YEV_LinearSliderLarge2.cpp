/*
 * Rearranges the base fader so that label and value share one line under the track. The base
 * constructor binds the slider and adds the label; this one then swaps in lf2, which does the
 * painting from there on. The base's lf remains a member but no longer draws, so theme colours
 * have to go to lf2.
 */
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
    // The label belongs to the base class and so outlives lf2, which keeps the bare pointer.
    lf2.label = &label;
}

YEV_LinearSliderLarge2::~YEV_LinearSliderLarge2()
{
    // lf2 is gone before the base destructor runs, so the reset there would come too late for it.
    slider.setLookAndFeel (nullptr);
}

// Does not call the base's resized: the label has a fixed place here and is not moved away from
// the value.
void YEV_LinearSliderLarge2::resized()
{
    slider.setBounds (0, 0, 136, 48);
    // Taller than the design's 16 units, on the same centre line: our label
    // face is taller than the box, and the box would cut its capitals.
    label.setBounds (0, 12, 68, 24);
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

    // The value's area ends at x 128, level with the track's right end on a slider 136 wide. It
    // also spans the label's columns 0 to 68, hence the label is passed along.
    controls::drawValueBesideLabel (g, slider.getTextFromValue (slider.getValue()), makeHitchGroteskFont(),
                                    { 0.0f, 15.0f, 128.0f, 16.0f }, label);
}
