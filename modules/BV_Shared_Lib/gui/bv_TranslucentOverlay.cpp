/*
 * Paints the dimming layer; opacity replaces any alpha that colour carries, and changed members
 * show on the next repaint.
 */
#include "gui/bv_TranslucentOverlay.h"

namespace brenvo::gui
{
void TranslucentOverlay::paint (juce::Graphics& g)
{
    g.setColour (colour.withAlpha (opacity));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);
}
} // namespace brenvo::gui
