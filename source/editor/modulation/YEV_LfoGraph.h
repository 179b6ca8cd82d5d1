#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class LineGenerator;

/*  YEV_LfoGraph: the drawn shape of one LFO (modulation slot 9, 10 or 11),
    edited in place. The editor fills the graph but for 2 units at either
    side. Message thread only.
*/
class YEV_LfoGraph : public juce::Component
{
public:
    YEV_LfoGraph (int slot, LineGenerator* line);
    ~YEV_LfoGraph() override;

    void resized() override;

    /** Follows the line's polarity: the bipolar shape fills to the centre line. */
    void setBipolar (bool shouldBeBipolar);

    const int slotNumber;
    juce::Component lineEditor;

private:
    LineGenerator* const line;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_LfoGraph)
};
