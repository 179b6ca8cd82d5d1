#pragma once

#include "editor/panels/YEV_GUIBase.h"

/*  Voice control: voice mode, glide, bend range, transposition and the
    master volume.

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_ControlPanel : public YEV_GUIBase
{
public:
    YEV_ControlPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        setName ("YEV_ControlPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_ControlPanel)
};
