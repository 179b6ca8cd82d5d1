/*
 * Overwrites the proposed position in place on a locked axis; size, limits and stretch flags play
 * no part in the result.
 */
#include "editor/modulation/YEV_AdsrGraphAxisConstrainer.h"

void YEV_AdsrGraphAxisConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                const juce::Rectangle<int>& previousBounds,
                                                const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    if (lockY)
        bounds.setY (previousBounds.getY());

    if (lockX)
        bounds.setX (previousBounds.getX());
}
