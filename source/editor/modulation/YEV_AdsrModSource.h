#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/controls/YEV_LinearSliderLarge2.h"
#include "editor/controls/YEV_TextSlider.h"
#include "editor/modulation/YEV_AdsrGraph.h"
#include "editor/panels/YEV_GUIBase.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  YEV_AdsrModSource: one envelope (modulation slot 6, 7 or 8) as its graph,
    time and level sliders, curve knobs, depth fader and switches.

    While the envelope is synced the time sliders step through the envelope
    division table and the graph's handles snap to the same divisions; the
    sustain level never steps. Rectangles are page design units. Message
    thread only.
*/
class YEV_AdsrModSource : public YEV_GUIBase,
                          public YEV_ThemeManager::Listener
{
public:
    YEV_AdsrModSource (juce::AudioProcessorValueTreeState& state, int slot, juce::Component* pageComponent);
    ~YEV_AdsrModSource() override;

    void setSyncMode (bool shouldSync);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged (int theme) override;

    static juce::StringArray getIconNames();

    const int slotNumber;
    YEV_AdsrGraph graph;
    YEV_TextSlider attack, decay, sustain, release;
    YEV_DualIconButton syncSwitch, loopSwitch;
    YEV_Knob attackCurve, decayReleaseCurve;
    YEV_LinearSliderLarge2 depth;

    bool isSynced() const noexcept { return syncOn; }
    const int divisionCount;

private:
    brenvo::DisplayParameterListener syncListener;
    bool syncOn = false;
    juce::Colour borderColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_AdsrModSource)
};
