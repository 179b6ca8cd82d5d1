/*
 * Assembles the oscillator section from four nested panels, a preset picker and the XY pad with
 * its sliders, handles and mapping manager. getLayout is the single list of children and
 * rectangles: the constructor adds the children from it and resized places them from it, so a new
 * child belongs there. The nested panels receive the same pageComponent and place their own
 * children in page units too.
 */
#include "editor/panels/YEV_OscillatorPanel.h"

#include "editor/controls/ControlBinding.h"
#include "editor/panels/PanelLayout.h"
#include "processor/PluginProcessor.h"

YEV_OscillatorPanel::YEV_OscillatorPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                          juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      oscA (state, parameters, pageComponent, YEV_OscillatorABPanel::designA),
      modOsc (state, parameters, pageComponent),
      oscB (state, parameters, pageComponent, YEV_OscillatorABPanel::designB),
      noise (state, parameters, pageComponent),
      presetPicker (state, controls::padMappingsOf (state), controls::findProcessor (state)->getPatchManager()),
      handleX (controls::instanceSettingsOf (state), padSlotX),
      handleY (controls::instanceSettingsOf (state), padSlotY),
      sliderX (state, "Osc Pad X"),
      sliderY (state, "Osc Pad Y"),
      pad (state, "Osc Pad X", "Osc Pad Y"),
      managerButton ("Oscillator XY Pad Manager Button", managerIcon),
      manager (state, parameters, false)
{
    setName ("YEV_OscillatorPanel");
    presetPicker.setName ("OscPresetComponent");

    panels::addChildren (*this, getLayout(), &manager);
    // Its name is a component name; the tip says what it opens.
    managerButton.setTooltipText ("Pad Assignments");
    panels::wireManagerButton (managerButton, manager);
}

// Order matters: the mapping manager comes last and spans x 280 to 496 and y 312 to 552, which
// takes in the whole pad (312 to 488, 344 to 520), so when shown it must lie above it.
std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> YEV_OscillatorPanel::getLayout()
{
    return { { &oscA, { 16, 16, 1024, 296 } },        { &modOsc, { 504, 312, 536, 240 } },
             { &oscB, { 16, 552, 1024, 256 } },       { &noise, { 16, 312, 256, 240 } },
             { &presetPicker, { 392, 24, 272, 32 } }, { &handleX, { 464, 524, 24, 24 } },
             { &handleY, { 284, 344, 24, 24 } },      { &sliderX, { 336, 512, 128, 48 } },
             { &sliderY, { 272, 368, 48, 128 } },     { &pad, { 312, 344, 176, 176 } },
             { &managerButton, { 280, 520, 32, 32 } }, { &manager, { 280, 312, 216, 240 } } };
}

void YEV_OscillatorPanel::resized()
{
    panels::place (*this, getLayout());
}
