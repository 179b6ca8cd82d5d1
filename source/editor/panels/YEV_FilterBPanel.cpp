/*
 * Builds the Filter B controls, each bound to its parameter in the constructor's initialiser list,
 * and places them from one table. getLayout feeds both the adding of the children and their
 * placing in resized, so a new control needs an entry there to appear at all.
 */
#include "editor/panels/YEV_FilterBPanel.h"

#include "editor/panels/PanelLayout.h"

// The constructor and getLayout pick these rows by number: row 0 is the poles switch, row 1 the
// enable switch. Swapping them would exchange the two parameters as well as the positions.
const std::array<YEV_FilterBPanel::ButtonRow, 2> YEV_FilterBPanel::buttonRows { {
    { "Filter B Poles", "Filter B 2/4 Poles", "switch_poles_on_svg", "switch_poles_off_svg", { 1556, 580, 36, 36 } },
    { "Filter B Off/On", "Filter B Enable", "switch_bypass_on_svg", "switch_bypass_off_svg", { 1500, 580, 36, 36 } },
} };

YEV_FilterBPanel::YEV_FilterBPanel (juce::AudioProcessorValueTreeState& state, plugin::Parameters& parameters,
                                    juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      modOscFm (state, parameters, "Filter B Frequency Mod", "MOD OSC FM", true, false, false, false),
      frequency (state, parameters, "Filter B Frequency", "FREQUENCY", true, false),
      resonance (state, parameters, "Filter B Resonance", "RESONANCE", true, false, false, false),
      mode (state, parameters, "Filter B Mode"),
      poles (state, buttonRows[0].parameterID, buttonRows[0].name, buttonRows[0].offIcon, buttonRows[0].onIcon),
      enable (state, buttonRows[1].parameterID, buttonRows[1].name, buttonRows[1].offIcon, buttonRows[1].onIcon)
{
    setName ("YEV_FilterBPanel");

    panels::addChildren (*this, getLayout());
}

std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> YEV_FilterBPanel::getLayout()
{
    // The pointers refer to members, so the list is valid only while the panel lives.
    return { { &modOscFm, { 1248, 664, 120, 120 } }, { &frequency, { 1404, 624, 152, 160 } },
             { &resonance, { 1592, 664, 120, 120 } }, { &mode, { 1736, 664, 120, 120 } },
             { &poles, buttonRows[0].area },          { &enable, buttonRows[1].area } };
}

void YEV_FilterBPanel::resized()
{
    panels::place (*this, getLayout());
}
