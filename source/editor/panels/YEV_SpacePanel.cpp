/*
 * Builds the Space effect's controls over their parameters and lays them out from fixed page
 * rectangles. The five knobs come from one table, whose index ties together parameter, label and
 * position, so the constructor and resized walk it in the same way. The other controls are wired
 * one by one and need a line in both. Labels start in a fixed colour and take the theme's when
 * themeChanged is called. The lock parts come from the lockable base: addLockComponents in the
 * constructor, placeLockComponents in resized.
 */
#include "editor/panels/YEV_SpacePanel.h"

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
const juce::Rectangle<int> titleArea { 1916, 1124, 176, 40 };
const juce::Rectangle<int> presetArea { 2128, 1128, 272, 32 };
const juce::Rectangle<int> reverseArea { 2164, 1184, 144, 32 };
const juce::Rectangle<int> lockArea { 2452, 1124, 36, 36 };
const juce::Rectangle<int> onOffArea { 2516, 1124, 36, 36 };
// The area is taller than the strip's picture: 1400 + 138 ends at 1538, below the 1496 where the
// strip stops, so its lower part shares space with the label that starts at 1500.
const juce::Rectangle<int> swirlDepthArea { 2000, 1400, 120, 138 };
const juce::Rectangle<int> directionArea { 2184, 1400, 104, 96 };
// The two labels sit just below the swirl depth strip and the direction
// switch (both end at 1496), not on their lower edges.
const juce::Rectangle<int> swirlDepthLabelArea { 1992, 1500, 120, 32 };
const juce::Rectangle<int> directionLabelArea { 2176, 1500, 120, 32 };
const juce::Rectangle<int> diffusionArea { 2104, 1560, 264, 64 };

// Images and icons of the panel.
const juce::String swirlDepthStrip { "Knobs/Swirl_Depth_104x96.png" };
const juce::String diffusionImage { "Sliders/diffusion_slider_264x32.png" };
const juce::String bypassOffIcon { "switch_bypass_fx_off_svg" }, bypassOnIcon { "switch_bypass_fx_on_svg" };
const juce::String reverseOffIcon { "switch_reverse_fx_off_svg" }, reverseOnIcon { "switch_reverse_fx_on_svg" };
const juce::String directionOffIcon { "switch_swirl_direction_off_svg" };
const juce::String directionOnIcon { "switch_swirl_direction_on_svg" };

// Used until the first themeChanged call replaces it.
constexpr juce::uint32 initialLabelColour = 0xFFCBCFD3;

struct KnobRow
{
    // No copy is made, so the string bound here must outlive the table.
    const juce::String& parameterID;
    const char* label;
    juce::Rectangle<int> area;
};

// The position in this table is also the index into knobs, so moving a row changes which control
// is found under that index. The count is fixed by numKnobs, and a missing row does not compile,
// since its reference would have nothing to bind to.
const std::array<KnobRow, YEV_SpacePanel::numKnobs> knobTable { {
    { ids::spaceGrainCount, "GRAINS", { 1992, 1248, 120, 120 } },
    { ids::spaceGrainSize, "SIZE", { 2176, 1248, 120, 120 } },
    { ids::spaceFeedback, "FEEDBACK", { 2360, 1248, 120, 120 } },
    { ids::spaceSwirlRate, "SWIRL RATE", { 2360, 1400, 120, 120 } },
    { ids::spaceLevel, "LEVEL", { 2176, 1656, 120, 120 } },
} };

void makeLabel (juce::Component& owner, juce::Label& label, const juce::String& name, const juce::String& text,
                const juce::Font& font)
{
    label.setName (name);
    label.setColour (juce::Label::textColourId, juce::Colour (initialLabelColour));
    controls::addLabel (owner, label, text);
    // Set after addLabel, so that this font holds over one the helper may choose.
    label.setFont (font);
}
} // namespace

YEV_SpacePanel::YEV_SpacePanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      YEV_LockablePanelBase (controls::instanceSettingsOf (state), StateIDs::spaceLock),
      presetPicker (state, "Space", controls::findProcessor (state)->getPatchManager()),
      onOffSwitch (state, ids::spaceOffOn, "Space Enable", bypassOffIcon, bypassOnIcon),
      reverseSwitch (state, ids::spaceReverse, "Space Reverse", reverseOffIcon, reverseOnIcon),
      directionSwitch (state, ids::spaceSwirlDirection, "DIRECTION", directionOffIcon, directionOnIcon),
      swirlDepth (state, ids::spaceSwirlDepth, {}, 2, 96, swirlDepthStrip, false),
      diffusion (state, ids::spaceDiffusion, "DIFFUSION", diffusionImage)
{
    setName ("YEV_SpacePanel");

    // The knobs are created before any is added, as the loop further down dereferences every
    // pointer.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i] = std::make_unique<YEV_Knob> (state, knobTable[i].parameterID, knobTable[i].label, true);

    presetPicker.setName ("Space Preset Picker");
    addAndMakeVisible (presetPicker);
    addAndMakeVisible (onOffSwitch);
    addAndMakeVisible (reverseSwitch);
    addAndMakeVisible (directionSwitch);

    for (auto& knob : knobs)
        addAndMakeVisible (*knob);

    addAndMakeVisible (swirlDepth);
    addAndMakeVisible (diffusion);

    makeLabel (*this, title, "Space Title", "SPACE", makeBoundedFont());
    makeLabel (*this, directionLabel, "Space Direction Label", "DIRECTION", makeHikasamiFont());
    makeLabel (*this, swirlDepthLabel, "Space Swirl Depth Label", "SWIRL DEPTH", makeHikasamiFont());

    addLockComponents (*this);
}

YEV_SpacePanel::~YEV_SpacePanel() = default;

// Uses the same constants as the constructor, but nothing links the two: a new strip or image must
// be added here by hand to be reported.
juce::StringArray YEV_SpacePanel::getImageNames()
{
    return { swirlDepthStrip, diffusionImage };
}

juce::StringArray YEV_SpacePanel::getIconNames()
{
    return { bypassOffIcon, bypassOnIcon, reverseOffIcon, reverseOnIcon, directionOffIcon, directionOnIcon };
}

void YEV_SpacePanel::resized()
{
    title.setBounds (fromPage (titleArea));
    presetPicker.setBounds (fromPage (presetArea));
    reverseSwitch.setBounds (fromPage (reverseArea));
    onOffSwitch.setBounds (fromPage (onOffArea));

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (fromPage (knobTable[i].area));

    swirlDepth.setBounds (fromPage (swirlDepthArea));
    directionSwitch.setBounds (fromPage (directionArea));
    swirlDepthLabel.setBounds (fromPage (swirlDepthLabelArea));
    directionLabel.setBounds (fromPage (directionLabelArea));
    diffusion.setBounds (fromPage (diffusionArea));
    placeLockComponents (*this, fromPage (lockArea));
}

// theme is used directly as an index into the colour table, so it must be a valid theme number.
void YEV_SpacePanel::themeChanged (int theme)
{
    for (auto* label : { &title, &directionLabel, &swirlDepthLabel })
        label->setColour (juce::Label::textColourId, ThemeColours::textAlt[theme]);
}
