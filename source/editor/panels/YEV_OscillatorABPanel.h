#pragma once

#include <array>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_PadAssignableKnobLarge.h"
#include "editor/controls/YEV_PadAssignableKnobMedium.h"
#include "editor/controls/YEV_PadAssignableLinearSliderLarge.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_WaveformDisplay.h"

/*  The design Osc A and Osc B share: title, waveform display, frequency
    knob, fine tune fader, waveshape, shape mod, FM and AM knobs and the
    sync switch. The two panels differ in their parameters' prefix and in
    the y of their rows (one Design each). Rectangles are page design
    units, placed with fromPage in resized. Message thread only.
*/
class YEV_OscillatorABPanel : public YEV_GUIBase,
                              public YEV_ThemeManager::Listener
{
public:
    struct Design
    {
        const char* prefix;      // "Osc A" or "Osc B"
        const char* title;       // "OSC A"
        const char* syncName;    // the sync switch's name and tooltip
        YEV_WaveformDisplay::OscillatorID oscillator;
        int titleY, waveformY, frequencyY, fineTuneY, knobsY, syncY;
    };

    static const Design designA, designB;

    struct KnobRow
    {
        const char* suffix;
        const char* text;
        int x;
        bool centreTick, blueLabel;
    };

    static const std::array<KnobRow, 4> knobRows;
    static constexpr const char* syncOnIcon = "osc_sync_on_svg";
    static constexpr const char* syncOffIcon = "osc_sync_off_svg";

    YEV_OscillatorABPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                           juce::Component* pageComponent, const Design& design);

    void resized() override;
    void themeChanged (int theme) override;

    /** The page rectangles of the controls, in the order of getControls. */
    std::vector<juce::Rectangle<int>> pageAreas() const;
    std::vector<juce::Component*> getControls();

    YEV_WaveformDisplay& getWaveform() noexcept { return waveform; }

private:
    const Design& design;
    juce::Label title;
    YEV_WaveformDisplay waveform;
    YEV_PadAssignableKnobLarge frequency;
    YEV_PadAssignableLinearSliderLarge fineTune;
    std::array<std::unique_ptr<YEV_PadAssignableKnobMedium>, 4> knobs;
    YEV_DualIconButton sync;

    JUCE_DECLARE_NON_COPYABLE (YEV_OscillatorABPanel)
};
