#pragma once

#include "editor/panels/YEV_GUIBase.h"

/*  The Time effect (the four-tap delay).

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_TimePanel : public YEV_GUIBase
{
public:
    YEV_TimePanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        setName ("YEV_TimePanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_TimePanel)
};
