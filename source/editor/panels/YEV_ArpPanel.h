#pragma once

#include "editor/panels/YEV_GUIBase.h"

/*  The arpeggiator and its generative pattern player.

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_ArpPanel : public YEV_GUIBase
{
public:
    YEV_ArpPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        setName ("YEV_ArpPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_ArpPanel)
};
