#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The bounds rule of an envelope graph handle while it is dragged: a locked
    axis keeps its previous coordinate, everything else passes unchanged (the
    handle clamps itself to its area afterwards). */
class YEV_AdsrGraphAxisConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    bool lockX = false;
    bool lockY = false;
};
