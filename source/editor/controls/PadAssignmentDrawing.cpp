/*
 * Begins a slider's pad-assignment drawing and tells the caller, by the pointer it returns,
 * whether to continue.
 */
#include "editor/controls/PadAssignmentDrawing.h"

#include "editor/controls/YEV_PadAssignableSliderBase.h"

namespace controls
{
YEV_PadAssignableSliderBase* beginAssignmentDrawing (juce::Graphics& g, juce::Slider& slider,
                                                     juce::Rectangle<float> dropOutline)
{
    auto* padSlider = dynamic_cast<YEV_PadAssignableSliderBase*> (&slider);

    if (padSlider == nullptr)
        return nullptr;

    g.setColour (padSlider->mappingColour);

    if (padSlider->isDragOver())
    {
        juce::Path outline;
        outline.addRoundedRectangle (dropOutline, 22.0f);
        g.strokePath (outline, juce::PathStrokeType (2.0f));
    }

    // The outline may have been drawn although null is returned. On a non-null return the mapping
    // colour is still set for the caller's drawing.
    return padSlider->getMappedSlot().has_value() ? padSlider : nullptr;
}
} // namespace controls
