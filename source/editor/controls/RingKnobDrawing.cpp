/*
 * Draws a knob as a ring with a pointer and its value as text, then lays the pad assignment over
 * it. drawRingKnob draws the first layer in the style's colours; beginAssignmentDrawing then
 * switches to the mapping colour, in which the assignment arc, the tick and the pointer are drawn.
 * The small helpers use the colour already set, so each setColour must come before them.
 */
#include "editor/controls/RingKnobDrawing.h"

#include <cmath>

#include "editor/EditorFonts.h"
#include "editor/controls/PadAssignmentDrawing.h"
#include "editor/controls/YEV_PadAssignableSliderBase.h"

namespace controls
{
namespace
{
    // Angles are in radians, clockwise from twelve o'clock. The end may lie before the start, as
    // it does for a negative assignment.
    void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        arc = arc.createPathWithRoundedCorners (8.0f);
        g.strokePath (arc, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    void fillPointer (juce::Graphics& g, float r, float angle, juce::Point<float> centre, bool large)
    {
        // Built pointing straight up around the origin, then rotated, then moved to the centre;
        // moving first would swing it around the wrong point. With r 40 the bar spans y -35.6 to
        // -23.6 and the dot -36.4 to -28.4.
        juce::Path pointer;

        if (large)
            pointer.addRoundedRectangle (-2.0f, -0.89f * r, 4.0f, 0.3f * r, 3.0f);
        else
            pointer.addEllipse (-4.0f, -0.91f * r, 8.0f, 8.0f);

        pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre.x, centre.y));

        if (! g.getClipBounds().isEmpty() && ! pointer.isEmpty())
            g.fillPath (pointer);
    }

    void drawTick (juce::Graphics& g, juce::Point<float> centre, float fromY, float toY, float thickness)
    {
        g.drawLine (centre.x, fromY, centre.x, toY, thickness);
    }
} // namespace

float assignmentArcEnd (float pointerAngle, float amount, float startAngle, float endAngle) noexcept
{
    // In degrees, for a sweep from 220 to 500 and a pointer at 360: amount 0.5 ends at 500, 0.75
    // would reach 570 and is held at 500, and -0.25 ends at 290.
    return juce::jlimit (startAngle, endAngle, amount * (endAngle - startAngle) + pointerAngle);
}

void drawRingKnob (juce::Graphics& g, int xi, int yi, int widthi, int heighti, float position, float startAngle,
                   float endAngle, juce::Slider& slider, const RingKnobStyle& style)
{
    const auto x = (float) xi, y = (float) yi, width = (float) widthi, height = (float) heighti;

    // The ring sits in a centred square on the shorter side: 100 by 80 gives size 80, inset 4,
    // ring side 72 and radius 36.
    const auto size = juce::jmin (width, height);
    const auto inset = 0.05f * size;
    const auto ringSide = 0.9f * size;
    const juce::Rectangle<float> ring (x + (width - size) / 2.0f + inset, y + (height - size) / 2.0f + inset, ringSide,
                                       ringSide);
    const auto ringRadius = ringSide / 2.0f;

    // Separate from ringRadius, as it is halved in whole pixels and less a fixed 4: both are 36 at
    // size 80, but at 120 r is 56 and ringRadius 54.
    const auto r = (float) (juce::jmin (widthi / 2, heighti / 2) - 4);
    const juce::Point<float> centre { x + width / 2.0f, y + height / 2.0f };
    const auto pointerAngle = startAngle + position * (endAngle - startAngle);
    const auto tickThickness = 0.03f * size;

    g.setColour (style.arcColour);
    strokeArc (g, ring.getCentre(), ringRadius, startAngle, endAngle);

    if (style.showCentreTick)
        drawTick (g, centre, centre.y - (style.largePointer ? 1.0f : 1.1f) * r - 1.0f, centre.y - 0.9f * r,
                  tickThickness);

    fillPointer (g, r, pointerAngle, centre, style.largePointer);

    // The read-out stays inside the ring: as wide as the ring's inside is
    // at the height of the text's capitals, a little clear of the arc.
    g.setColour (style.textColour);
    const auto text = slider.getTextFromValue (slider.getValue());
    const auto baseFont = style.largePointer ? makeHitchGroteskFont().withPointHeight (20.0f) : makeHitchGroteskFont();
    // Half of the 4-pixel stroke lies inside ringRadius, so taking off 6 leaves 4 pixels clear.
    const auto inner = juce::jmax (0.0f, ringRadius - 6.0f);
    const auto halfCap = 0.36f * baseFont.getAscent();
    // The width of the circle at height halfCap: inner 30 and halfCap 18 give 2 x 24 = 48. The
    // inner limit keeps a tiny ring from taking the root of a negative number; the room is then 0.
    const auto room = 2.0f * std::sqrt (juce::jmax (0.0f, inner * inner - halfCap * halfCap));
    g.setFont (fitFontToWidth (baseFont, text, room));
    const auto ri = (int) r;
    g.drawFittedText (text, { (int) centre.x - ri, (int) centre.y - ri, 2 * ri, 2 * ri }, juce::Justification::centred, 1);

    auto* padSlider = beginAssignmentDrawing (g, slider, { x, y, width, height });

    if (padSlider == nullptr)
        return;

    const auto end = assignmentArcEnd (pointerAngle, padSlider->getMappingAmount(), startAngle, endAngle);
    strokeArc (g, ring.getCentre(), ringRadius, pointerAngle, end);

    // For the large pointer this covers the first tick exactly; for the dot it sits further in,
    // from about where the first tick ends.
    if (style.showCentreTick)
        drawTick (g, centre, centre.y - (style.largePointer ? 1.0f : 0.9f) * r - 1.0f,
                  centre.y - (style.largePointer ? 0.9f : 0.8f) * r, tickThickness);

    fillPointer (g, r, pointerAngle, centre, style.largePointer);
}
} // namespace controls
