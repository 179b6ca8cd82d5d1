#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The ring knob drawing shared by the ring knobs' look-and-feels: an arc
    over the whole sweep, a pointer at the value, the value text inside the
    ring and, on a pad-assignable slider, the drop highlight and the arc of
    the pad assignment in the mapping colour. The medium knobs point with a
    dot, the large ones with a bar. Message thread only. */
namespace controls
{
struct RingKnobStyle
{
    juce::Colour textColour, arcColour;
    bool showCentreTick = false;
    bool largePointer = false;
};

void drawRingKnob (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                   float endAngle, juce::Slider& slider, const RingKnobStyle& style);

/** The look-and-feel of the ring knobs: only the rotary drawing. */
class RingKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit RingKnobLookAndFeel (bool largePointer = false) { style.largePointer = largePointer; }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider& slider) override
    {
        drawRingKnob (g, x, y, width, height, position, startAngle, endAngle, slider, style);
    }

    RingKnobStyle style;
};

/** The end angle of the assignment arc for a pointer at t with that amount. */
float assignmentArcEnd (float pointerAngle, float amount, float startAngle, float endAngle) noexcept;
} // namespace controls
