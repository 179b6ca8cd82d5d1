/*
 * Lays out the controls of one envelope slot and switches them between free and stepped times.
 * Each control binds itself to a parameter ID taken by index from the slot's ID list, so the order
 * of that list decides what a control edits. The sync parameter is also watched here: its listener
 * calls setSyncMode, which passes the mode to the graph handles and the time sliders. Positions
 * are constants in page units, and fromPage converts them whenever bounds are set or the border is
 * painted.
 */
#include "editor/modulation/YEV_AdsrModSource.h"

#include <array>

#include "editor/ThemeColours.h"
#include "editor/modulation/ModSourceLayout.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/TimeRanges.h"

namespace
{
const juce::Rectangle<int> graphArea { 1920, 60, 512, 236 };
const juce::Rectangle<int> attackCurveArea { 2448, 64, 120, 120 };
const juce::Rectangle<int> decayReleaseCurveArea { 2448, 184, 120, 120 };
const juce::Rectangle<int> depthArea { 1912, 356, 136, 48 };
const juce::Rectangle<int> loopArea { 2148, 352, 36, 36 };
const juce::Rectangle<int> syncArea { 2212, 352, 36, 36 };

juce::Rectangle<int> timeSliderArea (int i)
{
    // Neighbours start 128 apart but are 132 wide, so they overlap by 4; the last one, i = 3,
    // starts at 2304.
    return { 1920 + 128 * i, 312, 132, 32 };
}

const juce::String syncOnIcon { "switch_sync_on_svg" }, syncOffIcon { "switch_sync_off_svg" };
const juce::String loopOnIcon { "switch_loop_on_svg" }, loopOffIcon { "switch_loop_off_svg" };

juce::String idOf (int slot, int index)
{
    // Indices 0 to 3 are attack, decay, sustain and release, 4 is sync, 5 and 6 the curves, 7 loop
    // and 8 depth.
    return ParameterIDLists::getEnvelopeIDs (slot)[index];
}
} // namespace

YEV_AdsrModSource::YEV_AdsrModSource (juce::AudioProcessorValueTreeState& state, int slot,
                                      juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      slotNumber (slot),
      graph (state, ParameterIDLists::getEnvelopeIDs (slot)),
      attack (state, idOf (slot, 0), "ATT", false),
      decay (state, idOf (slot, 1), "DEC", false),
      sustain (state, idOf (slot, 2), "SUS", false),
      release (state, idOf (slot, 3), "REL", false),
      syncSwitch (state, idOf (slot, 4), "Envelope Sync", syncOffIcon, syncOnIcon),
      loopSwitch (state, idOf (slot, 7), "Envelope ADS Loop", loopOffIcon, loopOnIcon),
      attackCurve (state, idOf (slot, 5), "A CURVE", false),
      decayReleaseCurve (state, idOf (slot, 6), "DR CURVE", false),
      depth (state, idOf (slot, 8), "DEPTH", juce::Colour (0xFF383C3Fu)),
      divisionCount (TimeRanges::makeTimeDivisions().values.size())
{
    // Slots 6, 7 and 8 become the letters A, B and C.
    setName ("Envelope " + juce::String::charToString ((juce::juce_wchar) ('A' + slot - 6)));

    // The graph is added first, so the other controls lie above it wherever they overlap.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &graph, &attack, &decay, &sustain, &release, &syncSwitch, &loopSwitch, &attackCurve,
             &decayReleaseCurve, &depth })
        addAndMakeVisible (c);

    syncListener.setParameter (state.getParameter (idOf (slot, 4)), [this] (float v) { setSyncMode (v != 0.0f); },
                               true);
    // Gives the border a colour before the first theme callback arrives.
    themeChanged (0);
}

YEV_AdsrModSource::~YEV_AdsrModSource() = default;

juce::StringArray YEV_AdsrModSource::getIconNames()
{
    return { syncOnIcon, syncOffIcon, loopOnIcon, loopOffIcon };
}

void YEV_AdsrModSource::setSyncMode (bool shouldSync)
{
    syncOn = shouldSync;

    // The flags must be set before updateLayout below, because placing a handle reads them.
    for (auto* point : { &graph.attackPoint, &graph.decaySustainPoint, &graph.releasePoint })
        point->setSnapEnabled (syncOn);

    // Sustain is left out: it is a level, and tempo divisions do not apply to it.
    for (auto* slider : { &attack, &decay, &release })
        slider->getSlider().setStepMode (syncOn, divisionCount);

    // Snapping shows at once: the handles are re-placed from their values.
    graph.updateLayout();
}

void YEV_AdsrModSource::paint (juce::Graphics& g)
{
    auto border = fromPage (graphArea);
    // Insets the border by 4 on the left and right only. The width comes from the untrimmed
    // rectangle, so 512 becomes 504, and the floor at zero covers a very small page.
    border = border.withTrimmedLeft (4).withWidth (juce::jmax (0, border.getWidth() - 8));
    modsource::drawBorder (g, border.toFloat(), borderColour);
}

void YEV_AdsrModSource::resized()
{
    graph.setBounds (fromPage (graphArea));

    // The array order is the order from left to right, since the index sets the x position.
    const std::array<YEV_TextSlider*, 4> sliders { &attack, &decay, &sustain, &release };

    for (size_t i = 0; i < sliders.size(); ++i)
        sliders[i]->setBounds (fromPage (timeSliderArea ((int) i)));

    attackCurve.setBounds (fromPage (attackCurveArea));
    decayReleaseCurve.setBounds (fromPage (decayReleaseCurveArea));
    depth.setBounds (fromPage (depthArea));
    loopSwitch.setBounds (fromPage (loopArea));
    syncSwitch.setBounds (fromPage (syncArea));
}

void YEV_AdsrModSource::themeChanged (int theme)
{
    borderColour = modsource::borderColour (theme);
    repaint();
}
