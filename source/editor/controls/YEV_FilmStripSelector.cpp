/*
 * Adds a themed film strip and click stepping to the slider and binding inherited from
 * YEV_RotaryKnob. The strip and the label colour arrive with themeChanged, and a mouse release
 * moves the parameter on.
 */
#include "editor/controls/YEV_FilmStripSelector.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeAssets.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_FilmStripSelector::YEV_FilmStripSelector (juce::AudioProcessorValueTreeState& state,
                                              const juce::String& parameterID, const juce::String& image,
                                              int frames, const juce::String& labelText, bool fixedColourLabel)
    : YEV_RotaryKnob (state, parameterID),
      imageName (image),
      numFrames (frames),
      fixedLabelColour (fixedColourLabel)
{
    slider.setLookAndFeel (&lf);
    // Stepping happens in this component's mouseUp, so the clicks have to reach it and not the
    // slider on top.
    takeClicksFromSlider();

    controls::addLabel (*this, selectorLabel, labelText);
}

YEV_FilmStripSelector::~YEV_FilmStripSelector()
{
    // The slider belongs to the base class and outlives lf, so it must be detached here.
    slider.setLookAndFeel (nullptr);
}

void YEV_FilmStripSelector::resized()
{
    // The slider covers the whole component, so the label shares its bottom 32 units.
    slider.setBounds (getLocalBounds());
    selectorLabel.setBounds (0, getHeight() - 32, getWidth(), 32);
}

void YEV_FilmStripSelector::mouseUp (const juce::MouseEvent& e)
{
    stepToNextChoice (e);
}

void YEV_FilmStripSelector::themeChanged (int theme)
{
    lf.setStrip (getThemedImage (theme, imageName), numFrames);
    selectorLabel.setColour (juce::Label::textColourId,
                             fixedLabelColour ? juce::Colour (fixedColour) : ThemeColours::text[theme]);
}
