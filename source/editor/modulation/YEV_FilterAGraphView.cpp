/*
 * Hosts a single response graph and stretches it over the full view on resizing, so the graph's
 * coordinates match the view's own.
 */
#include "editor/modulation/YEV_FilterAGraphView.h"

YEV_FilterAGraphView::YEV_FilterAGraphView (juce::AudioProcessorValueTreeState& state,
                                            juce::ValueTree& instanceSettings, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      graph (state, instanceSettings)
{
    setName ("YEV_FilterAGraphView");
    addAndMakeVisible (graph);
}

void YEV_FilterAGraphView::resized()
{
    graph.setBounds (getLocalBounds()); // the graph redraws its curve for the new size
}
