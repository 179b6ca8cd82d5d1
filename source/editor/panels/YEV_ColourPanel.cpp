/*
 * Builds the Colour section from controls bound to parameters by ID, with the lock added on top.
 * One table drives the band knobs twice: the constructor creates knob i from row i, and resized
 * places it from the same row. The remaining controls have a named rectangle each, which resized
 * converts from page units to the panel's own coordinates. A theme change here touches only the
 * title; the other controls are not recoloured by this panel.
 */
#include "editor/panels/YEV_ColourPanel.h"

#include "editor/EditorFonts.h"
#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "parameters/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"

namespace
{
namespace ids = ParameterIDs;

// Page design rectangles.
const juce::Rectangle<int> titleArea { 492, 1124, 216, 40 };
const juce::Rectangle<int> presetArea { 720, 1128, 220, 32 };
const juce::Rectangle<int> routingArea { 700, 1184, 144, 32 };
const juce::Rectangle<int> lockArea { 956, 1124, 36, 36 };
const juce::Rectangle<int> onOffArea { 1012, 1124, 36, 36 };
// The middle controls share the centre line x = 772: the crossover at 720 + 104 / 2, the mix at
// 712 + 120 / 2, the routing switch at 700 + 144 / 2. The band knobs mirror each other around it,
// for example the DUST pair with centres at 628 and 916, each 144 away. Moving one of a pair
// breaks the symmetry.
const juce::Rectangle<int> crossoverArea { 720, 1392, 104, 118 };
const juce::Rectangle<int> mixArea { 712, 1656, 120, 120 };

// Images and icons of the panel.
const juce::String crossoverStrip { "Knobs/Xover-104x88.png" };
const juce::String bypassOffIcon { "switch_bypass_fx_off_svg" }, bypassOnIcon { "switch_bypass_fx_on_svg" };
const juce::String prePostOffIcon { "switch_prepost_fx_off_svg" }, prePostOnIcon { "switch_prepost_fx_on_svg" };

struct BandKnob
{
    // A reference, not a copy, so the string it binds to must live as long as the table.
    const juce::String& parameterID;
    const char* label;
    bool purple;
    juce::Rectangle<int> area;
};

// Low band on the left (purple), high band on the right (yellow), one row per stage.
const std::array<BandKnob, YEV_ColourPanel::numBandKnobs> bandKnobTable { {
    { ids::colourDustLowFrequencyMix, "DUST", true, { 568, 1256, 120, 120 } },
    { ids::colourDustHighFrequencyMix, "DUST", false, { 856, 1256, 120, 120 } },
    { ids::colourCrispLowFrequencyMix, "CRISP", true, { 496, 1384, 120, 120 } },
    { ids::colourCrispHighFrequencyMix, "CRISP", false, { 928, 1384, 120, 120 } },
    { ids::colourPressLowFrequencyMix, "PRESS", true, { 568, 1528, 120, 120 } },
    { ids::colourPressHighFrequencyMix, "PRESS", false, { 856, 1528, 120, 120 } },
} };
} // namespace

YEV_ColourPanel::YEV_ColourPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      YEV_LockablePanelBase (controls::instanceSettingsOf (state), StateIDs::colourLock),
      presetPicker (state, "Colour", controls::findProcessor (state)->getPatchManager()),
      onOffSwitch (state, ids::colourOffOn, "Colour Enable", bypassOffIcon, bypassOnIcon),
      routingSwitch (state, ids::colourRouting, "Colour Pre/Post FX", prePostOffIcon, prePostOnIcon),
      crossover (state, ids::colourCrossoverFrequency, "XOVER", 2, 88, crossoverStrip, true),
      mix (state, ids::colourMix, "MIX", true)
{
    setName ("YEV_ColourPanel");

    // The table and the knob array are both sized by numBandKnobs, so the index is valid in both.
    // Every knob must exist before the adding loop below and before resized, since both
    // dereference the pointers without a check.
    for (size_t i = 0; i < bandKnobs.size(); ++i)
        bandKnobs[i] = std::make_unique<YEV_ColourKnob> (state, bandKnobTable[i].parameterID, bandKnobTable[i].label,
                                                         bandKnobTable[i].purple);

    presetPicker.setName ("Colour Preset Picker");
    addAndMakeVisible (presetPicker);
    addAndMakeVisible (onOffSwitch);
    addAndMakeVisible (routingSwitch);
    addAndMakeVisible (crossover);

    for (auto& knob : bandKnobs)
        addAndMakeVisible (*knob);

    addAndMakeVisible (mix);

    title.setName ("Colour Title");
    controls::addLabel (*this, title, "COLOUR");
    // Set after addLabel, so this font is the one that stays.
    title.setFont (makeBoundedFont());

    // Comes last, so that whatever it adds lies in front of the controls.
    addLockComponents (*this);
}

YEV_ColourPanel::~YEV_ColourPanel() = default;

// Uses the same constant that the constructor passes to the crossover knob, so the list and the
// control cannot drift apart. These strings are built during static initialisation, so the list
// must not be requested from another source file's static initialiser.
juce::StringArray YEV_ColourPanel::getImageNames()
{
    return { crossoverStrip };
}

juce::StringArray YEV_ColourPanel::getIconNames()
{
    return { bypassOffIcon, bypassOnIcon, prePostOffIcon, prePostOnIcon };
}

void YEV_ColourPanel::resized()
{
    title.setBounds (fromPage (titleArea));
    presetPicker.setBounds (fromPage (presetArea));
    routingSwitch.setBounds (fromPage (routingArea));
    onOffSwitch.setBounds (fromPage (onOffArea));
    crossover.setBounds (fromPage (crossoverArea));

    // Takes the row each knob was built from, so reordering the table moves parameter, label and
    // place together.
    for (size_t i = 0; i < bandKnobs.size(); ++i)
        bandKnobs[i]->setBounds (fromPage (bandKnobTable[i].area));

    mix.setBounds (fromPage (mixArea));
    placeLockComponents (*this, fromPage (lockArea));
}

void YEV_ColourPanel::themeChanged (int theme)
{
    // The theme number indexes the colour array directly and must be in its range.
    title.setColour (juce::Label::textColourId, ThemeColours::textAlt[theme]);
}
