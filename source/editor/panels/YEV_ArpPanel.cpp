/*
 * Builds the arpeggiator section from two tables of children and keeps two covers in step with the
 * mode parameter. The constructor stacks the controls, then the lock, then the covers, and resized
 * walks the same tables again to place them. The mode reaches the covers through a parameter
 * listener, whereas the generate button bypasses the parameters and calls the arpeggiator's
 * pattern player directly.
 */
#include "editor/panels/YEV_ArpPanel.h"

#include "editor/ThemeColours.h"
#include "editor/controls/ControlBinding.h"
#include "editor/panels/YEV_ControlPanel.h"
#include "modulation/Arpeggiator.h"
#include "parameters/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "processor/StateIDs.h"

namespace
{
namespace ids = ParameterIDs;

// Kept out of the layout tables because placeLockComponents takes this rectangle itself.
const juce::Rectangle<int> lockArea { 316, 1124, 36, 36 };

// Images and icons of the panel.
const juce::String sparkStrip { "Buttons/button_arp_spark_32x32.png" };
const juce::String bypassOffIcon { "switch_bypass_fx_off_svg" }, bypassOnIcon { "switch_bypass_fx_on_svg" };

// Gives null when the state leads to no processor; generateClicked checks for that before it uses
// the result.
Arpeggiator* findArpeggiator (juce::AudioProcessorValueTreeState& state)
{
    auto* processor = controls::findProcessor (state);
    return processor != nullptr ? &processor->getArpeggiator() : nullptr;
}
} // namespace

// The layout tables hold addresses of this panel's own members, so they are valid only for this
// object, which is why the panel must stay non-copyable. A cover reaches past what it dims:
// arpCover spans x 262 to 426 and y 1598 to 1778, around octave (x 272 to 416, from y 1608) and
// play mode (down to y 1776).
YEV_ArpPanel::YEV_ArpPanel (juce::AudioProcessorValueTreeState& state, juce::Component* pageComponent)
    : YEV_GUIBase (state, pageComponent),
      YEV_LockablePanelBase (controls::instanceSettingsOf (state), StateIDs::arpLock),
      arpeggiator (findArpeggiator (state)),
      arpSwitch (state, ids::arpBypass, "ARP Enable", bypassOffIcon, bypassOnIcon),
      generateButton (sparkStrip),
      evolve (state, ids::genArpEvolveAmount, "EVOLVE"),
      modeSelector (state, ids::arpMode, YEV_ControlPanel::valueStrings (state, ids::arpMode), true, {}),
      rate (state, ids::arpRate, YEV_ControlPanel::valueStrings (state, ids::arpRate), false, "RATE"),
      octave (state, ids::arpOctave, YEV_ControlPanel::valueStrings (state, ids::arpOctave), false, "OCTAVE"),
      playMode (state, ids::arpPlayMode, YEV_ControlPanel::valueStrings (state, ids::arpPlayMode), false, "MODE"),
      swing (state, ids::arpSwing, "SWING"),
      gateLength (state, ids::arpGateLength, "GATE LENGTH"),
      scale (state),
      controlLayout { { &arpSwitch, { 380, 1124, 36, 36 } },     { &generateButton, { 288, 1184, 32, 32 } },
                      { &generativePad, { 144, 1240, 176, 176 } }, { &evolve, { 144, 1432, 176, 96 } },
                      { &modeSelector, { 144, 1184, 136, 32 } },   { &rate, { 40, 1512, 144, 72 } },
                      { &octave, { 272, 1608, 144, 72 } },         { &playMode, { 272, 1704, 144, 72 } },
                      { &swing, { 40, 1608, 144, 72 } },           { &gateLength, { 40, 1704, 144, 72 } },
                      { &scale, { 272, 1512, 144, 72 } },          { &title, { 44, 1124, 112, 40 } } },
      coverLayout { { &generativeCover, { 134, 1230, 196, 260 } }, { &arpCover, { 262, 1598, 164, 180 } } }
{
    setName ("YEV_ArpPanel");
    generativePad.setName ("YEV_XYPad");
    generativeCover.setName ("Generative Cover");
    arpCover.setName ("Arpeggiator Cover");
    generateButton.onClick = [this] { generateClicked(); };

    // The order of these four calls is the z-order, with the covers in front. The title is already
    // a child through controlLayout, so addTitle only styles it and leaves its place in the stack.
    panels::addChildren (*this, controlLayout);
    panels::addTitle (*this, title, "ARP");
    addLockComponents (*this);
    panels::addChildren (*this, coverLayout);

    arpModeListener.setParameter (state.getParameter (ids::arpMode), [this] (float value) { arpModeChanged (value); },
                                  true);
}

// Members are destroyed in reverse order of declaration and the covers are declared after the
// listener, so without this detach the listener would outlive them.
YEV_ArpPanel::~YEV_ArpPanel()
{
    // The listener goes before the covers its callback touches.
    arpModeListener.setParameter (nullptr, {}, false);
}

juce::StringArray YEV_ArpPanel::getImageNames()
{
    return { sparkStrip };
}

juce::StringArray YEV_ArpPanel::getIconNames()
{
    return { bypassOffIcon, bypassOnIcon };
}

void YEV_ArpPanel::generateClicked()
{
    if (arpeggiator == nullptr)
        return;

    auto& player = arpeggiator->getGenerativePlayer();
    // Randomise first, so that the pattern published is the new one.
    player.randomisePattern();
    player.publishPattern();
}

void YEV_ArpPanel::arpModeChanged (float value)
{
    // The cast truncates, so 1.0 selects the generative player and 0.0 or 2.0 does not. Exactly
    // one cover is visible afterwards.
    const bool generative = (int) value == 1;
    generativeCover.setVisible (! generative);
    arpCover.setVisible (generative);
}

void YEV_ArpPanel::resized()
{
    panels::place (*this, controlLayout);
    placeLockComponents (*this, fromPage (lockArea));
    panels::place (*this, coverLayout);
}

void YEV_ArpPanel::themeChanged (int theme)
{
    // The theme number is a direct index, so it must be a valid position in textAlt.
    title.setColour (juce::Label::textColourId, ThemeColours::textAlt[theme]);
}
