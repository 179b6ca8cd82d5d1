#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class YEV_PadAssignableSliderBase;

namespace controls
{
/** The start of a pad-assignable slider's assignment drawing, shared by the
    knobs and the faders: takes the mapping colour and outlines the drop area
    (corner 22, 2 thick) while a handle hovers. Returns the slider when it
    shows an assignment, for the caller to draw; null otherwise (also for a
    slider that cannot be assigned). Message thread. */
YEV_PadAssignableSliderBase* beginAssignmentDrawing (juce::Graphics& g, juce::Slider& slider,
                                                     juce::Rectangle<float> dropOutline);
} // namespace controls
