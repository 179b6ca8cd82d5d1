/*
 * Assembles the controls of one LFO and ties each to its parameter through the ID list for the
 * slot. Sync and mode changes each store a flag and meet in updateRateSteps(), which gives the
 * rate knob its step count; polarity goes to the drawn line. Layout and painting map fixed page
 * rectangles through fromPage(). The line and the preset picker depend on finding the plug-in's
 * processor from the state, and the rest is built without it.
 */
#include "editor/modulation/YEV_LfoModSource.h"

#include "editor/controls/ControlBinding.h"
#include "editor/modulation/ModSourceLayout.h"
#include "modulation/LineGenerator.h"
#include "modulation/Modulators.h"
#include "parameters/ParameterIDLists.h"
#include "parameters/TimeRanges.h"
#include "processor/PluginProcessor.h"

namespace
{
// These are page coordinates, not local ones, so each goes through fromPage() before use.
const juce::Rectangle<int> graphArea { 1924, 496, 508, 240 };
const juce::Rectangle<int> syncArea { 2085, 756, 36, 36 };
const juce::Rectangle<int> retriggerArea { 2148, 756, 36, 36 };
const juce::Rectangle<int> polarityArea { 2212, 756, 36, 36 };
const juce::Rectangle<int> phaseArea { 2448, 496, 120, 120 };
const juce::Rectangle<int> rateArea { 2448, 616, 120, 120 };
const juce::Rectangle<int> depthArea { 1912, 760, 136, 48 };
const juce::Rectangle<int> presetArea { 2040, 432, 272, 32 };

const juce::String syncOnIcon { "switch_sync_on_svg" }, syncOffIcon { "switch_sync_off_svg" };
const juce::String retriggerOnIcon { "switch_retrig_on_svg" }, retriggerOffIcon { "switch_retrig_off_svg" };
const juce::String polarityOnIcon { "switch_polarity_on_svg" }, polarityOffIcon { "switch_polarity_off_svg" };

// Positions in the LFO ID list.
enum LfoID
{
    modeID = 0,
    syncID = 1,
    retriggerID = 2,
    rateID = 3,
    phaseID = 5,
    polarityID = 6,
    depthID = 7,
};

juce::String idOf (int slot, int index)
{
    return ParameterIDLists::getLfoIDs (slot)[index];
}

// Returns a pointer into the processor's own modulator slot, so the line is borrowed and must not
// be deleted here. It is null when the state has no such processor.
LineGenerator* lineOf (juce::AudioProcessorValueTreeState& state, int slot)
{
    if (auto* processor = controls::findProcessor (state))
        return &processor->getModulators().getSlot (slot).getLine();

    return nullptr;
}
} // namespace

YEV_LfoModSource::YEV_LfoModSource (juce::AudioProcessorValueTreeState& state, int slot,
                                    juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      slotNumber (slot),
      line (lineOf (state, slot)),
      lfoGraph (slot, line),
      syncSwitch (state, idOf (slot, syncID), "LFO Sync", syncOffIcon, syncOnIcon),
      retriggerSwitch (state, idOf (slot, retriggerID), "LFO Retrigger", retriggerOffIcon, retriggerOnIcon),
      polaritySwitch (state, idOf (slot, polarityID), "LFO Polarity", polarityOffIcon, polarityOnIcon),
      rate (state, idOf (slot, rateID), "RATE", false),
      phase (state, idOf (slot, phaseID), "PHASE", false),
      depth (state, idOf (slot, depthID), "DEPTH", juce::Colour (0xFF383C3Fu))
{
    // Slot 9 gives 'A' + 0, so "LFO A"; slots 10 and 11 give B and C.
    setName ("LFO " + juce::String::charToString ((juce::juce_wchar) ('A' + slot - 9)));

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &lfoGraph, &syncSwitch, &retriggerSwitch, &polaritySwitch, &phase, &rate, &depth })
        addAndMakeVisible (c);

    // The picker needs both the patch manager and the line by reference, so it is made only when
    // both exist; resized() checks for its absence.
    if (auto* processor = controls::findProcessor (state); processor != nullptr && line != nullptr)
    {
        presetPicker = std::make_unique<ComplexModPresetComponent> (*line, processor->getPatchManager());
        addAndMakeVisible (*presetPicker);
    }

    // Mode and sync are both watched because either one alone changes how the rate knob steps.
    modeListener.setParameter (state.getParameter (idOf (slot, modeID)), [this] (float v) { modeChanged (v); }, true);
    syncListener.setParameter (state.getParameter (idOf (slot, syncID)), [this] (float v) { syncChanged (v); }, true);
    polarityListener.setParameter (state.getParameter (idOf (slot, polarityID)),
                                   [this] (float v) { polarityChanged (v); }, true);
    // Gives the border a colour from theme 0 until the first theme change arrives.
    themeChanged (0);
}

YEV_LfoModSource::~YEV_LfoModSource() = default;

juce::StringArray YEV_LfoModSource::getIconNames()
{
    return { syncOnIcon, syncOffIcon, retriggerOnIcon, retriggerOffIcon, polarityOnIcon, polarityOffIcon };
}

int YEV_LfoModSource::getDivisionCount() const noexcept
{
    // Static, so each table is built just once to be counted, on the first call, and the sizes are
    // then shared by all the LFOs.
    static const auto rateDivisions = TimeRanges::makeRateDivisions().values.size();
    static const auto timeDivisions = TimeRanges::makeTimeDivisions().values.size();
    return envelopeMode ? timeDivisions : rateDivisions;
}

void YEV_LfoModSource::updateRateSteps()
{
    // The count is passed even while sync is off, so a mode change in free-running state still
    // leaves the knob with the current table's size.
    rate.getSlider().setStepMode (syncOn, getDivisionCount());
}

void YEV_LfoModSource::syncChanged (float value)
{
    syncOn = value != 0.0f;
    updateRateSteps();
}

void YEV_LfoModSource::modeChanged (float value)
{
    // Any mode but 0 counts as an envelope and selects the time divisions. The steps are refreshed
    // at once, since the two tables differ in length.
    envelopeMode = value != 0.0f;
    updateRateSteps();
}

void YEV_LfoModSource::polarityChanged (float value)
{
    // The line's flag drives the drawing only: the engine follows the
    // parameter itself, with or without an editor.
    lfoGraph.lineEditor.setBipolar (value != 0.0f);
}

void YEV_LfoModSource::paint (juce::Graphics& g)
{
    // Drawn in this component's own paint, so the border lies beneath the child controls, the
    // graph included.
    modsource::drawBorder (g, fromPage (graphArea).toFloat(), borderColour);
}

void YEV_LfoModSource::resized()
{
    lfoGraph.setBounds (fromPage (graphArea));
    syncSwitch.setBounds (fromPage (syncArea));
    retriggerSwitch.setBounds (fromPage (retriggerArea));
    polaritySwitch.setBounds (fromPage (polarityArea));
    phase.setBounds (fromPage (phaseArea));
    rate.setBounds (fromPage (rateArea));
    depth.setBounds (fromPage (depthArea));

    if (presetPicker != nullptr)
        presetPicker->setBounds (fromPage (presetArea));
}

void YEV_LfoModSource::themeChanged (int theme)
{
    borderColour = modsource::borderColour (theme);
    repaint();
}
