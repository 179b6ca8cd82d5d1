#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/controls/YEV_LinearSliderLarge2.h"
#include "editor/modulation/ComplexModPresetComponent.h"
#include "editor/modulation/YEV_LfoGraph.h"
#include "editor/panels/YEV_GUIBase.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

class LineGenerator;

/*  YEV_LfoModSource: one LFO (modulation slot 9, 10 or 11) as its drawn
    shape, rate and phase knobs, depth fader, switches and shape picker.

    While synced the rate knob steps through the division table the engine
    reads the rate from: the 24 rate divisions when the LFO runs as an LFO,
    the 23 time divisions when it runs as an envelope ("Mode" not 0), so
    every division can be chosen in either mode. The polarity switch also
    sets the line's bipolar flag, which the drawing follows.

    Message thread only.
*/
class YEV_LfoModSource : public YEV_GUIBase,
                         public YEV_ThemeManager::Listener
{
public:
    YEV_LfoModSource (juce::AudioProcessorValueTreeState& state, int slot, juce::Component* pageComponent);
    ~YEV_LfoModSource() override;

    void syncChanged (float value);
    void modeChanged (float value);
    void polarityChanged (float value);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged (int theme) override;

    /** The number of steps the rate knob takes while synced in this mode. */
    int getDivisionCount() const noexcept;

    static juce::StringArray getIconNames();

    const int slotNumber;
    LineGenerator* const line;
    YEV_LfoGraph lfoGraph;
    YEV_DualIconButton syncSwitch, retriggerSwitch, polaritySwitch;
    YEV_Knob rate, phase;
    YEV_LinearSliderLarge2 depth;

    /** The shape picker; absent only when the state belongs to another
        kind of processor (no line, no library). */
    std::unique_ptr<ComplexModPresetComponent> presetPicker;

    bool isSynced() const noexcept { return syncOn; }

private:
    void updateRateSteps();

    brenvo::DisplayParameterListener syncListener, polarityListener, modeListener;
    bool syncOn = false;
    bool envelopeMode = false;
    juce::Colour borderColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YEV_LfoModSource)
};
