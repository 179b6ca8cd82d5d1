#pragma once

#include <array>

#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/controls/YEV_TextSelector.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_WaveformDisplay.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  The modulation oscillator: frequency mode, retrigger, waveform display
    and its knobs. The three frequency knobs share one place and so do the
    two fine knobs; the frequency mode decides which of them shows (KEY: key
    and fine tune; FREE: free and multiplier; LFO: LFO and multiplier).
    Rectangles are page design units. Message thread only.
*/
class YEV_ModOscillatorPanel : public YEV_GUIBase
{
public:
    YEV_ModOscillatorPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                            juce::Component* pageComponent);

    void resized() override;

    struct KnobRow
    {
        const char* parameterID;
        const char* text;
        juce::Rectangle<int> area;
        bool centreTick;
        std::array<bool, 3> shownInMode; // KEY, FREE, LFO
    };

    static const std::array<KnobRow, 6> knobRows;
    static constexpr juce::uint32 titleColour = 0xFFC3CCD0;
    static constexpr const char* retriggerOnIcon = "switch_retrig_mod_on_svg";
    static constexpr const char* retriggerOffIcon = "switch_retrig_mod_off_svg";

    std::vector<juce::Rectangle<int>> pageAreas() const;
    std::vector<juce::Component*> getControls();

    YEV_PadAssignableKnobMedium& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    YEV_WaveformDisplay& getWaveform() noexcept { return waveform; }

private:
    void showMode (int mode);

    juce::Label title;
    brenvo::DisplayParameterListener modeListener;
    YEV_WaveformDisplay waveform;
    std::array<std::unique_ptr<YEV_PadAssignableKnobMedium>, 6> knobs;
    YEV_DualIconButton retrigger;
    YEV_TextSelector frequencyMode;

    JUCE_DECLARE_NON_COPYABLE (YEV_ModOscillatorPanel)
};
