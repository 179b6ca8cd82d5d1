#pragma once

#include <array>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/panels/YEV_GUIBase.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  The noise LFO (modulation slot 12): bitcrush, sample-and-hold rate and
    slew knobs, sync and retrigger switches.

    While synced, the S&H rate and slew knobs step through the rate table
    the engine reads them from (24 divisions), so every division can be
    chosen; bitcrush never steps. Message thread only.
*/
class YEV_NoiseLfoPanel : public YEV_GUIBase,
                          public YEV_ThemeManager::Listener
{
public:
    YEV_NoiseLfoPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);
    ~YEV_NoiseLfoPanel() override;

    void syncChanged (float value);

    void resized() override;
    void themeChanged (int theme) override;

    static juce::StringArray getImageNames();
    static juce::StringArray getIconNames();

    juce::Label title;
    YEV_FilmStripKnob bitcrush, sampleAndHoldRate, slew;
    YEV_DualIconButton syncSwitch, retriggerSwitch;

    bool isSynced() const noexcept { return syncOn; }
    const int divisionCount;

private:
    brenvo::DisplayParameterListener syncListener;
    bool syncOn = false;

    JUCE_DECLARE_NON_COPYABLE (YEV_NoiseLfoPanel)
};
