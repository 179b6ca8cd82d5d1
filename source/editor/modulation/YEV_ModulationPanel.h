#pragma once

#include "editor/panels/YEV_GUIBase.h"

class YEV_ThemeManager;

namespace plugin
{
class Parameters;
class Modulators;
} // namespace plugin

/*  The modulation sources' amount strips and the modulation matrix. It lies
    on top of the other panels: 256 design units high, 976 while the matrix
    is open in the extended editor (then over the Colour and Time panels).

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_ModulationPanel : public YEV_GUIBase
{
public:
    YEV_ModulationPanel (juce::AudioProcessorValueTreeState& state, YEV_ThemeManager& themeManager,
                         plugin::Parameters& parameters, juce::Component* pageComponent, plugin::Modulators& modulators)
        : YEV_GUIBase (state, pageComponent)
    {
        juce::ignoreUnused (themeManager, parameters, modulators);
        setName ("YEV_ModulationPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_ModulationPanel)
};
