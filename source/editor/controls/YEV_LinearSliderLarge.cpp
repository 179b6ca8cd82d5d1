/*
 * Builds, lays out and paints a horizontal fader with a label. The constructor binds the slider to
 * its parameter and gives it the look-and-feel, which paints track, thumb and value text together.
 * The value is not a component of its own, so resized measures where its text would land and moves
 * the label if the two would touch. That holds only while resized and drawLinearSlider use the
 * same font, area and justification for the value.
 */
#include "editor/controls/YEV_LinearSliderLarge.h"

#include <cmath>

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "editor/controls/FaderDrawing.h"

YEV_LinearSliderLarge::YEV_LinearSliderLarge (juce::AudioProcessorValueTreeState& state,
                                              const juce::String& parameterID, const juce::String& labelText,
                                              juce::Colour labelColour)
    : slider (controls::instanceSettingsOf (state))
{
    attachment = controls::bindSlider (state, parameterID, slider);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    controls::useBareSlider (slider);
    slider.setSliderSnapsToMousePosition (false);
    addAndMakeVisible (slider);

    label.setColour (juce::Label::textColourId, labelColour);
    controls::addLabel (*this, label, labelText);
}

YEV_LinearSliderLarge::~YEV_LinearSliderLarge()
{
    // lf is declared after slider and so is destroyed before it; the slider has to let go of it
    // first.
    slider.setLookAndFeel (nullptr);
}

namespace
{
// Clear rows left between the value and the label below it.
constexpr float labelGap = 3.0f;
// In the slider's coordinates. Both the drawing and the measurement in resized take it from here,
// so they cannot drift apart.
const juce::Rectangle<int> valueArea { 0, 24, 136, 24 };

/** Where drawFittedText puts the ink of a text (the glyphs' outlines, not
    the font's line box). */
juce::Rectangle<float> inkOf (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area,
                              juce::Justification justification, int maxLines, float minimumHorizontalScale)
{
    // Lays the text out as drawFittedText would, then takes the bounds of the glyph outlines. A
    // text without outlines gives an empty rectangle, which resized tests for.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                          (float) area.getHeight(), justification, maxLines, minimumHorizontalScale);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds();
}
} // namespace

void YEV_LinearSliderLarge::resized()
{
    slider.setBounds (0, 4, 136, 48);
    label.setBounds (0, 42, 136, 32);
    controls::useVerticalBarWhenNarrow (slider);

    // The value under the track and the label overlap by design; with our
    // fonts the value's ink can reach the label's. Then the label moves down
    // just far enough to leave a gap; where they are apart both keep their
    // places.
    float valueBottom = 0.0f;

    // The texts at both ends of the range and a row of all digits stand for the values that may be
    // shown; the lowest ink among them counts.
    for (const auto& text : { slider.getTextFromValue (slider.getMinimum()),
                              slider.getTextFromValue (slider.getMaximum()), juce::String ("0123456789") })
        valueBottom = juce::jmax (valueBottom, inkOf (makeHitchGroteskFont(), text, valueArea,
                                                      juce::Justification::centredTop, 1, 0.0f).getBottom());

    const auto font = label.getFont();
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // The label's own drawing picks its line count this way: an area 30 high with a font 20 high
    // gives (int) 1.5, one line.
    const auto maxLines = juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight()));
    const auto labelInk = inkOf (font, label.getText(), textArea, label.getJustificationType(), maxLines,
                                 label.getMinimumHorizontalScale());

    if (labelInk.isEmpty())
        return;

    // Both edges in this component's coordinates. With valueBottom 42.5 and label ink starting 5
    // below the label's top: 4 + 42.5 + 3 - (42 + 5) = 2.5.
    const auto overlap = (float) slider.getY() + valueBottom + labelGap - ((float) label.getY() + labelInk.getY());

    // Rounded up, since positions are whole units and rounding down would eat into the gap: 2.5
    // moves the label by 3, from 42 to 45. The setBounds above restores 42 on each call, so shifts
    // do not add up.
    if (overlap > 0.0f)
        label.setTopLeftPosition (0, label.getY() + (int) std::ceil (overlap));
}

void YEV_LinearSliderLarge::themeChanged (int theme)
{
    lf.textColour = ThemeColours::text[theme];
    label.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}

void YEV_LinearSliderLarge::LargeSliderLF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float pos, float,
                                                             float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.setColour (textColour);
    // For a slider 136 wide the track runs from x 8 to 128. Its rows 14 to 18 centre on y 16,
    // where the thumb sits.
    controls::fillBar (g, 8.0f, 14.0f, (float) slider.getWidth() - 16.0f, 4.0f);
    controls::fillThumb (g, { pos, 16.0f });

    g.setFont (makeHitchGroteskFont());
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), valueArea, juce::Justification::centredTop, 1);
}
