/*
 * Draws the parts that faders have in common, in whatever colour the Graphics holds at the time.
 * drawFaderAssignment lets beginAssignmentDrawing choose the colour and decide whether to go on,
 * then draws the bar from assignmentBarSpan and the thumb over it. drawValueBesideLabel uses
 * labelTextRight to keep the value off the label's text.
 */
#include "editor/controls/FaderDrawing.h"

#include "editor/EditorFonts.h"
#include "editor/controls/PadAssignmentDrawing.h"
#include "editor/controls/YEV_PadAssignableSliderBase.h"

namespace controls
{
void fillBar (juce::Graphics& g, float x, float y, float w, float h)
{
    g.fillRoundedRectangle (x, y, w, h, 1.0f);
}

void fillThumb (juce::Graphics& g, juce::Point<float> centre)
{
    g.fillEllipse (centre.x - 6.0f, centre.y - 6.0f, 12.0f, 12.0f);
}

juce::Range<float> assignmentBarSpan (float x, float w, float pos, float amount) noexcept
{
    // With x 8, w 160, pos 88 and amount 0.75, the wanted 120 is cut to the 80 left, so the bar
    // ends at 168.
    if (amount >= 0.0f)
        return { pos, pos + juce::jmax (0.0f, juce::jmin (x + w - pos, amount * w)) };

    // The same thumb with amount -0.75 gives 88 - 120 = -32, raised to 8: the bar runs from 8 to
    // 88.
    auto start = pos + amount * w;

    if (start < x)
        start = x;
    else if (start > w)
        start = w;

    // A thumb left of x gives an empty span at x, not a reversed one.
    return { start, juce::jmax (start, pos) };
}

void drawFaderAssignment (juce::Graphics& g, juce::Slider& slider, float x, float w, float pos,
                          const FaderAssignmentGeometry& geometry)
{
    auto* padSlider = beginAssignmentDrawing (g, slider, geometry.dropOutline);

    if (padSlider == nullptr)
        return;

    const auto span = assignmentBarSpan (x, w, pos, padSlider->getMappingAmount());
    g.fillRect (juce::Rectangle<float> (span.getStart(), geometry.barY, span.getLength(), 4.0f));
    fillThumb (g, geometry.thumbCentre);
}
float labelTextRight (const juce::Label& label)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getBounds()).toFloat();
    // Text wider than the label counts only up to the label's inner width.
    const auto width = juce::jmin (area.getWidth(), label.getFont().getStringWidthFloat (label.getText()));
    const auto justification = label.getJustificationType();

    if (justification.testFlags (juce::Justification::left))
        return area.getX() + width;

    if (justification.testFlags (juce::Justification::right))
        return area.getRight();

    return area.getCentreX() + width / 2.0f;
}

void drawValueBesideLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> valueBox, const juce::Label* label)
{
    constexpr float gap = 6.0f;

    // The limit keeps the left edge inside the box, so a long label can shrink the room to zero
    // but not below.
    if (label != nullptr && label->getText().isNotEmpty())
        valueBox = valueBox.withLeft (juce::jlimit (valueBox.getX(), valueBox.getRight(), labelTextRight (*label) + gap));

    g.setFont (fitFontToWidth (font, text, valueBox.getWidth()));
    g.drawFittedText (text, valueBox.toNearestInt(), juce::Justification::centredRight, 1);
}
} // namespace controls
