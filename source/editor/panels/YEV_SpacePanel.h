#pragma once

#include "editor/panels/YEV_GUIBase.h"

/*  The Space effect (the granular reverb).

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_SpacePanel : public YEV_GUIBase
{
public:
    YEV_SpacePanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        setName ("YEV_SpacePanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_SpacePanel)
};
