/*
 * Creates one view for each of the slots 9 to 11 and hands their addresses to the base panel in
 * the constructor body, because the base is built before these members.
 */
#include "editor/modulation/YEV_LfoPanel.h"

#include "processor/StateIDs.h"

YEV_LfoPanel::YEV_LfoPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_ModSourcePanelBase (state, pageComponent, "LFO", StateIDs::currentLfoView, { 2288, 758, 112, 40 },
                              { 2400, 756, 160, 40 }),
      lfoA (state, 9, getPage()),
      lfoB (state, 10, getPage()),
      lfoC (state, 11, getPage())
{
    setName ("YEV_LfoPanel");
    setSources ({ &lfoA, &lfoB, &lfoC });
}

YEV_LfoPanel::~YEV_LfoPanel() = default;
