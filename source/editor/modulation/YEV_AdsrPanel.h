#pragma once

#include "editor/modulation/YEV_AdsrModSource.h"
#include "editor/modulation/YEV_ModSourcePanelBase.h"

/*  The envelopes A, B and C (modulation slots 6, 7, 8), one at a time: the
    instance settings' "currentAdsrView" picks the one shown. Message thread
    only. */
class YEV_AdsrPanel : public YEV_ModSourcePanelBase
{
public:
    YEV_AdsrPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);
    ~YEV_AdsrPanel() override;

    YEV_AdsrModSource envelopeA, envelopeB, envelopeC;

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_AdsrPanel)
};
