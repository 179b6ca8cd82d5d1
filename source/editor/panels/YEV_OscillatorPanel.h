#pragma once

#include "editor/panels/YEV_GUIBase.h"

namespace plugin
{
class Parameters;
}

/*  The oscillator section: Osc A, the modulation oscillator, Osc B, the noise
    oscillator and the oscillator pad with its mapping manager.

    Placed by the instrument page at its design rectangle; it holds no
    controls yet and draws nothing, so the page background shows through.
*/
class YEV_OscillatorPanel : public YEV_GUIBase
{
public:
    YEV_OscillatorPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters, juce::Component* pageComponent)
        : YEV_GUIBase (state, pageComponent)
    {
        juce::ignoreUnused (parameters);
        setName ("YEV_OscillatorPanel");
    }

private:
    JUCE_DECLARE_NON_COPYABLE (YEV_OscillatorPanel)
};
