#pragma once

#include "editor/panels/YEV_GUIBase.h"

/*  The mixer: the levels of the oscillators.

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_MixerPanel : public YEV_GUIBase
{
public:
    YEV_MixerPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        setName ("YEV_MixerPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_MixerPanel)
};
