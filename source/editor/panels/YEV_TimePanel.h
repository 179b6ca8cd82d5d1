#pragma once

#include <array>
#include <memory>

#include "editor/YEV_ThemeManager.h"
#include "editor/controls/YEV_DualIconButton.h"
#include "editor/controls/YEV_FilmStripKnob.h"
#include "editor/controls/YEV_Knob.h"
#include "editor/controls/YEV_TextSlider.h"
#include "editor/modulation/YEV_XYPad.h"
#include "editor/panels/YEV_GUIBase.h"
#include "editor/panels/YEV_LockablePanelBase.h"
#include "editor/modulation/SectionPresetComponents.h"
#include "utilities/bv_AsyncAudioParameterListener.h"

/*  The Time effect (the four-tap delay).

    Each tap has a pad, a delay-time and a level text slider, a pan strip
    knob and a feedback knob; the section adds on/off, tempo sync, the
    tap/loop mode switch, the loop feedback knob, high- and low-pass cutoffs,
    the output level and the section lock ("TimeLock").

    "Time Mode" (followed through its own listener, so automation and patch
    loads count as much as the switch) shows the four tap feedback knobs and
    the tap drawing in tap mode, or the single loop feedback knob and the
    loop drawing in loop mode. "Time Sync" puts the four delay-time sliders
    on the grid of the tempo divisions; that only changes what the mouse
    sets, never the stored value, so building the panel or switching sync
    writes no parameter.

    Each tap's pad moves its delay time (across) and its level (up).
    Rectangles are page design units converted in resized. Message thread only.
*/
class YEV_TimePanel : public YEV_GUIBase,
                      public YEV_LockablePanelBase,
                      public YEV_ThemeManager::Listener
{
public:
    static constexpr int numTaps = 4;

    /** The film strips and images the panel draws, and its themed icons. */
    static juce::StringArray getImageNames();
    static juce::StringArray getIconNames();

    YEV_TimePanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent);
    ~YEV_TimePanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged (int theme) override;

    void timeModeChanged (float value);
    void syncChanged (float value);
    void setSyncMode (bool synced);

    bool isSynced() const noexcept { return synced; }

    /** The drawing the current mode shows; null when missing. */
    const juce::Drawable* getShownDrawing() const noexcept;

    /** Where the background drawing goes, in page design units. */
    static const juce::Rectangle<int> drawingArea;

private:
    brenvo::DisplayParameterListener timeModeListener;

public:
    EffectPresetComponent presetPicker;
    YEV_DualIconButton syncSwitch;

private:
    brenvo::DisplayParameterListener syncListener;
    bool synced = false;
    const int numDivisions;

public:
    YEV_DualIconButton onOffSwitch;
    YEV_DualIconButton modeSwitch;
    std::array<std::unique_ptr<YEV_XYPad>, numTaps> tapPads;
    std::array<std::unique_ptr<YEV_TextSlider>, numTaps> delayTimes;
    std::array<std::unique_ptr<YEV_TextSlider>, numTaps> tapLevels;
    std::array<std::unique_ptr<YEV_FilmStripKnob>, numTaps> pans;
    std::array<std::unique_ptr<YEV_Knob>, numTaps> feedbacks;
    YEV_Knob loopFeedback;
    YEV_FilmStripKnob highPass;
    YEV_FilmStripKnob lowPass;
    YEV_Knob level;
    juce::Label title;

    /** The two background drawings of the theme; a missing one stays null. */
    std::unique_ptr<juce::Drawable> tapDrawing, loopDrawing;

private:

    JUCE_DECLARE_NON_COPYABLE (YEV_TimePanel)
};
