#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/modulation/LineEditor.h"

/*  YEV_LfoGraph: the drawn shape of one LFO (modulation slot 9, 10 or 11),
    edited in place. The editor is transparent (the panel shows through),
    has a grid of 16 columns and fills the graph but for 2 units at either
    side. Message thread only.
*/
class YEV_LfoGraph : public juce::Component
{
public:
    YEV_LfoGraph (int slot, LineGenerator* line);
    ~YEV_LfoGraph() override;

    void resized() override;

    static constexpr int gridColumns = 16;

    const int slotNumber;
    LineEditor lineEditor;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_LfoGraph)
};
