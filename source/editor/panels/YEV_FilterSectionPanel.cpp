/*
 * Assembles the filter section from the two filter panels and the controls around them, and
 * arranges it by the gain stage. A change of the "Gain Stage" parameter reaches the listener,
 * which updates gainPost and calls resized; that asks getLayout for the rectangles of the new
 * state and places every child again. The listener is declared after the controls, so it is
 * destroyed before the controls its callback moves.
 */
#include "editor/panels/YEV_FilterSectionPanel.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "editor/panels/PanelLayout.h"
#include "processor/PluginProcessor.h"

YEV_FilterSectionPanel::YEV_FilterSectionPanel (juce::AudioProcessorValueTreeState& state,
                                                plugin::Parameters& parameters, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      presetPicker (state, controls::padMappingsOf (state), controls::findProcessor (state)->getPatchManager()),
      filterA (state, parameters, controls::instanceSettingsOf (state), pageComponent),
      filterB (state, parameters, pageComponent),
      gain (state, parameters, "Gain", "GAIN", true, false, false, false),
      routing (state, "Filter Routing", routingStrip, 3, "ROUTING", false),
      vcaMode (state, "Vca Mode", "Env A/Gate -> VCA", vcaOffIcon, vcaOnIcon),
      gainStage (state, "Gain Stage", "Gain Pre / Post Filters", gainStageOffIcon, gainStageOnIcon),
      pad (state, "Filter Pad X", "Filter Pad Y"),
      handleX (controls::instanceSettingsOf (state), padSlotX),
      handleY (controls::instanceSettingsOf (state), padSlotY),
      sliderX (state, "Filter Pad X"),
      sliderY (state, "Filter Pad Y"),
      manager (state, parameters, true),
      managerButton ("Filter XY Pad Manager Button", managerIcon)
{
    setName ("YEV_FilterSectionPanel");
    presetPicker.setName ("FilterPresetComponent");

    panels::addTitle (*this, titleA, "FILTER A");
    panels::addTitle (*this, titleB, "FILTER B");

    // The routing selector takes no part in MIDI learn.
    routing.getSlider().midiOverlayEnabled = false;

    panels::addChildren (*this, getLayout(), &manager);
    // Its name is a component name; the tip says what it opens.
    managerButton.setTooltipText ("Pad Assignments");
    panels::wireManagerButton (managerButton, manager);

    // Without this parameter gainPost keeps its initial false and the section stays in the pre
    // layout.
    if (auto* stage = state.getParameter ("Gain Stage"))
        gainStageListener.setParameter (
            stage,
            [this] (float value)
            {
                // Any value other than exactly zero counts as post.
                gainPost = value != 0.0f;
                resized();
            },
            true);
}

std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> YEV_FilterSectionPanel::getLayout()
{
    const auto post = gainPost;

    // Order matters where rectangles overlap: filterB starts at y 544, so handleX at y 556 and
    // sliderX at y 544 must follow it to lie on top. The pad begins at x 1664 and overlaps
    // sliderY, which ends at 1672, by 8 units. From pre to post the gain knob and the VCA switch
    // both move right by 176 (1272 to 1448, 1312 to 1488), which keeps the switch 40 units in from
    // the knob's left edge.
    return { { &titleA, { 1264, 340, 220, 40 } },
             { &titleB, { 1264, 580, 220, 40 } },
             { &filterA, { 1232, 16, 640, 380 } },
             { &filterB, { 1232, 544, 640, 264 } },
             { &presetPicker, { 1416, 24, 272, 32 } },
             { &gain, post ? juce::Rectangle<int> { 1448, 388, 120, 120 } : juce::Rectangle<int> { 1272, 388, 120, 120 } },
             { &routing, post ? juce::Rectangle<int> { 1264, 396, 112, 112 } : juce::Rectangle<int> { 1464, 396, 112, 112 } },
             { &vcaMode, post ? juce::Rectangle<int> { 1488, 528, 36, 36 } : juce::Rectangle<int> { 1312, 528, 36, 36 } },
             { &gainStage, { 1400, 528, 36, 36 } },
             { &handleX, { 1816, 556, 24, 24 } },
             { &handleY, { 1636, 376, 24, 24 } },
             { &sliderX, { 1688, 544, 128, 48 } },
             { &sliderY, { 1624, 400, 48, 128 } },
             { &pad, { 1664, 376, 176, 176 } },
             { &managerButton, { 1632, 552, 32, 32 } },
             { &manager, { 1632, 344, 216, 240 } } };
}

void YEV_FilterSectionPanel::resized()
{
    panels::place (*this, getLayout());
}

void YEV_FilterSectionPanel::themeChanged (int theme)
{
    // The theme number indexes the colour table directly, so it must be a valid index there.
    titleA.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
    titleB.setColour (juce::Label::textColourId, ThemeColours::text[theme]);
}
