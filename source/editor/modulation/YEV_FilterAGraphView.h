#pragma once

#include "editor/modulation/YEV_FilterGraph.h"
#include "editor/panels/YEV_GUIBase.h"

/*  The Filter A panel's graph view: the response graph over the whole
    view. Message thread only. */
class YEV_FilterAGraphView : public YEV_GUIBase
{
public:
    YEV_FilterAGraphView (juce::AudioProcessorValueTreeState& state, juce::ValueTree& instanceSettings,
                          juce::Component* pageComponent);

    void resized() override;

    YEV_FilterGraph& getGraph() noexcept { return graph; }

private:
    YEV_FilterGraph graph;

    JUCE_DECLARE_NON_COPYABLE (YEV_FilterAGraphView)
};
