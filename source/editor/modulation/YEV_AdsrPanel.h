#pragma once

#include "editor/panels/YEV_GUIBase.h"

/*  The envelopes A, B and C, shown one at a time.

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_AdsrPanel : public YEV_GUIBase
{
public:
    YEV_AdsrPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        setName ("YEV_AdsrPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_AdsrPanel)
};
