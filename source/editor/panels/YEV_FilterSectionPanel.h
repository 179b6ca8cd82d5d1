#pragma once

#include "editor/panels/YEV_GUIBase.h"

namespace plugin
{
class Parameters;
}

/*  The filter section: Filter A and Filter B, their routing, the gain stage
    and the filter pad with its mapping manager.

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_FilterSectionPanel : public YEV_GUIBase
{
public:
    YEV_FilterSectionPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        juce::ignoreUnused (parameters);
        setName ("YEV_FilterSectionPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_FilterSectionPanel)
};
