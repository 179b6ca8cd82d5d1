/*
 * Shows the mod oscillator's controls and swaps its knobs to suit the frequency mode. All six
 * knobs exist from construction, each bound to its own parameter; a mode change only alters which
 * are visible, through modeListener and showMode. Placement relies on pageAreas and getControls
 * listing the same controls in the same order.
 */
#include "editor/panels/YEV_ModOscillatorPanel.h"

#include "editor/panels/PanelLayout.h"
#include "editor/panels/YEV_ControlPanel.h"

// The three flags say whether a knob shows in modes 0, 1 and 2. Knobs that share a rectangle must
// never share a mode: mode 0 shows rows 0, 3 and 5, mode 1 rows 1, 4 and 5, mode 2 rows 2, 4 and
// 5.
const std::array<YEV_ModOscillatorPanel::KnobRow, 6> YEV_ModOscillatorPanel::knobRows { {
    { "Mod Osc Key", "FREQUENCY", { 644, 408, 120, 120 }, false, { true, false, false } },
    { "Mod Osc Free", "FREQUENCY", { 644, 408, 120, 120 }, false, { false, true, false } },
    { "Mod Osc LFO", "FREQUENCY", { 644, 408, 120, 120 }, false, { false, false, true } },
    { "Mod Osc Fine Tune", "FINE", { 772, 408, 120, 120 }, true, { true, false, false } },
    { "Mod Osc Fine Tune Multiplier", "FINE", { 772, 408, 120, 120 }, true, { false, true, true } },
    { "Mod Osc Waveshape", "WAVESHAPE", { 900, 408, 120, 120 }, false, { true, true, true } },
} };

YEV_ModOscillatorPanel::YEV_ModOscillatorPanel (juce::AudioProcessorValueTreeState& state,
                                                plugin::Parameters& parameters, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      waveform (state, "Mod Osc Waveform", "Mod Osc Waveshape", YEV_WaveformDisplay::modOsc),
      retrigger (state, "Mod Osc Retrigger", "Mod Osc Retrigger", retriggerOffIcon, retriggerOnIcon),
      frequencyMode (state, "Mod Osc Frequency Mode", YEV_ControlPanel::valueStrings (state, "Mod Osc Frequency Mode"),
                     true)
{
    setName ("YEV_ModOscillatorPanel");

    panels::addTitle (*this, title, "MOD OSC");
    title.setColour (juce::Label::textColourId, juce::Colour (titleColour));
    addAndMakeVisible (waveform);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& row = knobRows[i];
        knobs[i] = std::make_unique<YEV_PadAssignableKnobMedium> (state, parameters, row.parameterID, row.text, false,
                                                                  row.centreTick, true, false);
        addAndMakeVisible (*knobs[i]);
    }

    addAndMakeVisible (retrigger);
    addAndMakeVisible (frequencyMode);

    // The value is rounded because a cast would truncate: 1.9999 must give mode 2, not 1.
    if (auto* mode = state.getParameter ("Mod Osc Frequency Mode"))
        modeListener.setParameter (mode, [this] (float value) { showMode (juce::roundToInt (value)); }, true);
}

void YEV_ModOscillatorPanel::showMode (int mode)
{
    // The flag arrays have three entries, so any other mode is ignored and the knobs stay as they
    // were.
    if (mode < 0 || mode > 2)
        return;

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setVisible (knobRows[i].shownInMode[(size_t) mode]);
}

std::vector<juce::Rectangle<int>> YEV_ModOscillatorPanel::pageAreas() const
{
    // Entries 0 and 1 are the title and waveform, 2 to 7 the knobs in row order, 8 the retrigger
    // switch and 9 the frequency mode.
    std::vector<juce::Rectangle<int>> areas { { 760, 340, 252, 40 }, { 528, 407, 96, 104 } };

    for (const auto& row : knobRows)
        areas.push_back (row.area);

    areas.push_back ({ 684, 340, 36, 36 });
    areas.push_back ({ 528, 344, 96, 32 });
    return areas;
}

std::vector<juce::Component*> YEV_ModOscillatorPanel::getControls()
{
    std::vector<juce::Component*> controls { &title, &waveform };

    for (auto& knob : knobs)
        controls.push_back (knob.get());

    controls.push_back (&retrigger);
    controls.push_back (&frequencyMode);
    return controls;
}

void YEV_ModOscillatorPanel::resized()
{
    const auto areas = pageAreas();
    const auto controls = getControls();

    // The loop is bounded by the controls alone, so pageAreas must return at least as many
    // entries, ten at present.
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->setBounds (fromPage (areas[i]));
}
