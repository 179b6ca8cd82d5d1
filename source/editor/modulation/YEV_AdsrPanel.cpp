/*
 * Builds one editor each for slots 6, 7 and 8 on the page held by the base, then registers their
 * addresses with setSources in the order A, B, C.
 */
#include "editor/modulation/YEV_AdsrPanel.h"

#include "processor/StateIDs.h"

YEV_AdsrPanel::YEV_AdsrPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_ModSourcePanelBase (state, pageComponent, "ENV", StateIDs::currentAdsrView, { 2288, 354, 112, 40 },
                              { 2400, 352, 160, 40 }),
      envelopeA (state, 6, getPage()),
      envelopeB (state, 7, getPage()),
      envelopeC (state, 8, getPage())
{
    setName ("YEV_AdsrPanel");
    setSources ({ &envelopeA, &envelopeB, &envelopeC });
}

YEV_AdsrPanel::~YEV_AdsrPanel() = default;
