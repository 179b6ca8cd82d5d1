/*
 * Binds a slider to one parameter and draws it as a track with a centre mark and a thumb, lying or
 * upright. Resizing settles the slider's style, and the drawing code branches on that style. The
 * parameter's ID picks the theme colour, which reaches the drawing through lf.textColour.
 */
#include "editor/controls/YEV_SliderMedium.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "editor/controls/FaderDrawing.h"

YEV_SliderMedium::YEV_SliderMedium (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : slider (controls::instanceSettingsOf (state)),
      parameterID (id)
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls::useBareSlider (slider);
    addAndMakeVisible (slider);
}

YEV_SliderMedium::~YEV_SliderMedium()
{
    // lf is declared after slider and so is destroyed first; the slider must drop its pointer
    // before that.
    slider.setLookAndFeel (nullptr);
}

void YEV_SliderMedium::resized()
{
    slider.setBounds (getLocalBounds());
    // Comes after setBounds because the choice depends on the slider's new size.
    controls::useVerticalBarWhenNarrow (slider);
}

void YEV_SliderMedium::themeChanged (int theme)
{
    if (parameterID == "Osc Pad X")
        lf.textColour = ThemeColours::oscPadX[theme];
    else if (parameterID == "Osc Pad Y")
        lf.textColour = ThemeColours::oscPadY[theme];
    else if (parameterID == "Filter Pad X")
        lf.textColour = ThemeColours::filterPadX[theme];
    else if (parameterID == "Filter Pad Y")
        lf.textColour = ThemeColours::filterPadY[theme];
}

//==============================================================================
juce::Point<float> YEV_SliderMedium::MediumSliderLF::verticalThumbCentre (float centreX, float height,
                                                                         double value) noexcept
{
    // Takes a proportion, not a raw parameter value, and keeps 8 px free at both ends like the
    // track. At height 116 the travel is 100: 1 gives y 8, 0.25 gives 83 and 0 gives 108.
    return { centreX, (float) (1.0 - value) * (height - 16.0f) + 8.0f };
}

void YEV_SliderMedium::MediumSliderLF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float pos, float,
                                                         float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.setColour (textColour);

    if (style == juce::Slider::LinearBarVertical)
    {
        const auto height = (float) slider.getHeight();
        const auto cx = (float) slider.getWidth() / 2.0f;
        controls::fillBar (g, cx - 2.0f, 8.0f, 4.0f, height - 16.0f);
        controls::fillBar (g, cx - 8.0f, (float) (slider.getHeight() / 2) - 2.0f, 16.0f, 4.0f);
        // The upright thumb is placed from the slider's value and ignores pos, while the
        // horizontal one below uses pos as its x.
        controls::fillThumb (g, verticalThumbCentre (cx, height, slider.valueToProportionOfLength (slider.getValue())));
        return;
    }

    const auto width = (float) slider.getWidth();
    const auto cy = (float) slider.getHeight() / 2.0f;
    controls::fillBar (g, 8.0f, cy - 2.0f, width - 16.0f, 4.0f);
    controls::fillBar (g, width / 2.0f - 2.0f, cy - 8.0f, 4.0f, 16.0f);
    controls::fillThumb (g, { pos, cy });
}
