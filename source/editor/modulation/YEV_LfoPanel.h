#pragma once

#include "editor/modulation/YEV_LfoModSource.h"
#include "editor/modulation/YEV_ModSourcePanelBase.h"

/*  The LFOs A, B and C (modulation slots 9, 10, 11), one at a time: the
    instance settings' "currentLfoView" picks the one shown. Message thread
    only. */
class YEV_LfoPanel : public YEV_ModSourcePanelBase
{
public:
    YEV_LfoPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);
    ~YEV_LfoPanel() override;

    YEV_LfoModSource lfoA, lfoB, lfoC;

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_LfoPanel)
};
