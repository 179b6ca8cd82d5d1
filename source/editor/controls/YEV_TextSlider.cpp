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

namespace
{
/** Where two texts on one line go: the label's span ends at labelEnd, the
    value's at valueEnd, each as wide as its text, both squeezed by scale. */
struct TextSpans
{
    float labelEnd, valueEnd, scale = 1.0f;
};

/** Keeps the given ends when both texts fit between lo and hi without
    touching; otherwise puts the label at lo and the value's end at hi and
    narrows both texts as far as they must to leave a gap between them.
    (With our fonts "LEVEL" over "-6.00 dB" in a 132-pixel tap slider no
    longer fits the fixed places.) */
TextSpans fitSpans (float lo, float hi, float labelEnd, float valueEnd, float labelWidth, float valueWidth)
{
    constexpr float gap = 4.0f;
    const auto fits = labelEnd - labelWidth >= lo && labelEnd <= hi && valueEnd <= hi
                      && valueEnd - valueWidth >= labelEnd + gap;
    if (fits)
        return { labelEnd, valueEnd };

    const auto room = juce::jmax (0.0f, hi - lo - gap);
    const auto scale = juce::jlimit (0.5f, 1.0f, room / juce::jmax (1.0f, labelWidth + valueWidth));
    return { lo + labelWidth * scale, hi, scale };
}
} // namespace

void YEV_TextSlider::LF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The slider's own place in its control and its size, not the track area.
    const auto x = (float) slider.getX(), y = (float) slider.getY();
    const auto w = (float) slider.getWidth(), h = (float) slider.getHeight();
    const auto valueText = slider.getTextFromValue (slider.getValue());
    const auto labelWidth = labelFont.getStringWidthFloat (labelText);
    const auto valueWidth = valueFont.getStringWidthFloat (valueText);

    g.setColour (textColour);

    if (style != juce::Slider::LinearBarVertical)
    {
        // Label at the left, value at the right, inside 8-pixel margins.
        const auto lo = x + 8.0f, hi = x + juce::jmax (8.0f, w - 8.0f);
        const auto spans = fitSpans (lo, hi, lo + labelWidth, hi, labelWidth, valueWidth);

        g.setFont (labelFont.withHorizontalScale (spans.scale));
        g.drawFittedText (labelText, juce::Rectangle<float> (lo, 0.0f, juce::jmax (0.0f, w - 16.0f), h).toNearestInt(),
                          juce::Justification::centredLeft, 1);

        const auto d = (labelFont.getHeight() - valueFont.getHeight()) / 2.0f;
        g.setFont (valueFont.withHorizontalScale (spans.scale));
        g.drawFittedText (valueText, juce::Rectangle<float> (lo, d, juce::jmax (0.0f, w - 16.0f), h).toNearestInt(),
                          juce::Justification::centredRight, 1);
        return;
    }

    // Narrower than high: both texts read upwards. Along the text, t maps to
    // the height y + 0.9 h + x + 0.75 w - t, so what shows lies between:
    const auto turn = juce::AffineTransform::rotation (1.5f * juce::MathConstants<float>::pi, x + 0.75f * w, y + h / 2.0f)
                          .translated (-w / 4.0f, 0.4f * h);
    const auto shownLo = x + 0.75f * w - 0.1f * h + 2.0f, shownHi = x + 0.75f * w + 0.9f * h - 2.0f;
    const auto spans = fitSpans (shownLo, shownHi, x + w / 2.0f + 45.0f, x + w / 2.0f + 105.0f, labelWidth, valueWidth);

    juce::GlyphArrangement label, value;
    label.addFittedText (labelFont.withHorizontalScale (spans.scale), labelText, spans.labelEnd - (w / 2.0f + 90.0f), y,
                         w / 2.0f + 90.0f, h, juce::Justification::right, 1);
    value.addFittedText (valueFont.withHorizontalScale (spans.scale), valueText, spans.valueEnd - (w / 2.0f + 210.0f), y,
                         w / 2.0f + 210.0f, h, juce::Justification::right, 1);
    label.draw (g, turn);
    value.draw (g, turn);
}
