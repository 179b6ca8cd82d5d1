#include "editor/controls/YEV_TextSlider.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"

YEV_TextSlider::YEV_TextSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                const juce::String& labelText, bool alt)
    : slider (controls::instanceSettingsOf (state)),
      altColour (alt)
{
    lf.labelText = labelText;
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::LinearVertical);
    controls::useBareSlider (slider);
    slider.setSliderSnapsToMousePosition (false);
    addAndMakeVisible (slider);
}

YEV_TextSlider::~YEV_TextSlider()
{
    slider.setLookAndFeel (nullptr);
}

void YEV_TextSlider::resized()
{
    slider.setBounds (getLocalBounds());
    controls::useVerticalBarWhenNarrow (slider);
}

void YEV_TextSlider::themeChanged (int theme)
{
    lf.textColour = altColour ? ThemeColours::textAlt[theme] : ThemeColours::text[theme];
}

//==============================================================================
YEV_TextSlider::LF::LF()
    : labelFont (makeHikasamiFont()),
      valueFont (makeHitchGroteskFont())
{
}

void YEV_TextSlider::LF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The slider's own place in its control and its size, not the track area.
    const auto x = (float) slider.getX(), y = (float) slider.getY();
    const auto w = (float) slider.getWidth(), h = (float) slider.getHeight();
    const auto valueText = slider.getTextFromValue (slider.getValue());

    g.setColour (textColour);

    if (style != juce::Slider::LinearBarVertical)
    {
        g.setFont (labelFont);
        g.drawFittedText (labelText, juce::Rectangle<float> (x + 8.0f, 0.0f, juce::jmax (0.0f, w - 16.0f), h).toNearestInt(),
                          juce::Justification::centredLeft, 1);

        const auto d = (labelFont.getHeight() - valueFont.getHeight()) / 2.0f;
        g.setFont (valueFont);
        g.drawFittedText (valueText, juce::Rectangle<float> (x + 8.0f, d, juce::jmax (0.0f, w - 16.0f), h).toNearestInt(),
                          juce::Justification::centredRight, 1);
        return;
    }

    // Narrower than high: both texts read upwards.
    const auto turn = juce::AffineTransform::rotation (1.5f * juce::MathConstants<float>::pi, x + 0.75f * w, y + h / 2.0f)
                          .translated (-w / 4.0f, 0.4f * h);

    juce::GlyphArrangement label, value;
    label.addFittedText (labelFont, labelText, x - 45.0f, y, w / 2.0f + 90.0f, h, juce::Justification::right, 1);
    value.addFittedText (valueFont, valueText, x + w / 2.0f - 105.0f, y, w / 2.0f + 210.0f, h,
                         juce::Justification::right, 1);
    label.draw (g, turn);
    value.draw (g, turn);
}
