#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace brenvo::gui
{
/** Dims what lies under it: `colour` (black unless the owner says
    otherwise) at `opacity` in a rounded rectangle over its whole area.
    Owners set the members directly. */
class TranslucentOverlay : public juce::Component
{
public:
    TranslucentOverlay() = default;

    void paint (juce::Graphics& g) override;

    float opacity = 0.4f;
    float cornerSize = 33.0f;
    juce::Colour colour { juce::Colours::black };

private:
    JUCE_DECLARE_NON_COPYABLE (TranslucentOverlay)
};
} // namespace brenvo::gui
