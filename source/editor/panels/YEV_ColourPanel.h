#pragma once

#include "editor/panels/YEV_GUIBase.h"

/*  The Colour effect.

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_ColourPanel : public YEV_GUIBase
{
public:
    YEV_ColourPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        setName ("YEV_ColourPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_ColourPanel)
};
