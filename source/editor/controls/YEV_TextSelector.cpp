/*
 * Paints a parameter's current choice as text between two arrows and passes clicks on to the base
 * class. The inherited slider holds the value and its look-and-feel paints the whole control,
 * asking choiceText for the entry at each paint. themeChanged only stores the colours which that
 * painting reads.
 */
#include "editor/controls/YEV_TextSelector.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"

YEV_TextSelector::YEV_TextSelector (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                                    const juce::StringArray& texts, bool blue)
    : YEV_RotaryKnob (state, parameterID),
      blueStyle (blue)
{
    lf.texts = texts;
    slider.setLookAndFeel (&lf);
    takeClicksFromSlider();
}

YEV_TextSelector::~YEV_TextSelector()
{
    // lf belongs to this class and is destroyed before the inherited slider, which must not keep a
    // pointer to it.
    slider.setLookAndFeel (nullptr);
}

void YEV_TextSelector::resized()
{
    slider.setBounds (getLocalBounds());
}

void YEV_TextSelector::mouseUp (const juce::MouseEvent& e)
{
    takeChoiceClick (e);
}

void YEV_TextSelector::themeChanged (int theme)
{
    // In the blue style only the background follows the theme; the text colour is one fixed value.
    if (blueStyle)
    {
        lf.backgroundColour = ThemeColours::blueAccent[theme].withAlpha ((juce::uint8) 0x33);
        lf.textColour = juce::Colour (blueStyleTextColour);
    }
    else
    {
        lf.backgroundColour = ThemeColours::text[theme].withAlpha ((juce::uint8) 0x33);
        lf.textColour = ThemeColours::text[theme];
    }
}

//==============================================================================
juce::String YEV_TextSelector::TextDisplayLF::choiceText (const juce::StringArray& texts, double value, double start,
                                                          double end)
{
    const auto n = texts.size();

    if (n == 0)
        return juce::String ((int) value);

    const auto v = (juce::int64) value;
    const auto s = (juce::int64) start;
    // Taking the larger end keeps the divisor below from being negative when the range is given
    // backwards.
    const auto e = (juce::int64) juce::jmax (start, end);

    // An empty range would divide by zero: it has one choice, the first.
    if (e == s)
        return texts[0];

    // Multiplying before dividing rounds only once: three texts over 0 to 4 give value 3 the entry
    // 3 * 2 / 4 = 1. Dividing first would give 0.
    const auto index = (v - s) * (juce::int64) (n - 1) / (e - s);

    if (index < 0 || index >= n)
        return {};

    return texts[(int) index];
}

void YEV_TextSelector::TextDisplayLF::drawRotarySlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float,
                                                        float, float, juce::Slider& slider)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (x, y, w, h, 8.0f);

    // Arrow boxes: o wide on the right, u on the left.
    const auto o = juce::jmin (w, 24.0f);
    // The right box takes its width first and the left one gets the rest: a width of 40 leaves 24
    // and 16.
    const auto u = juce::jmin (w - o, 24.0f);
    // Centres an arrow of 16 by 12 in its box less a 4-pixel margin: a height of 32 puts the top
    // at 4 + (24 - 12) / 2 = 10.
    const auto left = x + 4.0f + (juce::jmax (0.0f, u - 8.0f) - 16.0f) / 2.0f;
    const auto top = y + 4.0f + (juce::jmax (0.0f, h - 8.0f) - 12.0f) / 2.0f;
    const auto rightCentre = x + w - o + 4.0f + (juce::jmax (0.0f, o - 8.0f) - 16.0f) / 2.0f + 8.0f;

    juce::Path triangle;
    triangle.addTriangle (left, top + 12.0f, left + 16.0f, top + 12.0f, left + 8.0f, top);
    triangle = triangle.createPathWithRoundedCorners (3.0f);

    // Turning about the middle of the 16 by 12 box, not the triangle's centroid, keeps both arrows
    // centred on the same height.
    const juce::Point<float> centre { left + 8.0f, top + 6.0f };
    g.setColour (textColour);

    auto arrow = triangle;
    arrow.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    g.fillPath (arrow);

    // The left arrow is turned by half a circle to point right, then moved; the order matters
    // because the turn is about the left centre.
    arrow.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, centre.x, centre.y)
                              .translated (rightCentre - centre.x, 0.0f));
    g.fillPath (arrow);

    // The whole choice between the arrows, made smaller where it is wider.
    const auto text = choiceText (texts, slider.getValue(), slider.getMinimum(), slider.getMaximum());
    const auto area = juce::Rectangle<float> (x + u, y, w - o - u, h);
    g.setFont (fitFontToWidth (makeHikasamiFont(), text, area.getWidth(), 0.5f));
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 0.9f);
}
