#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Pieces the faders' look-and-feels share: the rounded bar of tracks and
    marks, the 12-pixel thumb, and the pad assignment of a pad-assignable
    fader (drop outline, amount bar from the thumb, thumb again in the
    mapping colour). Message thread only. */
namespace controls
{
/** A bar: a rounded rectangle with corner size 1. */
void fillBar (juce::Graphics& g, float x, float y, float w, float h);

/** The thumb: a filled circle of diameter 12 centred on the point. */
void fillThumb (juce::Graphics& g, juce::Point<float> centre);

/** The amount bar's span along x for a thumb at pos with amount a on a
    slider area starting at x, w wide: forwards min(x + w - pos, a w) from
    pos; backwards from pos + a w raised to x, else lowered to w (the
    slider's width, as the design draws it). */
juce::Range<float> assignmentBarSpan (float x, float w, float pos, float amount) noexcept;

struct FaderAssignmentGeometry
{
    juce::Rectangle<float> dropOutline; // outlined while a handle hovers
    float barY;                         // the amount bar, 4 high
    juce::Point<float> thumbCentre;     // the thumb drawn again
};

/** Where the text of a label ends on the right, in its parent's
    coordinates (its font, border and justification taken into account). */
float labelTextRight (const juce::Label& label);

/** A fader's value text, right-justified in valueBox but starting no
    further left than a small gap after the text of the label beside it
    (when given), in the font made small enough to fit that room. */
void drawValueBesideLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> valueBox, const juce::Label* label);

/** The assignment of a pad-assignable slider (nothing for another slider). */
void drawFaderAssignment (juce::Graphics& g, juce::Slider& slider, float x, float w, float pos,
                          const FaderAssignmentGeometry& geometry);
} // namespace controls
