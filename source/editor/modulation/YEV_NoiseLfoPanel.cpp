/*
 * Places three knobs and two switches for the noise LFO and binds them to their parameters by ID.
 * The controls are given the state and a parameter ID when they are built; the panel itself
 * listens only to the sync parameter, whose value decides whether two of the knobs move in steps.
 * Layout is written in page coordinates and converted in resized.
 */
#include "editor/modulation/YEV_NoiseLfoPanel.h"

#include "editor/ThemeColours.h"
#include "editor/modulation/ModSourceLayout.h"
#include "parameters/ParameterIDs.h"
#include "parameters/TimeRanges.h"

namespace
{
namespace ids = ParameterIDs;

const juce::Rectangle<int> titleArea { 44, 1012, 272, 40 };
const juce::Rectangle<int> syncArea { 332, 1012, 36, 36 };
const juce::Rectangle<int> retriggerArea { 389, 1012, 36, 36 };

juce::Rectangle<int> knobArea (int i)
{
    // The knobs start at x = 44, 180 and 316; with a width of 104 that leaves 32 between
    // neighbours.
    return { 44 + 136 * i, 864, 104, 130 };
}

const juce::String bitcrushStrip { "Knobs/Bitcrush-104x88.png" };
const juce::String sampleAndHoldStrip { "Knobs/S&HRate-104x88.png" };
const juce::String slewStrip { "Knobs/Slew-104x88.png" };
const juce::String syncOnIcon { "switch_sync_noise_on_svg" }, syncOffIcon { "switch_sync_noise_off_svg" };
const juce::String retriggerOnIcon { "switch_retrig_noise_on_svg" }, retriggerOffIcon { "switch_retrig_noise_off_svg" };

constexpr int stripColour = 1;
// Matches the 88 in the strip names above; the three knobs share it, so their strips need the same
// frame height.
constexpr int frameHeight = 88;
} // namespace

YEV_NoiseLfoPanel::YEV_NoiseLfoPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      bitcrush (state, ids::noiseLfoBitcrush, "BITCRUSH", stripColour, frameHeight, bitcrushStrip, true),
      sampleAndHoldRate (state, ids::noiseLfoSampleAndHoldRate, "S&H RATE", stripColour, frameHeight,
                         sampleAndHoldStrip, true),
      slew (state, ids::noiseLfoSlew, "SLEW RATE", stripColour, frameHeight, slewStrip, true),
      syncSwitch (state, ids::noiseLfoSync, "Noise LFO Sync", syncOffIcon, syncOnIcon),
      retriggerSwitch (state, ids::noiseLfoRetrigger, "Noise LFO Retrigger", retriggerOffIcon, retriggerOnIcon),
      divisionCount (TimeRanges::makeRateDivisions().values.size())
{
    setName ("YEV_NoiseLfoPanel");
    modsource::addTitle (*this, title, "NOISE LFO");

    for (juce::Component* c : std::initializer_list<juce::Component*> { &bitcrush, &sampleAndHoldRate, &slew,
                                                                         &syncSwitch, &retriggerSwitch })
        addAndMakeVisible (c);

    // The callback uses the knobs and divisionCount, so they have to be built first. The listener
    // is declared after them and is therefore destroyed before them.
    syncListener.setParameter (state.getParameter (ids::noiseLfoSync), [this] (float v) { syncChanged (v); }, true);
    // Gives the title a colour before the first theme message arrives.
    themeChanged (0);
}

YEV_NoiseLfoPanel::~YEV_NoiseLfoPanel() = default;

juce::StringArray YEV_NoiseLfoPanel::getImageNames()
{
    return { bitcrushStrip, sampleAndHoldStrip, slewStrip };
}

juce::StringArray YEV_NoiseLfoPanel::getIconNames()
{
    return { syncOnIcon, syncOffIcon, retriggerOnIcon, retriggerOffIcon };
}

void YEV_NoiseLfoPanel::syncChanged (float value)
{
    // Any value other than exactly 0 counts as on.
    syncOn = value != 0.0f;
    // Both calls are made for on and off alike, so switching sync off also takes the knobs out of
    // step mode.
    sampleAndHoldRate.getSlider().setStepMode (syncOn, divisionCount);
    slew.getSlider().setStepMode (syncOn, divisionCount);
}

void YEV_NoiseLfoPanel::resized()
{
    title.setBounds (fromPage (titleArea));

    // The order in this array sets the positions from left to right; it is independent of the
    // order in which the children were added.
    const std::array<YEV_FilmStripKnob*, 3> knobs { &bitcrush, &sampleAndHoldRate, &slew };

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (fromPage (knobArea ((int) i)));

    syncSwitch.setBounds (fromPage (syncArea));
    retriggerSwitch.setBounds (fromPage (retriggerArea));
}

void YEV_NoiseLfoPanel::themeChanged (int theme)
{
    title.setColour (juce::Label::textColourId, ThemeColours::blueAccent[theme]);
}
